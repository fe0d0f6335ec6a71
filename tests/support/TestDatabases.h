#pragma once

#include "TestServer.h"

#include "config/AppConfig.h"
#include "data/DbConnection.h"

#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QTest>
#include <QVariantList>

#include <memory>

namespace morvale::test {

// Back ends every data and workflow test runs on, as the tags of a "backend" column: "file" (SQLite files in
// a temporary folder) and "mysql" (the test server named by MORVALE_TEST_MYSQL_HOST/PORT/USER/PASSWORD).
QStringList backendTags();
Backend backendFromTag(const QString& tag);

// Adds the QString column "backend" to a _data() table.
void addBackendColumn();
// Starts a row "<tag>:<name>" with its backend cell filled; stream the other cells after it:
//   for (const QString& b : backendTags()) newBackendRow(b, "exact") << 42 << true;
QTestData& newBackendRow(const QString& tag, const char* name);
// One row per back end with no other columns, for tests that only need the back end.
void addBackendRows();

// A fresh fixture on one back end: the two databases with the three tables and these rows.
//
// programs (P_ID, P_PART_NUMBER, P_OPERATION, P_PART_DESCRIPTION, P_OP_DESCRIPTION, P_FIG_CODE, T_MACHINE,
//           P_CHECKED_OUT, p_checked_out_date):
//   1 "100-200" "10" "Bracket" "Rough mill" "A" "M1"  0 null
//   2 "100-300" "20" "Housing" "Bore"       "B" "M2"  1 2024-03-01 08:30:00.250
//   3 "050-100" "10" "Shaft"   "Turn"       "C" "M1" 16 null
//   4 "999-999" "10" "Spare"   "None"       ""  "M3"  0 null      (no kit lines: not in the master list)
//   The master list is 3, 1, 2 (ordered by part number).
// gages, the kit lines (S_COUNTER key, S_ID, S_NUMBER, T_LINK, GageSN, Suffix, GageDescription, Category,
//   GageLocation, PictureLink, Machine, CheckedOut, checkedoutdate):
//   10 S_ID 1 "1" T_LINK  1 "SN-1"    ""  "Caliper 6in"     ... CheckedOut  0
//   11 S_ID 1 "2" T_LINK  2 "SN-2"    "A" "Micrometer 0-1"  ... CheckedOut  0
//   12 S_ID 1 "3" T_LINK  0 "SN-9"    ""  "Height gage"     ... CheckedOut  0   (no library gage)
//   20 S_ID 2 "1" T_LINK  4 "SN-3"    ""  "Thread plug"     ... CheckedOut  1
//   21 S_ID 2 "2" T_LINK  5 "12'A\B"  ""  "Pin gage"        ... CheckedOut  1
//   30 S_ID 3 "1" T_LINK  6 "PERM-1"  ""  "Bore gage"       ... CheckedOut 18
//   31 S_ID 3 "2" T_LINK 42 "SN-42"   ""  "Depth mic"       ... CheckedOut 16
// gagemaster, the library (gage_id, GageSN, Suffix, GageDescription, GageLocation, PictureLink, Active,
//   Machine, CheckedOut, CheckedOutDate, CheckedOutKit):
//    1 "SN-1"   ""  free (0, kit 0)            2 "SN-2" "A" free
//    3 "SN-2"   "B" free (a copy of SN-2)      4 "SN-3" ""  out (1) with kit 2
//    5 "12'A\B" ""  out (1) with kit 2         6 "PERM-1" "" permanent (18) at machine "M1"
//    7 "SN-CAL" ""  calibration (15)          42 "SN-42" "" free
//
// Usage in a test function:
//   QFETCH(QString, backend);
//   TestDatabases db;
//   QVERIFY2(db.create(backend), qPrintable(db.errorText()));
//   DataStore store; store.connectBackend(db.config(), db.userDataDir(), prompt);
// The fixture removes its temporary folder when destroyed; the server databases stay until the next create.
class TestDatabases final
{
public:
    enum class Database { PartPrograms, GageLibrary };

    TestDatabases();
    ~TestDatabases();
    Q_DISABLE_COPY_MOVE(TestDatabases)

    // The server of the "mysql" back end from now on, in place of the test server the environment names (a
    // test with a server of its own).
    void setServer(const TestServer& server) { m_server = server; }

    // Creates the databases with the rows above. False with errorText() when it could not, also when the
    // MySQL variables are missing (they must be set for the "mysql" rows: those fail, never skip).
    bool create(const QString& backendTag);
    const QString& errorText() const { return m_error; }

    Backend backend() const { return m_backend; }
    // Settings that select this fixture's back end (MySQL values, or database folders left empty so the
    // files are found in userDataDir()).
    const AppConfig& config() const { return m_config; }
    AppConfig& config() { return m_config; }
    // A temporary folder ending with "/"; on the file back end it holds Corveth.mdb and gages.mdb.
    const QString& userDataDir() const { return m_userDataDir; }
    QString databaseFilePath(Database which) const;

    // Writes Morvale.ini into userDataDir(): the [Databases] lines that select this fixture's back end, then
    // extraLines as they are. False when the file could not be written.
    bool writeConfigFile(const QByteArray& extraLines = {}) const;

    // A connection of its own to one of the databases, like another workstation's. Its name must be unique
    // among open connections. Throws DataError.
    std::unique_ptr<DbConnection> connect(Database which, const QString& connectionName) const;

    // Runs one statement on a connection of the fixture's own, with values bound to "?" in order.
    // Fails the running test (QTest) and returns false on an error.
    bool exec(Database which, const QString& sql, const QVariantList& values = {});
    // The first column of the first row of a query; an invalid QVariant on error (the test fails).
    QVariant scalar(Database which, const QString& sql, const QVariantList& values = {});

private:
    bool fill();
    bool emptyServerTables(int number);
    DbConnection& own(Database which);

    Backend m_backend = Backend::File;
    std::optional<TestServer> m_server;
    QString m_error;
    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_userDataDir;
    AppConfig m_config;
    std::unique_ptr<DbConnection> m_partPrograms;
    std::unique_ptr<DbConnection> m_gageLibrary;
};

} // namespace morvale::test
