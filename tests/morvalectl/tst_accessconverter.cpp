// The converter between a source and a target, on both back ends, with sources made in the test: every Access
// type with its extreme values and nulls, names that need quoting, keys and indexes, AutoNumber, progress
// lines, and failures part-way that must leave nothing behind. The real Access file is converted in
// tst_convertaccess.

#include "ConvertFixture.h"
#include "RecordingPrompt.h"
#include "TestDatabases.h"
#include "config/AppConfig.h"
#include "convert/AccessConverter.h"
#include "convert/AccessValues.h"
#include "convert/ConvertError.h"
#include "convert/ServerTarget.h"
#include "convert/SqliteTarget.h"
#include "convert/TableSource.h"
#include "data/DataError.h"
#include "data/DataStore.h"
#include "data/Dataset.h"
#include "data/DbConnection.h"
#include "data/KitStatus.h"
#include "data/TableSchema.h"
#include "workflow/KitWorkflow.h"

#include <QRandomGenerator>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>
#include <limits>

using namespace morvale;
using namespace morvale::test;

namespace {

using Row = QVector<QVariant>;

// Every server test in this file converts into this database. prepare() drops it first, so
// leftovers from an earlier run cannot affect a test.
const QString kDatabase = QStringLiteral("convert_test");

// A source made in memory. failAfter: the cursor throws after that many rows, as a damaged file does.
class MemorySource final : public TableSource
{
public:
    QString description() const override { return QStringLiteral("the test source"); }
    const QVector<SourceTable>& tables() const override { return m_tables; }
    std::unique_ptr<RowCursor> rows(int table) override;

    // A rowCount of 0 is replaced by the real row count, while a nonzero one is kept.
    // failurePartWay uses this to state more rows than the source can deliver.
    void add(SourceTable table, QVector<Row> rows)
    {
        if (table.rowCount == 0)
            table.rowCount = rows.size();
        // Tables and rows are appended together, so table i always has its rows at m_rows[i],
        // which rows() relies on.
        m_tables.append(std::move(table));
        m_rows.append(std::move(rows));
    }

    // The same limit applies to every table's cursor, counted from that table's first row. Because
    // m_next starts at 0 and only grows, -1 never triggers.
    int failAfter = -1;

private:
    QVector<SourceTable> m_tables;
    QVector<QVector<Row>> m_rows;
};

class MemoryCursor final : public RowCursor
{
public:
    MemoryCursor(const QVector<Row>& rows, int failAfter) : m_rows(rows), m_failAfter(failAfter) {}
    bool next(Row& row) override
    {
        // The check comes before the end check. With failAfter 5, calls return rows 0–4 and the
        // sixth call throws "row 6". A table with exactly failAfter rows throws instead of ending.
        if (m_next == m_failAfter)
            throw ConvertError(
                QStringLiteral("the test source is damaged: row %1 cannot be read").arg(m_next + 1));
        if (m_next >= m_rows.size())
            return false;
        row = m_rows[m_next++];
        return true;
    }

private:
    // This refers into MemorySource's vector, so a cursor must not outlive its source or see add()
    // called after it was made.
    const QVector<Row>& m_rows;
    int m_failAfter;
    int m_next = 0;
};

std::unique_ptr<RowCursor> MemorySource::rows(int table)
{
    // Each call starts a fresh cursor at row 0.
    return std::make_unique<MemoryCursor>(m_rows[table], failAfter);
}

SourceColumn column(const QString& name, AccessType type, int length = 0)
{
    SourceColumn c;
    c.name = name;
    c.type = type;
    c.length = length;
    return c;
}

SourceIndex index(const QString& name, QVector<SourceIndexKey> keys, bool unique = false,
                  bool primary = false)
{
    SourceIndex i;
    i.name = name;
    i.keys = std::move(keys);
    // A primary key is always marked unique as well.
    i.unique = unique || primary;
    i.primaryKey = primary;
    return i;
}

// One back end's target and a way to look at the result.
class Destination
{
public:
    // The file back end needs only the temporary folder. The server back end needs the test
    // server's settings and a clean kDatabase.
    bool prepare(const QString& tag, QString& error)
    {
        m_backend = backendFromTag(tag);
        if (m_backend == Backend::File) {
            if (!m_dir.isValid()) {
                error = QStringLiteral("no temporary folder");
                return false;
            }
            return true;
        }
        const std::optional<ServerDestination> server = convertServer(kDatabase, error);
        if (!server)
            return false;
        m_server = *server;
        try {
            // This connection has no database selected and stays open for leftovers() and
            // replaceOnServer to inspect the server.
            m_look = serverConnection(m_server, QStringLiteral("tst-accessconverter-look"));
            m_look->run(QStringLiteral("DROP DATABASE IF EXISTS ") + kDatabase);
        } catch (const DataError& e) {
            error = e.message();
            return false;
        }
        return true;
    }

    // The file target goes two folders deep into folders that do not exist yet.
    QString filePath() const { return m_dir.filePath(QStringLiteral("new/sqlite/Corveth.mdb")); }
    QString folder() const { return m_dir.path(); }

    // replace is passed to either target, and defaults to refusing existing data.
    std::unique_ptr<ConvertTarget> target(bool replace = false) const
    {
        if (m_backend == Backend::File)
            return std::make_unique<SqliteTarget>(filePath(), replace);
        return std::make_unique<ServerTarget>(m_server, replace);
    }

    // A connection to the converted database, as Morvale opens it. Throws DataError.
    std::unique_ptr<DbConnection> open(const QString& name) const
    {
        // The file target opens the file at filePath(), and the server target opens kDatabase.
        auto connection = std::make_unique<DbConnection>(name, m_backend);
        if (m_backend == Backend::File)
            connection->openFile(filePath());
        else
            connection->openMySQL(m_server.host, m_server.port, m_server.user, m_server.password, kDatabase);
        return connection;
    }

    // Nothing of a failed conversion is left: no file, no work folder, no folders made for it; on the server
    // no work database and no destination database.
    QString leftovers() const
    {
        // Every entry left in the temporary folder counts, including the empty "new" folders made
        // for the target.
        if (m_backend == Backend::File) {
            const QStringList left = folderContents(m_dir.path());
            return left.isEmpty() ? QString() : left.join(QStringLiteral(", "));
        }
        // LIKE matches by prefix, so any database whose name starts with these strings counts,
        // including kDatabase itself. In LIKE, "_" matches any single character.
        QStringList left = serverDatabases(*m_look, QStringLiteral("morvale_convert"));
        left += serverDatabases(*m_look, kDatabase);
        return left.join(QStringLiteral(", "));
    }

    Backend backend() const { return m_backend; }
    DbConnection& look() const { return *m_look; }
    const ServerDestination& server() const { return m_server; }

private:
    Backend m_backend = Backend::File;
    QTemporaryDir m_dir;
    ServerDestination m_server;
    std::unique_ptr<DbConnection> m_look;
};

// Builds a readable column=kind list for failure messages. schema.kinds is keyed by lowercase
// column name.
QString describeTypes(const TableSchema& schema)
{
    QStringList parts;
    for (const QString& c : schema.columns)
        parts << QStringLiteral("%1=%2").arg(c).arg(int(schema.kinds.value(c.toLower())));
    return parts.join(QStringLiteral(", "));
}

} // namespace

class AccessConverterTest : public QObject
{
    Q_OBJECT
private slots:
    void everyType_data() { addBackendRows(); }
    void everyType();
    void progressLines();
    void failurePartWay_data();
    void failurePartWay();
    void replaceOnServer();
    void wideTable_data() { addBackendRows(); }
    void wideTable();
    void morvaleStartsOnTheResult_data() { addBackendRows(); }
    void morvaleStartsOnTheResult();
};

void AccessConverterTest::everyType()
{
    QFETCH(QString, backend);
    Destination destination;
    QString error;
    QVERIFY2(destination.prepare(backend, error), qPrintable(error));

    // Access allows in names anything but . ! ` [ ] and leading blanks.
    const QString tableName = QStringLiteral("Gage \"list\" / O'Brien ñ");
    SourceTable table;
    table.name = tableName;
    table.columns = {column(QStringLiteral("ID"), AccessType::LongInteger),
                     column(QStringLiteral("Yes / No"), AccessType::YesNo),
                     column(QStringLiteral("Byte"), AccessType::Byte),
                     column(QStringLiteral("Integer"), AccessType::Integer),
                     column(QStringLiteral("Long"), AccessType::LongInteger),
                     column(QStringLiteral("Large"), AccessType::LargeNumber),
                     column(QStringLiteral("Price $"), AccessType::Currency),
                     column(QStringLiteral("Single"), AccessType::Single),
                     column(QStringLiteral("Double"), AccessType::Double),
                     column(QStringLiteral("When"), AccessType::DateTime),
                     column(QStringLiteral("Bytes"), AccessType::Binary, 16),
                     column(QStringLiteral("Name \"quoted\" 'too'"), AccessType::Text, 50),
                     column(QStringLiteral("OLE"), AccessType::OleObject),
                     column(QStringLiteral("Notes ñ/ü"), AccessType::Memo),
                     column(QStringLiteral("GUID"), AccessType::ReplicationId),
                     column(QStringLiteral("Amount"), AccessType::Decimal)};
    // ID (column 0) is the AutoNumber key, and Amount (column 15) is a decimal with precision 28
    // and scale 10. Its test values have up to 18 integer digits and 10 fraction digits, so 18 +
    // 10 = 28 fits.
    table.columns[0].autoNumber = true;
    table.columns[15].precision = 28;
    table.columns[15].scale = 10;
    // Keys name columns by position: the primary key on 0 (ID), the unique index on 11 (the quoted
    // name), and a two-column index on 4 (Long) and 9 (When).
    table.indexes = {index(QStringLiteral("PrimaryKey"), {{0, false}}, true, true),
                     index(QStringLiteral("Name index"), {{11, true}}, true),
                     index(QStringLiteral("Long and when"), {{4, false}, {9, true}})};

    // 300 KiB of random bytes exercise a large binary and, most likely, every byte value.
    QByteArray ole(300 * 1024, Qt::Uninitialized);
    for (char& byte : ole)
        byte = char(QRandomGenerator::global()->bounded(256));
    QString memo;
    // Twenty thousand lines with multibyte and four-byte characters make a memo far longer than
    // any text column.
    for (int i = 0; i < 20000; ++i)
        memo += QStringLiteral("Zeile %1 ñ 张三 🔧 ").arg(i);
    // Row 1 holds each type's lowest value and empty strings and blobs, and row 2 its highest.
    // Rows 3 and 4 are mostly nulls. The IDs 0, 1, 5 and 7 leave gaps, so the next AutoNumber must
    // follow the highest one.
    const QVector<Row> rows = {
        {qlonglong(0), qlonglong(0), qlonglong(0), qlonglong(-32768),
         qlonglong(std::numeric_limits<qint32>::min()), qlonglong(std::numeric_limits<qint64>::min()),
         QStringLiteral("-922337203685477.5808"), AccessValues::singleValue(1.1f), 0.1,
         QStringLiteral("1899-12-30 00:00:00.000"), QByteArray("\0\x01\xff", 3), QStringLiteral(""),
         QByteArrayLiteral(""), QStringLiteral(""), QStringLiteral("{00000000-0000-0000-0000-000000000000}"),
         QStringLiteral("-123456789012345678.0123456789")},
        {qlonglong(1), qlonglong(1), qlonglong(255), qlonglong(32767),
         qlonglong(std::numeric_limits<qint32>::max()), qlonglong(std::numeric_limits<qint64>::max()),
         QStringLiteral("922337203685477.5807"), AccessValues::singleValue(3.4028235e38f), -1.5e300,
         QStringLiteral("2024-02-29 23:59:59.999"), QByteArray(16, '\x7f'),
         QStringLiteral("张三 \"O'Brien\" / ñ 🔧"), ole, memo,
         QStringLiteral("{6170558D-06AB-4F99-9D03-BFF6B0F121F1}"), QStringLiteral("0.0000000001")},
        // Access's first day.
        {qlonglong(5), qlonglong(0), QVariant(), QVariant(), QVariant(), QVariant(), QVariant(), QVariant(),
         QVariant(), QStringLiteral("0100-01-01 06:30:00.000"), QVariant(), QVariant(), QVariant(),
         QVariant(), QVariant(), QVariant()},
        {qlonglong(7), qlonglong(1), QVariant(), QVariant(), QVariant(), QVariant(), QVariant(), QVariant(),
         QVariant(), QVariant(), QVariant(), QVariant(), QVariant(), QVariant(), QVariant(), QVariant()},
    };
    MemorySource source;
    source.add(table, rows);

    std::unique_ptr<ConvertTarget> target = destination.target();
    QString progress;
    QTextStream progressStream(&progress);
    AccessConverter converter(source, *target, progressStream);
    QVector<AccessConverter::TableResult> result;
    try {
        result = converter.run();
    } catch (const AppError& e) {
        QFAIL(qPrintable(e.message()));
    }
    QCOMPARE(result.size(), 1);
    QCOMPARE(result[0].name, tableName);
    // Four rows is far below the progress step, so no progress line is expected.
    QCOMPARE(result[0].rows, qint64(4));
    QVERIFY2(progress.isEmpty(), qPrintable(progress));
    // The target is destroyed before the result is opened, so whatever it holds on the file or
    // server is released first.
    target.reset();

    const bool file = destination.backend() == Backend::File;
    std::unique_ptr<DbConnection> connection = destination.open(QStringLiteral("tst-accessconverter-read"));
    // What the Dataset takes from the declared types.
    const TableSchema schema = TableSchema::read(*connection, QString(), tableName);
    QCOMPARE(schema.name, tableName);
    QStringList names;
    for (const SourceColumn& c : table.columns)
        names << c.name;
    QCOMPARE(schema.columns, names);
    QCOMPARE(schema.key, QStringList{QStringLiteral("ID")});
    // Currency and Decimal come back as Text from the file target but as Real from the server.
    // This is why the exact check below runs only on the server.
    const FieldKind decimalKind = file ? FieldKind::Text : FieldKind::Real;
    const QVector<FieldKind> kinds = {
        FieldKind::Integer, FieldKind::Integer,  FieldKind::Integer, FieldKind::Integer,
        FieldKind::Integer, FieldKind::Integer,  decimalKind,        FieldKind::Real,
        FieldKind::Real,    FieldKind::DateTime, FieldKind::Other,   FieldKind::Text,
        FieldKind::Other,   FieldKind::Text,     FieldKind::Text,    decimalKind};
    // Each column's kind is looked up by its lowercase name and compared with the expected list by
    // position.
    for (int i = 0; i < names.size(); ++i)
        QVERIFY2(schema.kinds.value(names[i].toLower()) == kinds[i], qPrintable(describeTypes(schema)));

    Dataset dataset(*connection, QStringLiteral("Converted"));
    dataset.setTableName(tableName);
    dataset.open();
    QCOMPARE(dataset.recordCount(), 4);
    dataset.first();
    // The Dataset is expected to return rows in the order they were given, which is ascending ID.
    for (const Row& expected : rows) {
        const QString where = QStringLiteral("row with ID %1").arg(expected[0].toLongLong());
        for (int i = 0; i < names.size(); ++i) {
            const QVariant value = dataset.value(names[i]);
            const QString what =
                QStringLiteral("%1, column %2: %3").arg(where, names[i], value.toString().left(80));
            // An expected null must read as null. Row 1's empty strings must read as non-null, so
            // an empty string and NULL are told apart.
            if (expected[i].isNull()) {
                QVERIFY2(value.isNull(), qPrintable(what));
                continue;
            }
            QVERIFY2(!value.isNull(), qPrintable(what));
            switch (kinds[i]) {
            case FieldKind::Integer:
                QVERIFY2(value.toLongLong() == expected[i].toLongLong(), qPrintable(what));
                break;
            case FieldKind::Real:
                // On the server Currency and decimals read as the nearest double: the column itself is exact
                // (checked below).
                QVERIFY2(value.toDouble() == expected[i].toDouble(), qPrintable(what));
                break;
            case FieldKind::DateTime:
                // Dates are compared to the millisecond. Row 3's year 100 must survive as well as
                // row 2's leap day.
                QVERIFY2(dataset.asDateTime(names[i]) ==
                             QDateTime::fromString(expected[i].toString(),
                                                   QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz")),
                         qPrintable(what));
                break;
            case FieldKind::Text:
                QVERIFY2(value.toString() == expected[i].toString(), qPrintable(what));
                break;
            // Binary and OLE values fall through to here and are compared byte for byte.
            default:
                QVERIFY2(value.toByteArray() == expected[i].toByteArray(), qPrintable(what));
                break;
            }
        }
        dataset.next();
    }
    if (!file) {
        // The server keeps Currency and decimals exactly.
        QSqlQuery exact = connection->run(
            QStringLiteral("SELECT CAST(`Price $` AS CHAR), CAST(`Amount` AS CHAR) FROM `%1` ORDER BY `ID`")
                .arg(QString(tableName).replace(QLatin1Char('`'), QStringLiteral("``"))));
        for (const Row& expected : rows) {
            QVERIFY(exact.next());
            QCOMPARE(exact.value(0).toString(), expected[6].toString());
            QCOMPARE(exact.value(1).toString(), expected[15].toString());
        }
    }

    // The indexes are there, the unique one unique.
    QStringList indexNames;
    if (file) {
        // SQLite index names here are the table name, a dot and the Access index name. Only the
        // two named indexes are required, and other entries may be present.
        QSqlQuery indexes = connection->run(
            QStringLiteral(
                "SELECT name FROM sqlite_master WHERE type = 'index' AND tbl_name = ? ORDER BY name"),
            {tableName});
        while (indexes.next())
            indexNames << indexes.value(0).toString();
        QVERIFY2(indexNames.contains(tableName + QStringLiteral(".Name index")),
                 qPrintable(indexNames.join(u'|')));
        QVERIFY2(indexNames.contains(tableName + QStringLiteral(".Long and when")),
                 qPrintable(indexNames.join(u'|')));
    } else {
        QSqlQuery indexes =
            connection->run(QStringLiteral("SELECT DISTINCT index_name FROM information_schema.statistics "
                                           "WHERE table_schema = ? AND table_name = ? ORDER BY 1"),
                            {kDatabase, tableName});
        while (indexes.next())
            indexNames << indexes.value(0).toString();
        QCOMPARE(indexNames, (QStringList{QStringLiteral("Long and when"), QStringLiteral("Name index"),
                                          QStringLiteral("PRIMARY")}));
    }
    // The file side doubles the double quotes inside the name. The server side puts the name in
    // backticks as it is, since it holds no backtick.
    const QString quotedTable =
        file ? QStringLiteral("\"%1\"").arg(QString(tableName).replace(u'"', QStringLiteral("\"\"")))
             : QStringLiteral("`%1`").arg(tableName);
    const QString nameColumn =
        file ? QStringLiteral("\"Name \"\"quoted\"\" 'too'\"") : QStringLiteral("`Name \"quoted\" 'too'`");
    // The AutoNumber key goes on counting after the highest key copied.
    connection->run(QStringLiteral("INSERT INTO %1 (%2) VALUES (?)").arg(quotedTable, nameColumn),
                    {QStringLiteral("new gage")});
    QSqlQuery added =
        connection->run(QStringLiteral("SELECT ID FROM %1 WHERE %2 = ?").arg(quotedTable, nameColumn),
                        {QStringLiteral("new gage")});
    QVERIFY(added.next());
    QCOMPARE(added.value(0).toLongLong(), qlonglong(8));
    // Ends the open query so its statement is finished before the next statement runs.
    added = QSqlQuery();
    try {
        // rows[1][11] is the name already stored in row 2, so the unique "Name index" must make
        // this insert throw DataError.
        connection->run(QStringLiteral("INSERT INTO %1 (%2) VALUES (?)").arg(quotedTable, nameColumn),
                        {rows[1][11]});
        QFAIL("a second row with the same name was taken");
    } catch (const DataError&) {
    }
}

void AccessConverterTest::progressLines()
{
    Destination destination;
    QString error;
    // Progress is only checked on the file back end.
    QVERIFY2(destination.prepare(QStringLiteral("file"), error), qPrintable(error));
    SourceTable big;
    big.name = QStringLiteral("Readings");
    big.columns = {column(QStringLiteral("N"), AccessType::LongInteger),
                   column(QStringLiteral("Value"), AccessType::Double)};
    QVector<Row> rows;
    for (int i = 0; i < 25000; ++i)
        rows.append(Row{qlonglong(i), i * 0.5});
    SourceTable small;
    small.name = QStringLiteral("Units");
    small.columns = {column(QStringLiteral("Unit"), AccessType::Text, 10)};
    MemorySource source;
    source.add(big, rows);
    source.add(small, {{QStringLiteral("mm")}, {QStringLiteral("in")}});

    std::unique_ptr<ConvertTarget> target = destination.target();
    QString progress;
    QTextStream progressStream(&progress);
    AccessConverter converter(source, *target, progressStream);
    // With a step of 10000, Readings' 25000 rows print at 10000 and 20000 and then once at their
    // total. Units, with 2 rows, prints nothing.
    QCOMPARE(converter.progressStep(), qint64(10000));
    try {
        const QVector<AccessConverter::TableResult> result = converter.run();
        QCOMPARE(result.size(), 2);
        QCOMPARE(result[0].rows, qint64(25000));
        QCOMPARE(result[1].rows, qint64(2));
    } catch (const AppError& e) {
        QFAIL(qPrintable(e.message()));
    }
    QCOMPARE(progress, QStringLiteral("convert-access: Readings: 10000 / 25000 rows\n"
                                      "convert-access: Readings: 20000 / 25000 rows\n"
                                      "convert-access: Readings: 25000 / 25000 rows\n"));
}

void AccessConverterTest::failurePartWay_data()
{
    // Each back end gets three rows. The message is empty for "duplicate", because that DataError
    // comes from the database and only its ending is checked.
    addBackendColumn();
    QTest::addColumn<QString>("failure");
    QTest::addColumn<QString>("message");
    for (const QString& tag : backendTags()) {
        newBackendRow(tag, "the source breaks") << "break"
                                                << "the test source is damaged: row 6 cannot be read.";
        newBackendRow(tag, "fewer rows than stated")
            << "short"
            << "the test source is damaged: the table Second states 10 rows, but only 3 can be read.";
        newBackendRow(tag, "the target refuses a row") << "duplicate"
                                                       << "";
    }
}

void AccessConverterTest::failurePartWay()
{
    QFETCH(QString, backend);
    QFETCH(QString, failure);
    QFETCH(QString, message);
    Destination destination;
    QString error;
    QVERIFY2(destination.prepare(backend, error), qPrintable(error));

    SourceTable first;
    first.name = QStringLiteral("First");
    first.columns = {column(QStringLiteral("K"), AccessType::LongInteger)};
    first.indexes = {index(QStringLiteral("PrimaryKey"), {{0, false}}, true, true)};
    SourceTable second = first;
    second.name = QStringLiteral("Second");
    QVector<Row> secondRows;
    for (int i = 0; i < 3; ++i)
        secondRows.append(Row{qlonglong(failure == QLatin1String("duplicate") ? 1 : i)});
    if (failure == QLatin1String("short"))
        second.rowCount = 10;
    QVector<Row> firstRows;
    for (int i = 0; i < 20; ++i)
        firstRows.append(Row{qlonglong(i)});
    MemorySource source;
    source.add(first, firstRows);
    source.add(second, secondRows);
    // failAfter applies to both tables, so the break happens in First, after its first five of 20
    // rows.
    if (failure == QLatin1String("break"))
        source.failAfter = 5;

    {
        std::unique_ptr<ConvertTarget> target = destination.target();
        const QString targetName = target->description();
        QString progress;
        QTextStream progressStream(&progress);
        AccessConverter converter(source, *target, progressStream);
        try {
            converter.run();
            QFAIL("the conversion went through");
        } catch (const ConvertError& e) {
            QVERIFY2(!message.isEmpty(), qPrintable(e.message()));
            // A ConvertError must read exactly as expected, followed by " Nothing was written to"
            // and the target's description.
            QCOMPARE(e.message(), message + QStringLiteral(" Nothing was written to %1.").arg(targetName));
        } catch (const DataError& e) {
            // A DataError is expected only for "duplicate", and only its ending is checked.
            QVERIFY2(message.isEmpty(), qPrintable(e.message()));
            QVERIFY2(e.message().endsWith(QStringLiteral(" Nothing was written to %1.").arg(targetName)),
                     qPrintable(e.message()));
        }
        // Removed at once, before the target itself goes.
        const QString left = destination.leftovers();
        QVERIFY2(left.isEmpty(), qPrintable(QStringLiteral("left behind: ") + left));
    }
    const QString left = destination.leftovers();
    QVERIFY2(left.isEmpty(), qPrintable(QStringLiteral("left behind: ") + left));
}

void AccessConverterTest::replaceOnServer()
{
    Destination destination;
    QString error;
    QVERIFY2(destination.prepare(QStringLiteral("mysql"), error), qPrintable(error));
    DbConnection& look = destination.look();
    // convert_test is kDatabase, which prepare() dropped just before. Tools clashes with the
    // source, and Other must survive untouched.
    look.run(QStringLiteral("CREATE DATABASE convert_test"));
    look.run(QStringLiteral("CREATE TABLE convert_test.Tools (old_column INT) ENGINE=InnoDB"));
    look.run(QStringLiteral("INSERT INTO convert_test.Tools VALUES (1), (2)"));
    look.run(QStringLiteral("CREATE TABLE convert_test.Other (keep INT) ENGINE=InnoDB"));
    look.run(QStringLiteral("INSERT INTO convert_test.Other VALUES (42)"));

    SourceTable tools;
    tools.name = QStringLiteral("Tools");
    tools.columns = {column(QStringLiteral("GageSN"), AccessType::Text, 20)};
    SourceTable units;
    units.name = QStringLiteral("Units");
    units.columns = {column(QStringLiteral("Unit"), AccessType::Text, 10)};
    MemorySource source;
    source.add(tools, {{QStringLiteral("SN-1")}});
    source.add(units, {{QStringLiteral("mm")}});
    // Returns the first column of the first row, or -1 when the query gives no row.
    const auto count = [&look](const QString& sql) {
        QSqlQuery query = look.run(sql);
        return query.next() ? query.value(0).toLongLong() : -1;
    };

    {
        // Without --replace: refused, nothing changed.
        std::unique_ptr<ConvertTarget> target = destination.target(false);
        QString progress;
        QTextStream progressStream(&progress);
        AccessConverter converter(source, *target, progressStream);
        try {
            converter.run();
            QFAIL("an existing table was replaced");
        } catch (const ConvertError& e) {
            QCOMPARE(e.message(),
                     QStringLiteral("%1 already holds the table Tools; add --replace to replace it (the "
                                    "rows it holds are lost)")
                         .arg(target->description()));
        }
    }
    // The refusal left Tools' two rows in place. The database still holds exactly two tables, so
    // Units was not created either.
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM convert_test.Tools")), qlonglong(2));
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM information_schema.tables WHERE table_schema = "
                                  "'convert_test'")),
             qlonglong(2));

    {
        // With replace, Tools is rebuilt from the source and Units is added, while Other keeps its
        // row and no work database remains.
        std::unique_ptr<ConvertTarget> target = destination.target(true);
        QString progress;
        QTextStream progressStream(&progress);
        AccessConverter converter(source, *target, progressStream);
        try {
            converter.run();
        } catch (const AppError& e) {
            QFAIL(qPrintable(e.message()));
        }
    }
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM convert_test.Tools WHERE GageSN = 'SN-1'")),
             qlonglong(1));
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM convert_test.Units")), qlonglong(1));
    QCOMPARE(count(QStringLiteral("SELECT keep FROM convert_test.Other")), qlonglong(42));
    QCOMPARE(serverDatabases(look, QStringLiteral("morvale_convert")), QStringList());
}

void AccessConverterTest::wideTable()
{
    QFETCH(QString, backend);
    Destination destination;
    QString error;
    QVERIFY2(destination.prepare(backend, error), qPrintable(error));
    // 80 columns of 255 characters pass the server's row size limit as VARCHAR; ten of them under one unique
    // index pass its key length limit.
    SourceTable table;
    table.name = QStringLiteral("Wide");
    Row row;
    QVector<SourceIndexKey> keys;
    // Column i is filled with 255 copies of one letter cycling through a–z, so column 27 holds
    // "b"s. Columns 0–9 go into the key.
    for (int i = 0; i < 80; ++i) {
        table.columns.append(column(QStringLiteral("Field %1").arg(i), AccessType::Text, 255));
        row.append(QString(255, QChar(u'a' + i % 26)));
        if (i < 10)
            keys.append({i, false});
    }
    // The memo column is index 80 and becomes the eleventh key column of the unique index.
    table.columns.append(column(QStringLiteral("Long text"), AccessType::Memo));
    row.append(QString(1000, u'z'));
    keys.append({80, false});
    table.indexes = {index(QStringLiteral("Everything"), keys, true)};
    MemorySource source;
    source.add(table, {row});
    std::unique_ptr<ConvertTarget> target = destination.target();
    QString progress;
    QTextStream progressStream(&progress);
    AccessConverter converter(source, *target, progressStream);
    try {
        converter.run();
    } catch (const AppError& e) {
        QFAIL(qPrintable(e.message()));
    }
    target.reset();
    std::unique_ptr<DbConnection> connection = destination.open(QStringLiteral("tst-accessconverter-wide"));
    Dataset dataset(*connection, QStringLiteral("Wide"));
    dataset.setTableName(QStringLiteral("Wide"));
    dataset.open();
    QCOMPARE(dataset.recordCount(), 1);
    // Every column is compared, the 1000-character memo included.
    for (int i = 0; i < row.size(); ++i)
        QCOMPARE(dataset.value(table.columns[i].name).toString(), row[i].toString());
}

// The two databases of a shop as Access keeps them (Corveth.mdb: programs and Gages; gages.mdb: GageMaster),
// converted, then opened by Morvale's data store as its settings select them, and a kit checked out.
void AccessConverterTest::morvaleStartsOnTheResult()
{
    QFETCH(QString, backend);
    const Backend back = backendFromTag(backend);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const auto text = [](const QString& name) { return column(name, AccessType::Text, 50); };
    SourceTable programs;
    programs.name = QStringLiteral("programs");
    programs.columns = {column(QStringLiteral("P_ID"), AccessType::LongInteger),
                        text(QStringLiteral("P_PART_NUMBER")),
                        text(QStringLiteral("P_OPERATION")),
                        text(QStringLiteral("P_PART_DESCRIPTION")),
                        text(QStringLiteral("P_OP_DESCRIPTION")),
                        text(QStringLiteral("P_FIG_CODE")),
                        text(QStringLiteral("T_MACHINE")),
                        column(QStringLiteral("P_CHECKED_OUT"), AccessType::Integer),
                        column(QStringLiteral("p_checked_out_date"), AccessType::DateTime)};
    programs.indexes = {index(QStringLiteral("PrimaryKey"), {{0, false}}, true, true)};
    SourceTable lines;
    lines.name = QStringLiteral("Gages");
    lines.columns = {column(QStringLiteral("S_COUNTER"), AccessType::LongInteger),
                     column(QStringLiteral("S_ID"), AccessType::LongInteger),
                     text(QStringLiteral("S_NUMBER")),
                     column(QStringLiteral("T_LINK"), AccessType::LongInteger),
                     text(QStringLiteral("GageSN")),
                     text(QStringLiteral("Suffix")),
                     text(QStringLiteral("GageDescription")),
                     text(QStringLiteral("Category")),
                     text(QStringLiteral("GageLocation")),
                     column(QStringLiteral("PictureLink"), AccessType::Memo),
                     text(QStringLiteral("Machine")),
                     column(QStringLiteral("CheckedOut"), AccessType::Integer),
                     column(QStringLiteral("checkedoutdate"), AccessType::DateTime)};
    // S_COUNTER is the AutoNumber key of the kit lines.
    lines.columns[0].autoNumber = true;
    lines.indexes = {index(QStringLiteral("PrimaryKey"), {{0, false}}, true, true),
                     index(QStringLiteral("S_ID"), {{1, false}})};
    SourceTable library;
    library.name = QStringLiteral("GageMaster");
    library.columns = {column(QStringLiteral("gage_id"), AccessType::LongInteger),
                       text(QStringLiteral("GageSN")),
                       text(QStringLiteral("Suffix")),
                       text(QStringLiteral("GageDescription")),
                       text(QStringLiteral("GageLocation")),
                       column(QStringLiteral("PictureLink"), AccessType::Memo),
                       column(QStringLiteral("Active"), AccessType::YesNo),
                       text(QStringLiteral("Machine")),
                       column(QStringLiteral("CheckedOut"), AccessType::Integer),
                       column(QStringLiteral("CheckedOutDate"), AccessType::DateTime),
                       column(QStringLiteral("CheckedOutKit"), AccessType::LongInteger)};
    library.columns[0].autoNumber = true;
    library.indexes = {index(QStringLiteral("PrimaryKey"), {{0, false}}, true, true)};
    // A null for the dates of rows that were never checked out.
    const QVariant none;
    MemorySource corveth;
    // The program's P_ID 1042 equals the line's S_ID, and the line's T_LINK 7 equals GageMaster's
    // gage_id 7.
    corveth.add(programs, {{qlonglong(1042), QStringLiteral("100-200"), QStringLiteral("10"),
                            QStringLiteral("Bracket"), QStringLiteral("Rough mill"), QStringLiteral("A"),
                            QStringLiteral("M1"), qlonglong(0), none}});
    corveth.add(lines,
                {{qlonglong(1), qlonglong(1042), QStringLiteral("1"), qlonglong(7), QStringLiteral("SN-7"),
                  QStringLiteral(""), QStringLiteral("Caliper 6in"), QStringLiteral("Caliper"),
                  QStringLiteral("Drawer 3"), QStringLiteral(""), QStringLiteral("M1"), qlonglong(0), none}});
    MemorySource gages;
    gages.add(library, {{qlonglong(7), QStringLiteral("SN-7"), QStringLiteral(""),
                         QStringLiteral("Caliper 6in"), QStringLiteral("Drawer 3"), QStringLiteral(""),
                         qlonglong(1), QStringLiteral(""), qlonglong(0), none, qlonglong(0)}});

    AppConfig config;
    // The data store later picks its back end from this flag, so it must match the back end under
    // test.
    config.UseMySQL = back == Backend::MySQL;
    std::unique_ptr<ConvertTarget> targets[2];
    QString progress;
    QTextStream progressStream(&progress);
    if (back == Backend::File) {
        // Both files go into one folder, and the settings hold only that folder with its trailing
        // separator.
        const QString folder = withTrailingSeparator(dir.path());
        targets[0] = std::make_unique<SqliteTarget>(folder + QStringLiteral("Corveth.mdb"), false);
        targets[1] = std::make_unique<SqliteTarget>(folder + QStringLiteral("gages.mdb"), false);
        config.CorvethDBPath = folder;
        config.GageLibraryDBPath = folder;
    } else {
        QString error;
        // The two conversions go into the server databases corveth and gages, each with replace
        // on.
        std::optional<ServerDestination> server = convertServer(QStringLiteral("corveth"), error);
        QVERIFY2(server, qPrintable(error));
        targets[0] = std::make_unique<ServerTarget>(*server, true);
        server->database = QStringLiteral("gages");
        targets[1] = std::make_unique<ServerTarget>(*server, true);
        config.MySQLHost = server->host;
        config.MySQLPort = server->port;
        config.MySQLUser = server->user;
        config.MySQLPassword = server->password;
    }
    try {
        // Both conversions write to one progress stream, which is checked as a whole below.
        AccessConverter(corveth, *targets[0], progressStream).run();
        AccessConverter(gages, *targets[1], progressStream).run();
    } catch (const AppError& e) {
        QFAIL(qPrintable(e.message()));
    }
    if (back == Backend::MySQL) {
        // On the server, mixed-case table names are reported as lowercase, for example Gages as
        // gages.
        QVERIFY2(progress.contains(QStringLiteral("the table Gages is named gages in the database corveth")),
                 qPrintable(progress));
        QVERIFY2(progress.contains(
                     QStringLiteral("the table GageMaster is named gagemaster in the database gages")),
                 qPrintable(progress));
    } else {
        QVERIFY2(progress.isEmpty(), qPrintable(progress));
    }

    RecordingPrompt prompt;
    DataStore store;
    try {
        // The data store must connect without prompting, using only the settings filled in above.
        QCOMPARE(store.connectBackend(config, withTrailingSeparator(dir.path()), prompt),
                 DataStore::ConnectResult::Connected);
        QCOMPARE(store.programs()->recordCount(), 1);
        QCOMPARE(store.kitLines()->recordCount(), 1);
        KitWorkflow workflow(*store.programs(), *store.kitLines(), *store.library(),
                             *store.partProgramConnection(), prompt, config);
        // Checking out the program's kit must mark both the program and its line with ksMachine
        // and set the program's date.
        QVERIFY(workflow.selectProgram(1042));
        workflow.checkOut();
        QCOMPARE(store.programs()->asInteger(QStringLiteral("P_CHECKED_OUT")), int(ksMachine));
        QCOMPARE(store.kitLines()->asInteger(QStringLiteral("CheckedOut")), int(ksMachine));
        QVERIFY(store.programs()->asDateTime(QStringLiteral("p_checked_out_date")).isValid());
    } catch (const AppError& e) {
        QFAIL(qPrintable(e.message()));
    }
    // No message may have been raised through the prompt during connecting or checkout.
    QVERIFY2(prompt.messages.isEmpty(), qPrintable(prompt.messages.join(u'|')));
}

QTEST_GUILESS_MAIN(AccessConverterTest)
#include "tst_accessconverter.moc"
