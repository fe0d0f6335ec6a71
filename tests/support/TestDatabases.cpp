/*
 * Builds a fresh two-database fixture on the file or MySQL back end, and gives tests helpers to
 * run SQL on it and to add QTest data rows per back end. create() resets state and makes a
 * temporary user-data folder and config. It then prepares the databases: files from DemoSchema, or
 * server databases that are emptied when their layout still matches and recreated otherwise. Next
 * it opens the fixture's two connections and calls fill() to insert the rows. exec() and scalar()
 * go through run() on those same connections, so they need a create() that succeeded first.
 */
#include "TestDatabases.h"

#include "data/DataError.h"
#include "schema/DemoSchema.h"

#include <QDir>
#include <QFile>
#include <QSqlError>
#include <QSqlQuery>

namespace morvale::test {

namespace {

// A process-wide counter, so each create() gets connection names that no earlier fixture used: the
// first call gives 1, the next 2, and so on.
int nextConnectionNumber()
{
    static int number = 0;
    return ++number;
}

// Prepares the statement, binds values in order to the "?" marks, and executes it. On failure,
// error holds the SQL and the driver's message. When first is given, it receives column 0 of the
// first row, or an invalid QVariant when the query returned no row.
bool run(DbConnection& connection, const QString& sql, const QVariantList& values, QString& error,
         QVariant* first = nullptr)
{
    QSqlQuery query(connection.database());
    query.setForwardOnly(true);
    if (!query.prepare(sql)) {
        error = QStringLiteral("%1: %2").arg(sql, query.lastError().text());
        return false;
    }
    for (const QVariant& value : values)
        query.addBindValue(value);
    if (!query.exec()) {
        error = QStringLiteral("%1: %2").arg(sql, query.lastError().text());
        return false;
    }
    if (first != nullptr)
        *first = query.next() ? query.value(0) : QVariant();
    return true;
}

using Row = QVariantList;

// An invalid QVariant, which binds as SQL NULL in the fixture rows.
const QVariant kNull = QVariant();

} // namespace

QStringList backendTags()
{
    return {QStringLiteral("file"), QStringLiteral("mysql")};
}

Backend backendFromTag(const QString& tag)
{
    // Any tag other than "mysql" maps to File; create() rejects unknown tags before calling this.
    return tag == QLatin1String("mysql") ? Backend::MySQL : Backend::File;
}

void addBackendColumn()
{
    QTest::addColumn<QString>("backend");
}

QTestData& newBackendRow(const QString& tag, const char* name)
{
    // The row name joins tag and name, e.g. tag "mysql" and name "exact" give "mysql:exact". The
    // tag is streamed as the first cell, so "backend" must be the first column of the table.
    return QTest::addRow("%s:%s", qPrintable(tag), name) << tag;
}

void addBackendRows()
{
    // Adds the column itself; each row is named by the bare tag.
    addBackendColumn();
    for (const QString& tag : backendTags())
        QTest::newRow(qPrintable(tag)) << tag;
}

TestDatabases::TestDatabases() = default;

TestDatabases::~TestDatabases() = default;

bool TestDatabases::create(const QString& backendTag)
{
    // Clears the previous run. The old connections are dropped here, before reassigning m_dir
    // removes the previous temporary folder they may point into.
    m_error.clear();
    m_partPrograms.reset();
    m_gageLibrary.reset();
    if (!backendTags().contains(backendTag)) {
        m_error = QStringLiteral("Unknown back end \"%1\"").arg(backendTag);
        return false;
    }
    m_backend = backendFromTag(backendTag);
    m_dir = std::make_unique<QTemporaryDir>();
    if (!m_dir->isValid()) {
        m_error = QStringLiteral("Cannot create a temporary folder: %1").arg(m_dir->errorString());
        return false;
    }
    // An absolute path plus a trailing slash, so file names can be appended directly, as
    // databaseFilePath() does.
    m_userDataDir = QDir(m_dir->path()).absolutePath() + QLatin1Char('/');
    m_config = AppConfig();
    try {
        if (m_backend == Backend::File) {
            m_config.UseMySQL = false;
            DemoSchema::createDatabaseFiles(m_userDataDir);
        } else {
            // A server given with setServer() wins over the environment. When neither yields one,
            // fromEnvironment has already written the reason into m_error.
            const std::optional<TestServer> server = m_server ? m_server : TestServer::fromEnvironment(&m_error);
            if (!server)
                return false;
            m_config.UseMySQL = true;
            m_config.MySQLHost = server->host;
            m_config.MySQLPort = server->port;
            m_config.MySQLUser = server->user;
            m_config.MySQLPassword = server->password;
        }
        // One number per create(), shared by both connection names, e.g. "fixture-gages-3" on the
        // third create().
        const int number = nextConnectionNumber();
        // On MySQL, emptyServerTables() leaves both connections open when the existing layout
        // matched and its rows were deleted. Otherwise the connections are dropped here before the
        // server databases are recreated, so the checks below reconnect.
        if (m_backend == Backend::MySQL && !emptyServerTables(number)) {
            m_partPrograms.reset();
            m_gageLibrary.reset();
            DemoSchema::createServerDatabases(m_config.MySQLHost, m_config.MySQLPort, m_config.MySQLUser,
                                              m_config.MySQLPassword);
        }
        // On the file back end both connections were reset at the top, so these always connect; on
        // MySQL they connect only after a recreate.
        if (!m_partPrograms)
            m_partPrograms = connect(Database::PartPrograms, QStringLiteral("fixture-corveth-%1").arg(number));
        if (!m_gageLibrary)
            m_gageLibrary = connect(Database::GageLibrary, QStringLiteral("fixture-gages-%1").arg(number));
    } catch (const DataError& e) {
        // A DataError thrown by any step above ends create(), and its message becomes errorText().
        m_error = e.message();
        return false;
    }
    // Rows are inserted only once both connections exist; fill() sets m_error itself on failure.
    return fill();
}

QString TestDatabases::databaseFilePath(Database which) const
{
    return m_userDataDir + (which == Database::PartPrograms ? DemoSchema::partProgramFileName()
                                                            : DemoSchema::gageLibraryFileName());
}

bool TestDatabases::writeConfigFile(const QByteArray& extraLines) const
{
    // WriteOnly truncates any earlier file, so each call replaces the whole config.
    QFile file(m_userDataDir + QStringLiteral("Morvale.ini"));
    if (!file.open(QIODevice::WriteOnly))
        return false;
    // The keys mirror m_config, so a program reading this file picks the same back end as
    // config(). On the file back end only UseMySQL=0 is written.
    QByteArray ini = "[Databases]\nUseMySQL=" + QByteArray(m_config.UseMySQL ? "1" : "0") + "\n";
    if (m_config.UseMySQL) {
        ini += "MySQLHost=" + m_config.MySQLHost.toUtf8() + "\nMySQLPort=" + QByteArray::number(m_config.MySQLPort) +
               "\nMySQLUser=" + m_config.MySQLUser.toUtf8() + "\nMySQLPassword=" + m_config.MySQLPassword.toUtf8() +
               "\n";
    }
    // extraLines follow the last [Databases] line, so they belong to that section unless they open
    // a section of their own.
    ini += extraLines;
    // True only when every byte was written.
    return file.write(ini) == ini.size();
}

std::unique_ptr<DbConnection> TestDatabases::connect(Database which, const QString& connectionName) const
{
    // The caller owns the returned connection; a failed open surfaces as a thrown DataError.
    auto connection = std::make_unique<DbConnection>(connectionName, m_backend);
    if (m_backend == Backend::File) {
        connection->openFile(databaseFilePath(which));
    } else {
        connection->openMySQL(m_config.MySQLHost, m_config.MySQLPort, m_config.MySQLUser, m_config.MySQLPassword,
                              which == Database::PartPrograms ? DemoSchema::partProgramDatabaseName()
                                                              : DemoSchema::gageLibraryDatabaseName());
    }
    return connection;
}

// Returns true only when both server databases already hold exactly the expected tables, with the
// same columns in the same order, and every row was deleted. Any false makes create() drop the
// connections and recreate the databases.
bool TestDatabases::emptyServerTables(int number)
{
    // Dropping and creating the server databases takes half a second; when they hold exactly the tables
    // and fields of the schema (an earlier test may have added, renamed or changed one), emptying them is
    // enough.
    const QList<QPair<Database, QList<QPair<QString, QStringList>>>> expected = {
        {Database::PartPrograms,
         {{QStringLiteral("gages"),
           {"S_COUNTER", "S_ID", "S_NUMBER", "T_LINK", "GageSN", "Suffix", "GageDescription", "Category",
            "GageLocation", "PictureLink", "Machine", "CheckedOut", "checkedoutdate"}},
          {QStringLiteral("programs"),
           {"P_ID", "P_PART_NUMBER", "P_OPERATION", "P_PART_DESCRIPTION", "P_OP_DESCRIPTION", "P_FIG_CODE",
            "T_MACHINE", "P_CHECKED_OUT", "p_checked_out_date"}}}},
        {Database::GageLibrary,
         {{QStringLiteral("gagemaster"),
           {"gage_id", "GageSN", "Suffix", "GageDescription", "GageLocation", "PictureLink", "Active", "Machine",
            "CheckedOut", "CheckedOutDate", "CheckedOutKit"}}}},
    };
    try {
        // A connection that cannot be opened also returns false, which leads to recreating the
        // databases.
        m_partPrograms = connect(Database::PartPrograms, QStringLiteral("fixture-corveth-%1").arg(number));
        m_gageLibrary = connect(Database::GageLibrary, QStringLiteral("fixture-gages-%1").arg(number));
    } catch (const DataError&) {
        m_partPrograms.reset();
        m_gageLibrary.reset();
        return false;
    }
    QString error;
    for (const auto& [database, tables] : expected) {
        QSqlQuery query(own(database).database());
        QStringList names;
        // SHOW TABLES order is not relied on: names are sorted and compared with the expected
        // list, which is written in sorted order ("gages" before "programs").
        if (!query.exec(QStringLiteral("SHOW TABLES")))
            return false;
        while (query.next())
            names << query.value(0).toString();
        names.sort();
        QStringList wanted;
        for (const auto& table : tables)
            wanted << table.first;
        if (names != wanted)
            return false;
        for (const auto& [table, columns] : tables) {
            // Column names are compared in order, so a reordered or extra column also forces a
            // recreate.
            if (!query.exec(QStringLiteral("SHOW COLUMNS FROM %1").arg(table)))
                return false;
            QStringList have;
            while (query.next())
                have << query.value(0).toString();
            if (have != columns)
                return false;
        }
    }
    // Deletion starts only after every table in both databases passed the check, so rows are never
    // removed from a layout that is about to be recreated.
    for (const auto& [database, tables] : expected) {
        for (const auto& table : tables) {
            if (!run(own(database), QStringLiteral("DELETE FROM %1").arg(table.first), {}, error))
                return false;
        }
    }
    return true;
}

DbConnection& TestDatabases::own(Database which)
{
    // Dereferences without a check, so callers need a fixture whose create() got past connecting.
    return which == Database::PartPrograms ? *m_partPrograms : *m_gageLibrary;
}

bool TestDatabases::exec(Database which, const QString& sql, const QVariantList& values)
{
    QString error;
    if (!m_partPrograms || !run(own(which), sql, values, error)) {
        // qFail records the failure in the running test at this file's location. The caller still
        // has to stop on the false result.
        QTest::qFail(qPrintable(m_partPrograms ? error : QStringLiteral("The fixture was not created")),
                     __FILE__, __LINE__);
        return false;
    }
    return true;
}

QVariant TestDatabases::scalar(Database which, const QString& sql, const QVariantList& values)
{
    QString error;
    QVariant result;
    // Works like exec(), but result receives the first column of the first row. A query with no
    // rows gives an invalid QVariant without a failure.
    if (!m_partPrograms || !run(own(which), sql, values, error, &result)) {
        QTest::qFail(qPrintable(m_partPrograms ? error : QStringLiteral("The fixture was not created")),
                     __FILE__, __LINE__);
        return {};
    }
    return result;
}

bool TestDatabases::fill()
{
    // The kit-line and library table names come from DemoSchema per back end, while programs is
    // named the same on both.
    const QString gages = DemoSchema::kitLineTable(m_backend);
    const QString master = DemoSchema::libraryTable(m_backend);
    // Each row lists its values in the column order of its INSERT below; kNull fills date columns
    // left empty.
    const QList<Row> programs = {
        {1, "100-200", "10", "Bracket", "Rough mill", "A", "M1", 0, kNull},
        {2, "100-300", "20", "Housing", "Bore", "B", "M2", 1, "2024-03-01 08:30:00.250"},
        {3, "050-100", "10", "Shaft", "Turn", "C", "M1", 16, kNull},
        {4, "999-999", "10", "Spare", "None", "", "M3", 0, kNull},
    };
    const QList<Row> kitLines = {
        {10, 1, "1", 1, "SN-1", "", "Caliper 6in", "Caliper", "Crib A", "pictures/sn1.png", "", 0, kNull},
        {11, 1, "2", 2, "SN-2", "A", "Micrometer 0-1", "Micrometer", "Crib A", "", "", 0, kNull},
        {12, 1, "3", 0, "SN-9", "", "Height gage", "Height", "Crib B", "", "", 0, kNull},
        {20, 2, "1", 4, "SN-3", "", "Thread plug", "Thread", "Crib B", "", "", 1, "2024-03-01 08:30:00.250"},
        {21, 2, "2", 5, "12'A\\B", "", "Pin gage", "Pin", "Crib C", "", "", 1, "2024-03-01 08:30:00.250"},
        {30, 3, "1", 6, "PERM-1", "", "Bore gage", "Bore", "M1", "", "M1", 18, kNull},
        {31, 3, "2", 42, "SN-42", "", "Depth mic", "Micrometer", "Crib C", "", "", 16, kNull},
    };
    const QList<Row> library = {
        {1, "SN-1", "", "Caliper 6in", "Crib A", "pictures/sn1.png", 1, "", 0, kNull, 0},
        {2, "SN-2", "A", "Micrometer 0-1", "Crib A", "", 1, "", 0, kNull, 0},
        {3, "SN-2", "B", "Micrometer 0-1", "Crib A", "", 1, "", 0, kNull, 0},
        {4, "SN-3", "", "Thread plug", "Crib B", "", 1, "", 1, "2024-03-01 08:30:00.250", 2},
        {5, "12'A\\B", "", "Pin gage", "Crib C", "", 1, "", 1, "2024-03-01 08:30:00.250", 2},
        {6, "PERM-1", "", "Bore gage", "M1", "", 1, "M1", 18, kNull, 0},
        {7, "SN-CAL", "", "Ring gage", "Lab", "", 1, "", 15, kNull, 0},
        {42, "SN-42", "", "Depth mic", "Crib C", "", 1, "", 0, kNull, 0},
    };
    struct Table
    {
        Database database;
        QString insert;
        const QList<Row>* rows;
    };
    // Programs and kit lines go to the part-program database and library rows to the gage library;
    // rows are inserted in the order of this array.
    const Table tables[] = {
        {Database::PartPrograms,
         QStringLiteral("INSERT INTO programs (P_ID, P_PART_NUMBER, P_OPERATION, P_PART_DESCRIPTION, "
                        "P_OP_DESCRIPTION, P_FIG_CODE, T_MACHINE, P_CHECKED_OUT, p_checked_out_date) "
                        "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)"),
         &programs},
        {Database::PartPrograms,
         QStringLiteral("INSERT INTO %1 (S_COUNTER, S_ID, S_NUMBER, T_LINK, GageSN, Suffix, GageDescription, "
                        "Category, GageLocation, PictureLink, Machine, CheckedOut, checkedoutdate) "
                        "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)")
             .arg(gages),
         &kitLines},
        {Database::GageLibrary,
         QStringLiteral("INSERT INTO %1 (gage_id, GageSN, Suffix, GageDescription, GageLocation, PictureLink, "
                        "Active, Machine, CheckedOut, CheckedOutDate, CheckedOutKit) "
                        "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)")
             .arg(master),
         &library},
    };
    // One transaction per database: a commit per row would make every fixture wait for the disk.
    for (DbConnection* connection : {m_partPrograms.get(), m_gageLibrary.get()})
        connection->database().transaction();
    // Once a row fails, ok && short-circuits, so no later row runs and m_error keeps the first
    // failure.
    bool ok = true;
    for (const Table& table : tables) {
        for (const Row& row : *table.rows) {
            ok = ok && run(own(table.database), table.insert, row, m_error);
        }
    }
    // Commits each database in turn. After a failure, the current connection is rolled back, and
    // so is any connection that comes after it in the loop.
    for (DbConnection* connection : {m_partPrograms.get(), m_gageLibrary.get()}) {
        if (ok && !connection->database().commit()) {
            m_error = connection->database().lastError().text();
            ok = false;
        }
        if (!ok)
            connection->database().rollback();
    }
    return ok;
}

} // namespace morvale::test
