/*
 * Turns one Access table description into the DDL for the chosen back end. createStatements drives
 * the rest: declaredType picks each column's type, columnDefinition adds collation and inline key
 * clauses, and indexColumns writes the column list of the key and of each index. On the server,
 * serverRowBytes is the one byte model behind both the row-size choice in usesLongText and the key
 * prefixes in indexColumns, so changing it moves both. The only state is the back end fixed at
 * construction, which the static rowsPerInsert does not use.
 */
#include "convert/TargetSchema.h"

#include <algorithm>

namespace morvale {

namespace {

constexpr int kServerRowLimit = 65535; // bytes of a server row, long text and binary not counted
constexpr int kServerKeyLimit = 3072;  // bytes of an InnoDB index key
constexpr int kServerLongPrefix = 255; // characters of a long value an index uses at most
constexpr int kBytesPerCharacter = 4;  // utf8mb4

// Memo and OLE Object are the long kinds; rowsPerInsert sends a table holding either one row per
// statement.
bool isLong(AccessType type)
{
    return type == AccessType::Memo || type == AccessType::OleObject;
}

// The bytes a column takes in a server row (long values count as their pointer).
int serverRowBytes(const SourceColumn& column, bool longText)
{
    // Text counts four bytes a character plus two length bytes, so Text(50) gives 202 and
    // Text(255) gives 1022; as TEXT it counts a 12-byte pointer instead. Binary counts its length
    // plus two.
    switch (column.type) {
    case AccessType::Text:
        return longText ? 12 : column.length * kBytesPerCharacter + 2;
    case AccessType::Binary:
        return column.length + 2;
    case AccessType::Memo:
    case AccessType::OleObject:
        return 12;
    case AccessType::ReplicationId:
        return 38 * kBytesPerCharacter;
    case AccessType::Currency:
    case AccessType::Decimal:
        return 16;
    default:
        // Yes/No, the integers, Single, Double and Date/Time are all counted as 8 bytes.
        return 8;
    }
}

// The single primary key column that SQLite can keep as the row id: a Long Integer.
int rowIdKeyColumn(const SourceTable& table)
{
    // Gives -1 with no primary key, with a key of two or more columns, or when the one key column
    // is not Long Integer; otherwise that column's index.
    const SourceIndex* key = table.primaryKey();
    if (!key || key->keys.size() != 1)
        return -1;
    const int column = key->keys.first().column;
    return table.columns[column].type == AccessType::LongInteger ? column : -1;
}

} // namespace

// Only the back end's own mark is doubled: on the file, Part "A" becomes "Part ""A""", while a
// backtick in it stays as it is.
QString TargetSchema::quote(const QString& name) const
{
    const QChar mark = m_backend == Backend::File ? QLatin1Char('"') : QLatin1Char('`');
    QString quoted = name;
    quoted.replace(mark, QString(2, mark));
    return mark + quoted + mark;
}

// The whole table is walked again on every call, so all columns get consistent answers. Example: a
// table of seventy unindexed Text(255) columns totals 71540 bytes against the 64511 target (limit
// less 1024); each conversion saves 1010, six leave 65480, the seventh gives 64470, so only the
// last seven become TEXT.
bool TargetSchema::usesLongText(const SourceTable& table, int column) const
{
    if (m_backend != Backend::MySQL || table.columns[column].type != AccessType::Text)
        return false;
    // Text columns become TEXT from the last one back, leaving those an index uses, until the row fits.
    QVector<bool> indexed(table.columns.size(), false);
    for (const SourceIndex& index : table.indexes) {
        for (const SourceIndexKey& key : index.keys)
            indexed[key.column] = true;
    }
    int bytes = 0;
    for (const SourceColumn& c : table.columns)
        bytes += serverRowBytes(c, false);
    // The total is checked before each column, so the walk stops once the row fits; reaching the
    // asked column before then means it converts, otherwise it stays VARCHAR.
    for (int i = int(table.columns.size()) - 1; i >= 0 && bytes > kServerRowLimit - 1024; --i) {
        const SourceColumn& c = table.columns[i];
        if (c.type != AccessType::Text || indexed[i])
            continue;
        bytes -= serverRowBytes(c, false) - serverRowBytes(c, true);
        if (i == column)
            return true;
    }
    return false;
}

// The table is read only for server Text columns, whose choice between TEXT and VARCHAR comes from
// usesLongText.
QString TargetSchema::declaredType(const SourceTable& table, int index) const
{
    const SourceColumn& column = table.columns[index];
    const bool file = m_backend == Backend::File;
    switch (column.type) {
    case AccessType::YesNo:
        return QStringLiteral("TINYINT(1)");
    case AccessType::Byte:
        return file ? QStringLiteral("TINYINT") : QStringLiteral("TINYINT UNSIGNED");
    case AccessType::Integer:
        return QStringLiteral("SMALLINT");
    case AccessType::LongInteger:
        return file ? QStringLiteral("INTEGER") : QStringLiteral("INT");
    case AccessType::LargeNumber:
        return QStringLiteral("BIGINT");
    case AccessType::Currency:
        return file ? QStringLiteral("DECIMAL_TEXT(19,4)") : QStringLiteral("DECIMAL(19,4)");
    case AccessType::Decimal:
        return QStringLiteral("%1(%2,%3)")
            .arg(file ? QStringLiteral("DECIMAL_TEXT") : QStringLiteral("DECIMAL"))
            .arg(column.precision)
            .arg(column.scale);
    case AccessType::Single:
    case AccessType::Double:
        return QStringLiteral("DOUBLE");
    case AccessType::DateTime:
        return file ? QStringLiteral("DATETIME") : QStringLiteral("DATETIME(3)");
    case AccessType::Binary:
        return file ? QStringLiteral("BLOB") : QStringLiteral("VARBINARY(%1)").arg(column.length);
    case AccessType::Text:
        if (file)
            return QStringLiteral("VARCHAR(%1)").arg(column.length);
        return usesLongText(table, index) ? QStringLiteral("TEXT")
                                          : QStringLiteral("VARCHAR(%1)").arg(column.length);
    case AccessType::OleObject:
        return file ? QStringLiteral("BLOB") : QStringLiteral("LONGBLOB");
    case AccessType::Memo:
        return file ? QStringLiteral("TEXT") : QStringLiteral("LONGTEXT");
    case AccessType::ReplicationId:
        return file ? QStringLiteral("VARCHAR(38)") : QStringLiteral("CHAR(38)");
    }
    return QStringLiteral("BLOB");
}

// rowIdKey means the column carries the key inline. On the file that adds PRIMARY KEY, with
// AUTOINCREMENT for an AutoNumber; on the server it adds only NOT NULL AUTO_INCREMENT, the key
// itself coming from the table-level clause createStatements adds.
QString TargetSchema::columnDefinition(const SourceTable& table, int index, bool rowIdKey) const
{
    const SourceColumn& column = table.columns[index];
    QString definition = quote(column.name) + QLatin1Char(' ') + declaredType(table, index);
    const bool text = column.type == AccessType::Text || column.type == AccessType::Memo;
    if (m_backend == Backend::File) {
        if (text)
            definition += QStringLiteral(" COLLATE NOCASE");
        if (rowIdKey)
            definition += column.autoNumber ? QStringLiteral(" PRIMARY KEY AUTOINCREMENT")
                                            : QStringLiteral(" PRIMARY KEY");
    } else if (rowIdKey && column.autoNumber) {
        definition += QStringLiteral(" NOT NULL AUTO_INCREMENT");
    }
    return definition;
}

// Example: a server index over four Text(255) columns has no fixed part, so perText is 3072/4/4 =
// 192 and each column gets a (192) prefix; over one Long Integer and two Text(255), perText is
// (3072-8)/4/2 = 383, above 255, so no prefix. On the file every prefix stays 0.
QString TargetSchema::indexColumns(const SourceTable& table, const SourceIndex& index) const
{
    // On the server, long text and binary need a prefix, and the whole key must fit the key length limit.
    QVector<int> prefix(index.keys.size(), 0);
    if (m_backend == Backend::MySQL) {
        int fixedBytes = 0;
        int textParts = 0;
        // First pass: text and memo parts share what the fixed parts leave of the key limit, even
        // text that stays VARCHAR; OLE parts reserve 255 bytes; other parts count their row bytes.
        // The qMax below keeps a share of at least one character.
        for (int k = 0; k < index.keys.size(); ++k) {
            const int c = index.keys[k].column;
            const SourceColumn& column = table.columns[c];
            if (column.type == AccessType::Text || column.type == AccessType::Memo)
                ++textParts;
            else if (column.type == AccessType::OleObject)
                fixedBytes += kServerLongPrefix;
            else
                fixedBytes += serverRowBytes(column, false);
        }
        const int perText =
            textParts ? qMax(1, (kServerKeyLimit - fixedBytes) / kBytesPerCharacter / textParts) : 0;
        // Second pass: OLE and long text get a prefix of at most 255; a VARCHAR gets its share
        // only when longer than that share; other parts get none.
        for (int k = 0; k < index.keys.size(); ++k) {
            const int c = index.keys[k].column;
            const SourceColumn& column = table.columns[c];
            const bool longText = column.type == AccessType::Memo || usesLongText(table, c);
            if (column.type == AccessType::OleObject)
                prefix[k] = kServerLongPrefix;
            else if (longText)
                prefix[k] = qMin(perText, kServerLongPrefix);
            else if (column.type == AccessType::Text && column.length > perText)
                prefix[k] = perText;
        }
    }
    QStringList parts;
    for (int k = 0; k < index.keys.size(); ++k) {
        QString part = quote(table.columns[index.keys[k].column].name);
        if (prefix[k] > 0)
            part += QStringLiteral("(%1)").arg(prefix[k]);
        // A primary key keeps its columns ascending: SQLite keeps a descending one out of the row id.
        if (index.keys[k].descending && !index.primaryKey)
            part += QStringLiteral(" DESC");
        parts << part;
    }
    return parts.join(QStringLiteral(", "));
}

// On the file the single Long Integer key becomes the inline row-id key whether or not it is an
// AutoNumber; on the server only an AutoNumber one is marked inline.
QStringList TargetSchema::createStatements(const SourceTable& table, const QString& database) const
{
    const bool file = m_backend == Backend::File;
    const int rowIdKey = rowIdKeyColumn(table);
    QStringList definitions;
    for (int i = 0; i < table.columns.size(); ++i)
        definitions << columnDefinition(table, i, i == rowIdKey && (file || table.columns[i].autoNumber));
    const SourceIndex* key = table.primaryKey();
    // The table-level PRIMARY KEY is left out only when the file declared it inline; on the server
    // it is added whenever the table has a key.
    if (key && !(file && rowIdKey >= 0))
        definitions << QStringLiteral("PRIMARY KEY (%1)").arg(indexColumns(table, *key));
    QStringList statements;
    // The database prefix appears only on the server and only when named, e.g. `shop`.`Gages`.
    const QString name =
        (database.isEmpty() || file ? QString() : quote(database) + QLatin1Char('.')) + quote(table.name);
    // On the server secondary indexes go inside the one CREATE TABLE; on the file they follow as
    // CREATE INDEX statements.
    if (!file) {
        for (const SourceIndex& index : table.indexes) {
            if (!index.primaryKey)
                definitions << QStringLiteral("%1INDEX %2 (%3)")
                                   .arg(index.unique ? QStringLiteral("UNIQUE ") : QString(),
                                        quote(index.name), indexColumns(table, index));
        }
    }
    statements << QStringLiteral("CREATE TABLE %1 (%2)%3")
                      .arg(name, definitions.join(QStringLiteral(", ")),
                           file ? QString()
                                : QStringLiteral(
                                      " ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_general_ci"));
    if (file) {
        // SQLite names indexes across the whole file; Access per table. "." cannot occur in an Access name.
        for (const SourceIndex& index : table.indexes) {
            if (!index.primaryKey)
                statements << QStringLiteral("CREATE %1INDEX %2 ON %3 (%4)")
                                  .arg(index.unique ? QStringLiteral("UNIQUE ") : QString(),
                                       quote(table.name + QLatin1Char('.') + index.name), name,
                                       indexColumns(table, index));
        }
    }
    return statements;
}

// Example: 25 columns give 10000/25 = 400, bounded to 100 rows; 200 columns give 50; more than
// 10000 columns give 0, raised to 1. Any Memo or OLE column forces 1.
int TargetSchema::rowsPerInsert(const SourceTable& table)
{
    const bool hasLong = std::any_of(table.columns.cbegin(), table.columns.cend(),
                                     [](const SourceColumn& c) { return isLong(c.type); });
    if (hasLong)
        return 1;
    return qBound(1, 10000 / qMax(1, int(table.columns.size())), 100);
}

} // namespace morvale
