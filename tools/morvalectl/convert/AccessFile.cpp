/*
 * Opens an Access file through mdbtools and turns its catalogue into SourceTable descriptions. The
 * constructor checks the header first, opens the file, reads the catalogue, keeps linked tables by
 * name only, and reads each user table with readTable(). readTable() maps each library column type
 * to an AccessType and keeps every index that is not a reference. Library owns the handle and the
 * table definitions; rows() gives a cursor the handle, the definition and the description at the
 * same index. Library messages are collected while reading, and any report makes the file count as
 * damaged.
 */
#include "convert/AccessFile.h"

#include "convert/AccessRowCursor.h"
#include "convert/ConvertError.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <mdbtools.h>

namespace morvale {

namespace {

// Access 2007 and later types the library does not name.
constexpr int kLargeNumber = 0x13;
// Named only so that typeName() can describe it when readTable() refuses it.
constexpr int kDateTimeExtended = 0x14;
// An index of a relationship, which only refers to the index of the other table.
constexpr int kReferenceIndex = 2;
// Index type of a primary key; any other type that is not a reference becomes an ordinary index.
constexpr int kPrimaryKeyIndex = 1;

// Names a refused column type for the error message. Types without a name show as two hex digits,
// so type 9 shows as "type 0x09".
QString typeName(int type)
{
    switch (type) {
    case MDB_COMPLEX:
        return QStringLiteral("an attachment or multi-valued field");
    case kDateTimeExtended:
        return QStringLiteral("Date/Time Extended");
    default:
        return QStringLiteral("type 0x%1").arg(type, 2, 16, QLatin1Char('0'));
    }
}

} // namespace

// Owns what the library allocates. The destructor frees every table definition before closing the
// handle, and it also runs when the AccessFile constructor throws part-way, because m_library is
// already built by then.
struct AccessFile::Library
{
    MdbHandle* mdb = nullptr;
    QVector<MdbTableDef*> tables;

    ~Library()
    {
        for (MdbTableDef* table : tables)
            mdb_free_tabledef(table);
        if (mdb)
            mdb_close(mdb);
    }
};

// m_header is read in the initialiser list, before the library touches the file, so non-Access,
// cut-short and password-protected files are refused with their own messages.
AccessFile::AccessFile(const QString& path)
    : m_path(QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath())),
      m_header(AccessHeader::read(path)), m_library(std::make_unique<Library>())
{
    // Jet 3 text is converted by the library into the character set this names; the cursor reads UTF-8.
    qputenv("MDBICONV", "UTF-8");
    // Unsupported columns are gathered across all tables, so one error lists every one of them
    // rather than only the first.
    QStringList unsupported;
    {
        // Collects the library's messages while it opens the file and reads the catalogue; they
        // are examined after the scope closes.
        LibraryMessagesScope collecting(m_messages);
        m_library->mdb =
            mdb_open(QFile::encodeName(QFileInfo(path).absoluteFilePath()).constData(), MDB_NOFLAGS);
        if (!m_library->mdb)
            damaged(QStringLiteral("the Access library cannot open it"));
        MdbHandle* mdb = m_library->mdb;
        // The list holds at least the system tables; an empty one was not read.
        if (!mdb_read_catalog(mdb, MDB_ANY) || mdb->catalog->len == 0)
            damaged(m_header.version() >= 2
                        ? QStringLiteral("its list of tables cannot be read (an .accdb file "
                                         "with a database password is encrypted, and cannot "
                                         "be read until the password is removed in Access)")
                        : QStringLiteral("its list of tables cannot be read"));
        for (guint i = 0; i < mdb->catalog->len; ++i) {
            auto* entry = static_cast<MdbCatalogEntry*>(g_ptr_array_index(mdb->catalog, i));
            if (entry->object_type == MDB_LINKED_TABLE)
                m_linked << QString::fromUtf8(entry->object_name);
            else if (mdb_is_user_table(entry))
                readTable(entry, unsupported);
        }
    }
    // Any report counts as damage, even when every call succeeded. This check comes before the
    // unsupported-type check, so damage is reported first.
    const QString reports = m_messages.take();
    if (!reports.isEmpty())
        damaged(QStringLiteral("the Access library reports: %1").arg(reports));
    if (!unsupported.isEmpty())
        throw ConvertError(QStringLiteral("%1 holds columns of types the converter cannot carry over: %2")
                               .arg(m_path, unsupported.join(QStringLiteral(", "))));
}

AccessFile::~AccessFile() = default;

// Appends the pending library reports unless the text already contains them, as the constructor's
// own report message does, so they are not repeated.
void AccessFile::damaged(const QString& what)
{
    QString text = what;
    const QString reports = m_messages.take();
    if (!reports.isEmpty() && !what.contains(reports))
        text += QStringLiteral(" (the Access library reports: %1)").arg(reports);
    throw ConvertError(QStringLiteral("%1 is damaged: %2").arg(m_path, text));
}

QString AccessFile::description() const
{
    return QStringLiteral("%1 (%2)").arg(m_path, m_header.formatName());
}

void AccessFile::readTable(void* catalogEntry, QStringList& unsupported)
{
    auto* entry = static_cast<MdbCatalogEntry*>(catalogEntry);
    const QString name = QString::fromUtf8(entry->object_name);
    MdbTableDef* table = mdb_read_table(entry);
    if (!table)
        damaged(QStringLiteral("the table %1 cannot be read").arg(name));
    // The definition is stored before the checks below, so Library frees it even when damaged()
    // throws.
    m_library->tables.append(table);
    // The indexes name their columns by the numbers the column descriptions give them: columns first.
    if (mdb_read_columns(table))
        mdb_read_indices(table);
    // The indexes are read only when the columns were read; a missing list of either kind is
    // treated as damage.
    if (!table->columns || !table->indices)
        damaged(QStringLiteral("the description of the table %1 cannot be read").arg(name));

    const bool jet3 = m_header.jet3();
    SourceTable source;
    source.name = name;
    // num_rows is the count the table's definition states; AccessConverter::copy compares it with
    // the rows actually read.
    source.rowCount = table->num_rows;
    for (guint i = 0; i < table->num_cols; ++i) {
        const auto* col = static_cast<const MdbColumn*>(g_ptr_array_index(table->columns, i));
        SourceColumn column;
        column.name = QString::fromUtf8(col->name);
        switch (col->col_type) {
        case MDB_BOOL:
            column.type = AccessType::YesNo;
            break;
        case MDB_BYTE:
            column.type = AccessType::Byte;
            break;
        case MDB_INT:
            column.type = AccessType::Integer;
            break;
        case MDB_LONGINT:
            column.type = AccessType::LongInteger;
            column.autoNumber = col->is_long_auto != 0;
            break;
        case kLargeNumber:
            column.type = AccessType::LargeNumber;
            break;
        case MDB_MONEY:
            column.type = AccessType::Currency;
            break;
        case MDB_FLOAT:
            column.type = AccessType::Single;
            break;
        case MDB_DOUBLE:
            column.type = AccessType::Double;
            break;
        case MDB_DATETIME:
            column.type = AccessType::DateTime;
            break;
        case MDB_BINARY:
            column.type = AccessType::Binary;
            // Lengths are clamped to 1..255. A Jet 4 text column of 100 bytes becomes 50
            // characters, and a size of 0 becomes 1.
            column.length = qBound(1, col->col_size, 255);
            break;
        case MDB_TEXT:
            column.type = AccessType::Text;
            // Jet 4 counts the size of text in bytes of UTF-16.
            column.length = qBound(1, jet3 ? col->col_size : col->col_size / 2, 255);
            break;
        case MDB_OLE:
            column.type = AccessType::OleObject;
            break;
        case MDB_MEMO:
            column.type = AccessType::Memo;
            break;
        case MDB_REPID:
            column.type = AccessType::ReplicationId;
            column.autoNumber = col->is_uuid_auto != 0;
            break;
        case MDB_NUMERIC:
            column.type = AccessType::Decimal;
            // The library's names are the other way round: col_scale holds the precision, col_prec the scale.
            column.precision = qBound(1, col->col_scale, 28);
            // The scale is clamped to the already-clamped precision, so it never exceeds it:
            // precision 10 with a stored scale of 12 gives scale 10.
            column.scale = qBound(0, col->col_prec, column.precision);
            break;
        default:
            // A refused column is still appended, so column positions keep matching the library's
            // numbering, which the index keys below rely on.
            unsupported << QStringLiteral("%1.%2 (%3)").arg(name, column.name, typeName(col->col_type));
            break;
        }
        source.columns.append(column);
    }
    for (guint i = 0; i < table->num_idxs; ++i) {
        const auto* idx = static_cast<const MdbIndex*>(g_ptr_array_index(table->indices, i));
        // Reference indexes and indexes without keys are skipped.
        if (idx->index_type == kReferenceIndex || idx->num_keys == 0)
            continue;
        SourceIndex index;
        index.name = QString::fromUtf8(idx->name);
        index.primaryKey = idx->index_type == kPrimaryKeyIndex;
        // A primary key is always unique; any other index is unique only when its flag says so.
        index.unique = index.primaryKey || (idx->flags & MDB_IDX_UNIQUE) != 0;
        for (unsigned k = 0; k < idx->num_keys; ++k) {
            // Key column numbers start at 1. A 0, or a number past the last column, falls out of
            // range and the file counts as damaged.
            const int column = idx->key_col_num[k] - 1;
            if (column < 0 || column >= int(table->num_cols))
                damaged(QStringLiteral("the index %1 of the table %2 names a column it does not have")
                            .arg(index.name, name));
            index.keys.append({column, idx->key_col_order[k] == MDB_DESC});
        }
        source.indexes.append(index);
    }
    m_tables.append(source);
}

// Index table matches in both lists because readTable() appends to m_library->tables and m_tables
// for the same table.
std::unique_ptr<RowCursor> AccessFile::rows(int table)
{
    return std::make_unique<AccessRowCursor>(m_library->mdb, m_library->tables.at(table), m_tables.at(table),
                                             m_path, m_messages);
}

} // namespace morvale
