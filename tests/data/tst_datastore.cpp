/*
 * Exercises DataStore on each back end: connecting and the datasets it binds, the MySQL settings
 * that stop a start, the file back end's folders and errors, the Access connection string, the
 * program-list SQL, reloading the program list, reopening kit lines, refreshing the library,
 * recovering a lost server session and the warnings about databases that cannot undo a command.
 * Most tests start from the CONNECTED macro, which opens a ConnectedStore fixture for the row's
 * back end and exposes its databases, its recording prompt and its store. Others build
 * TestDatabases, RecordingPrompt and DataStore by hand to control the settings first. The ids
 * helper reads a whole dataset's keys and puts the cursor back, so a test can check the rows and
 * then go on from the position it had.
 */
#include "ConnectedStore.h"
#include "RecordingPrompt.h"
#include "TestDatabases.h"

#include "data/DataError.h"
#include "data/DataStore.h"
#include "schema/DemoSchema.h"

#include <QDir>
#include <QFile>
#include <QSqlQuery>
#include <QTest>

using namespace morvale;
using namespace morvale::test;
using D = TestDatabases::Database;

namespace {

// Walks from the first row to eof collecting the field's integer of each row, then returns to the
// row that was current before; a negative recNo is not restored and leaves the dataset where the
// walk ended.
QList<int> ids(Dataset& dataset, const QString& field)
{
    QList<int> result;
    const int keep = dataset.recNo();
    for (dataset.first(); !dataset.eof(); dataset.next())
        result << dataset.asInteger(field);
    if (keep >= 0)
        dataset.setRecNo(keep);
    return result;
}

// Moves the fixture's part-program file into a folder of its own and names that folder in config, written with
// "\"; the library file stays in the user data folder, its setting empty.
bool movePartPrograms(const TestDatabases& db, const QString& folder, AppConfig& config)
{
    // Starts from the fixture's settings so that everything but the part-program path stays as the
    // fixture made it.
    config = db.config();
    // Written with backslashes, as a Windows path in the settings file, so the tests show that the
    // store still finds the moved file.
    config.CorvethDBPath = QString(folder).replace(QLatin1Char('/'), QLatin1Char('\\'));
    // The folder is joined straight to the file name, so callers pass it with a trailing slash;
    // false when either the folder cannot be made or the rename fails.
    return QDir().mkpath(folder) &&
           QFile::rename(db.databaseFilePath(D::PartPrograms), folder + QStringLiteral("Corveth.mdb"));
}

// Expands to statements, not a scope: it fetches the backend column, fails the test slot through
// QVERIFY2 when the fixture cannot open, and declares the references db, prompt and store; it can
// only be used once per function and only in a test slot returning void.
#define CONNECTED(db, store)                                                                                     \
    QFETCH(QString, backend);                                                                                    \
    ConnectedStore fixture;                                                                                      \
    QVERIFY2(fixture.open(backend), qPrintable(fixture.errorText()));                                            \
    [[maybe_unused]] TestDatabases& db = fixture.db;                                                             \
    [[maybe_unused]] RecordingPrompt& prompt = fixture.prompt;                                                   \
    DataStore& store = fixture.store

} // namespace

// Each *_data slot feeds the test slot of the same name, which QtTest then runs once per row.
class DataStoreTest : public QObject
{
    Q_OBJECT
private slots:
    void connectOpensDatasets_data() { addBackendRows(); }
    void connectOpensDatasets();
    void mysqlStopRules_data();
    void mysqlStopRules();
    void fileBackendFolders();
    void fileBackendErrors_data();
    void fileBackendErrors();
    void accessConnectionString();
    void accessConnectionStringNamesTheFilesOpened();
    void programListTexts();
    void programListRows_data();
    void programListRows();
    void reloadProgramList_data();
    void reloadProgramList();
    void reopenKitGages_data() { addBackendRows(); }
    void reopenKitGages();
    void refreshLibrary_data();
    void refreshLibrary();
    void refreshLibraryFailsThenRecovers_data() { addBackendRows(); }
    void refreshLibraryFailsThenRecovers();
    void lostServerSessionReopens();
    void unitOfWorkWarnings_data() { addBackendRows(); }
    void unitOfWorkWarnings();
};

void DataStoreTest::connectOpensDatasets()
{
    CONNECTED(db, store);
    // The component names differ by back end, so each check below picks the expected name for
    // MySQL or Access.
    const bool mysql = db.backend() == Backend::MySQL;
    QVERIFY(prompt.messages.isEmpty());
    QVERIFY(store.isBound());
    QCOMPARE(store.backend(), db.backend());
    QCOMPARE(store.backendName(), mysql ? QStringLiteral("MySQL") : QStringLiteral("Access"));
    QCOMPARE(store.programs()->componentName(), mysql ? QStringLiteral("ProgQuery1") : QStringLiteral("ProgQuery"));
    QCOMPARE(store.kitLines()->componentName(), mysql ? QStringLiteral("GageTable") : QStringLiteral("gagetable2"));
    QCOMPARE(store.library()->componentName(),
             mysql ? QStringLiteral("GageChoiceTable1") : QStringLiteral("GageChoiceTable"));
    QCOMPARE(store.datasetByName(mysql ? QStringLiteral("GageTable") : QStringLiteral("gagetable2")), store.kitLines());
    // A name taken from the other back end's set, or not bound at all, yields nullptr rather than
    // any dataset.
    QCOMPARE(store.datasetByName(mysql ? QStringLiteral("GageTable2") : QStringLiteral("GageTable")), nullptr);
    QCOMPARE(store.programs()->sql(), DataStore::initialProgramListSql());
    QVERIFY(store.partProgramConnection()->isOpen());
    QVERIFY(store.gageLibraryConnection()->isOpen());
    QCOMPARE(store.partProgramConnection()->backend(), db.backend());

    // Ordered by part number, programs come out as 3, 1, 2; ids puts the cursor back, so program 3
    // stays current.
    QCOMPARE(ids(*store.programs(), QStringLiteral("P_ID")), (QList<int>{3, 1, 2}));
    QCOMPARE(store.programs()->asInteger(QStringLiteral("P_ID")), 3);
    QCOMPARE(ids(*store.kitLines(), QStringLiteral("S_COUNTER")), (QList<int>{30, 31}));
    store.programs()->next();
    QCOMPARE(ids(*store.kitLines(), QStringLiteral("S_COUNTER")), (QList<int>{10, 11, 12}));

    // The library opens filtered to gage 1 on the server, with every gage from the file.
    QCOMPARE(store.library()->filter(), QStringLiteral("gage_id=1"));
    // The filter text is set on both back ends but only switched on for MySQL, hence one row on
    // the server and all 8 from the file, with gage 1 current in both.
    QCOMPARE(store.library()->filtered(), mysql);
    QCOMPARE(store.library()->recordCount(), mysql ? 1 : 8);
    QCOMPARE(store.library()->asInteger(QStringLiteral("gage_id")), 1);
}

void DataStoreTest::mysqlStopRules_data()
{
    QTest::addColumn<QString>("host");
    QTest::addColumn<QString>("user");
    QTest::addColumn<int>("port");
    QTest::addColumn<QStringList>("messages");
    const QString needHost = QStringLiteral("Need Host Name for MySQL Server");
    const QString needUser = QStringLiteral("Need User Name for MySQL Server");
    // Both missing values are named, the host before the user.
    QTest::newRow("no configuration file") << "" << "" << 3306 << QStringList{needHost, needUser};
    QTest::newRow("no host") << "" << "root" << 3306 << QStringList{needHost};
    QTest::newRow("no user") << "127.0.0.1" << "" << 3306 << QStringList{needUser};
    // Port 0 with host and user given still stops the start, but no message is shown.
    QTest::newRow("port 0, silent") << "127.0.0.1" << "root" << 0 << QStringList{};
    QTest::newRow("everything missing") << "" << "" << 0 << QStringList{needHost, needUser};
    // A port outside 0..65535 is said and stops the start like a missing value: never cut to its low 16 bits,
    // which would reach another port (65536 + 3306 would be 3306).
    const auto badPort = [](int port) {
        return QStringLiteral("The MySQL server port %1 in the settings is not a port number: a port is 1 to 65535")
            .arg(port);
    };
    QTest::newRow("port 65536") << "127.0.0.1" << "root" << 65536 << QStringList{badPort(65536)};
    // 3306 + 65536 = 68842, and the message names that whole number rather than the 3306 it would
    // wrap to.
    QTest::newRow("port 3306 + 65536") << "127.0.0.1" << "root" << 3306 + 65536 << QStringList{badPort(68842)};
    // The messages keep their order: the missing host first, then the bad port.
    QTest::newRow("negative port, after the host") << "" << "root" << -1 << QStringList{needHost, badPort(-1)};
}

void DataStoreTest::mysqlStopRules()
{
    QFETCH(QString, host);
    QFETCH(QString, user);
    QFETCH(int, port);
    QFETCH(QStringList, messages);
    AppConfig config;
    config.UseMySQL = true;
    config.MySQLHost = host;
    config.MySQLUser = user;
    config.MySQLPort = port;
    RecordingPrompt prompt;
    DataStore store;
    // Every row expects Stopped; the temp folder only stands as the user data folder, since no
    // file is opened.
    QCOMPARE(store.connectBackend(config, QDir::tempPath() + QLatin1Char('/'), prompt),
             DataStore::ConnectResult::Stopped);
    QCOMPARE(prompt.messages, messages);
    // No connection was attempted and nothing was bound.
    QCOMPARE(store.partProgramConnection(), nullptr);
    QCOMPARE(store.gageLibraryConnection(), nullptr);
    QVERIFY(!store.isBound());
    QCOMPARE(store.backendName(), QString());
}

void DataStoreTest::fileBackendFolders()
{
    TestDatabases db;
    QVERIFY2(db.create(QStringLiteral("file")), qPrintable(db.errorText()));
    AppConfig config;
    // Only the part-program file moves, into a corveth subfolder; the library stays in the user
    // data folder.
    QVERIFY(movePartPrograms(db, db.userDataDir() + QStringLiteral("corveth/"), config));
    RecordingPrompt prompt;
    DataStore store;
    QCOMPARE(store.connectBackend(config, db.userDataDir(), prompt), DataStore::ConnectResult::Connected);
    // 3 programs and 8 gages show that both files were reached, from two different folders.
    QCOMPARE(store.programs()->recordCount(), 3);
    QCOMPARE(store.library()->recordCount(), 8);
}

void DataStoreTest::fileBackendErrors_data()
{
    // Carried as int in the test data and turned back into a Database value with D(broken).
    QTest::addColumn<int>("broken"); // the database file that is broken
    QTest::addColumn<bool>("remove");  // removed, or replaced by a text file
    QTest::addColumn<QString>("message");
    QTest::newRow("part programs missing") << int(D::PartPrograms) << true << "The database file %1 does not exist";
    QTest::newRow("library missing") << int(D::GageLibrary) << true << "The database file %1 does not exist";
    QTest::newRow("part programs not sqlite") << int(D::PartPrograms) << false << "%1 is not a database file";
}

void DataStoreTest::fileBackendErrors()
{
    QFETCH(int, broken);
    QFETCH(bool, remove);
    QFETCH(QString, message);
    TestDatabases db;
    QVERIFY2(db.create(QStringLiteral("file")), qPrintable(db.errorText()));
    const QString path = db.databaseFilePath(D(broken));
    // The file is always removed first; when the row keeps it, plain text is written in its place.
    QVERIFY(QFile::remove(path));
    if (!remove) {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("not a database");
    }
    RecordingPrompt prompt;
    DataStore store;
    try {
        store.connectBackend(db.config(), db.userDataDir(), prompt);
        QFAIL("the back end connected");
    } catch (const DataError& e) {
        // The failure comes as a DataError whose text names the full path of the broken file.
        QCOMPARE(e.message(), message.arg(path));
    }
    // Connecting failures are thrown, not shown through the prompt, and leave nothing bound.
    QVERIFY(prompt.messages.isEmpty());
    QVERIFY(!store.isBound());
    QCOMPARE(store.backendName(), QString());
    // Connecting neither creates a missing file nor removes one that is not a database.
    QCOMPARE(QFile::exists(path), !remove);
}

void DataStoreTest::accessConnectionString()
{
    // The folder is joined straight to the file name, so it must end with a backslash; the rest of
    // the Jet provider string is fixed text.
    QCOMPARE(DataStore::accessConnectionString(QStringLiteral("C:\\Data\\Morvale\\"), QStringLiteral("Corveth.mdb")),
             QStringLiteral(
                 "Provider=Microsoft.Jet.OLEDB.4.0;User ID=Admin;Data Source=C:\\Data\\Morvale\\Corveth.mdb;"
                 "Mode=Share Deny None;Extended Properties=\"\";Jet OLEDB:System database=\"\";"
                 "Jet OLEDB:Registry Path=\"\";Jet OLEDB:Database Password=\"\";Jet OLEDB:Engine Type=5;"
                 "Jet OLEDB:Database Locking Mode=1;Jet OLEDB:Global Partial Bulk Ops=2;"
                 "Jet OLEDB:Global Bulk Transactions=1;Jet OLEDB:New Database Password=\"\";"
                 "Jet OLEDB:Create System Database=False;Jet OLEDB:Encrypt Database=False;"
                 "Jet OLEDB:Don't Copy Locale on Compact=False;Jet OLEDB:Compact Without Replica Repair=False;"
                 "Jet OLEDB:SFP=False"));
}

// The connection string is what the settings describe; its Data Source is the file the program opens.
void DataStoreTest::accessConnectionStringNamesTheFilesOpened()
{
    TestDatabases db;
    QVERIFY2(db.create(QStringLiteral("file")), qPrintable(db.errorText()));
    const QString folder = db.userDataDir() + QStringLiteral("part programs/");
    AppConfig config;
    QVERIFY(movePartPrograms(db, folder, config));
    RecordingPrompt prompt;
    DataStore store;
    QCOMPARE(store.connectBackend(config, db.userDataDir(), prompt), DataStore::ConnectResult::Connected);

    // Picks the Data Source part out of the semicolon-separated string and turns its backslashes
    // into slashes to compare with Qt paths; an empty string when no such part exists.
    const auto dataSource = [](const QString& connectionString) {
        for (const QString& part : connectionString.split(QLatin1Char(';'))) {
            if (part.startsWith(QLatin1String("Data Source=")))
                return part.mid(int(qstrlen("Data Source="))).replace(QLatin1Char('\\'), QLatin1Char('/'));
        }
        return QString();
    };
    // Built from the backslash path written by movePartPrograms, so it must come out as the moved
    // file's path.
    const QString corveth =
        dataSource(DataStore::accessConnectionString(config.CorvethDBPath, QStringLiteral("Corveth.mdb")));
    const QString gages = dataSource(DataStore::accessConnectionString(db.userDataDir(), QStringLiteral("gages.mdb")));
    QCOMPARE(corveth, folder + QStringLiteral("Corveth.mdb"));
    // The part-program connection opened the very file that the connection string names.
    QCOMPARE(store.partProgramConnection()->recipe().filePath, corveth);
    QCOMPARE(store.gageLibraryConnection()->recipe().filePath, gages);
    // The library is also reached through the part-program connection: the same file.
    const auto attached = store.partProgramConnection()->recipe().attached;
    QCOMPARE(attached.size(), 1);
    QCOMPARE(attached.first().second, gages);
}

void DataStoreTest::programListTexts()
{
    // The initial text keeps its line breaks; the built text, without a condition, leaves two
    // spaces before order by, and a condition is added after them with and.
    QCOMPARE(DataStore::initialProgramListSql(),
             QStringLiteral("select * \nfrom programs\nwhere p_id in (select s_id from gages)\n"
                            "order by programs.p_part_number"));
    QCOMPARE(DataStore::programListSql(QString()),
             QStringLiteral("select * from programs where p_id in (select s_id from gages)  order by "
                            "programs.p_part_number"));
    QCOMPARE(DataStore::programListSql(QStringLiteral("(P_OPERATION = '10')")),
             QStringLiteral("select * from programs where p_id in (select s_id from gages)  and (P_OPERATION = '10') "
                            "order by programs.p_part_number"));
}

// The master query judged by what it finds: the programs that have kit lines (program 4 has none), by part
// number.
void DataStoreTest::programListRows_data()
{
    addBackendColumn();
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QList<int>>("expected");
    for (const QString& b : backendTags()) {
        newBackendRow(b, "initial") << DataStore::initialProgramListSql() << QList<int>{3, 1, 2};
        newBackendRow(b, "no condition") << DataStore::programListSql(QString()) << QList<int>{3, 1, 2};
        newBackendRow(b, "operation 10, kit-less 4 left out")
            << DataStore::programListSql(QStringLiteral("(P_OPERATION = '10')")) << QList<int>{3, 1};
        // Program 1 is the only program with kit lines that is not checked out.
        newBackendRow(b, "not checked out") << DataStore::programListSql(QStringLiteral("P_CHECKED_OUT = 0"))
                                            << QList<int>{1};
        // M3 is used only by program 4, which has no kit lines, so the list is empty.
        newBackendRow(b, "only the kit-less program's machine")
            << DataStore::programListSql(QStringLiteral("T_MACHINE = 'M3'")) << QList<int>{};
    }
}

void DataStoreTest::programListRows()
{
    QFETCH(QString, backend);
    QFETCH(QString, sql);
    QFETCH(QList<int>, expected);
    TestDatabases db;
    QVERIFY2(db.create(backend), qPrintable(db.errorText()));
    auto connection = db.connect(D::PartPrograms, QStringLiteral("c"));
    Dataset programs(*connection, QStringLiteral("ProgQuery"));
    programs.setSql(sql, QStringLiteral("programs"));
    // The rows come from the database itself, not from a DataStore, so the SQL text alone decides
    // them.
    programs.open();
    QCOMPARE(ids(programs, QStringLiteral("P_ID")), expected);
}

// Read here or on the reader's thread, the list comes out the same.
void DataStoreTest::reloadProgramList_data()
{
    addBackendColumn();
    QTest::addColumn<bool>("background");
    for (const QString& b : backendTags()) {
        newBackendRow(b, "direct") << false;
        newBackendRow(b, "background") << true;
    }
}

void DataStoreTest::reloadProgramList()
{
    CONNECTED(db, store);
    QFETCH(bool, background);
    int busy = 0;
    // The callback counts each time the busy state is switched on; in direct mode it is expected
    // never to run.
    store.setReadInBackground(background, [&busy](bool on) { busy += on ? 1 : 0; });
    Dataset& programs = *store.programs();
    store.ReloadProgramList(QStringLiteral("T_MACHINE = 'M1'"));
    QCOMPARE(programs.sql(), DataStore::programListSql(QStringLiteral("T_MACHINE = 'M1'")));
    // Machine M1 keeps programs 3 and 1, still in part-number order.
    QCOMPARE(ids(programs, QStringLiteral("P_ID")), (QList<int>{3, 1}));
    // After a reload the first row is current.
    QCOMPARE(programs.recNo(), 0);
    QCOMPARE(ids(*store.kitLines(), QStringLiteral("S_COUNTER")), (QList<int>{30, 31}));

    // A condition the back end rejects: the error comes through, the query stays closed with that text.
    const QString bad = QStringLiteral("NO_SUCH_FIELD = 1");
    // The rejected condition leaves the program query closed and empty, with the bad text still as
    // its SQL, and the kit lines empty with it.
    QVERIFY_EXCEPTION_THROWN(store.ReloadProgramList(bad), DataError);
    QVERIFY(!programs.isActive());
    QCOMPARE(programs.recordCount(), 0);
    QCOMPARE(programs.sql(), DataStore::programListSql(bad));
    QVERIFY(store.kitLines()->isEmpty());

    // The next rebuild opens it again.
    store.ReloadProgramList(QString());
    // An empty condition brings all three programs back and two kit lines for program 3.
    QCOMPARE(ids(programs, QStringLiteral("P_ID")), (QList<int>{3, 1, 2}));
    QCOMPARE(store.kitLines()->recordCount(), 2);
    // The master query stays updatable.
    programs.next();
    programs.edit();
    programs.setAsInteger(QStringLiteral("P_CHECKED_OUT"), 16);
    programs.post();
    QCOMPARE(db.scalar(D::PartPrograms, QStringLiteral("select P_CHECKED_OUT from programs where P_ID = 1")).toInt(), 16);
    // The busy cursor showed for each read in the background.
    QCOMPARE(busy, background ? 3 : 0);
}

void DataStoreTest::reopenKitGages()
{
    CONNECTED(db, store);
    QVERIFY(db.exec(D::PartPrograms, QStringLiteral("update gages set CheckedOut = 1 where S_COUNTER = 31")));
    store.kitLines()->setRecNo(1);
    store.ReopenKitGages(false);
    QCOMPARE(store.kitLines()->asInteger(QStringLiteral("CheckedOut")), 16);
    store.ReopenKitGages(true);
    QCOMPARE(store.kitLines()->recNo(), 0);
    QVERIFY(store.kitLines()->locate(QStringLiteral("S_COUNTER"), 31));
    QCOMPARE(store.kitLines()->asInteger(QStringLiteral("CheckedOut")), 1);
}

void DataStoreTest::refreshLibrary_data()
{
    addBackendColumn();
    QTest::addColumn<QString>("filter");      // the library's filter, switched on when not empty
    QTest::addColumn<int>("current");         // gage current before the tick; 0 for none
    QTest::addColumn<QString>("meanwhile");   // what another workstation does before the tick
    QTest::addColumn<int>("expectedCurrent"); // gage current after the tick; 0: no row
    QTest::addColumn<int>("expectedCount");
    QTest::addColumn<bool>("background");
    for (const QString& b : backendTags()) {
        for (const bool background : {false, true}) {
            // Names the row as backend:background: name, or backend:name when direct, and puts the
            // back end tag first in the row.
            const auto row = [&](const char* name) -> QTestData& {
                return QTest::addRow("%s:%s%s", qPrintable(b), background ? "background: " : "", name) << b;
            };
            row("gage 42 current again")
                << "" << 42 << "update gagemaster set GageLocation = 'Lab' where gage_id = 42" << 42 << 8
                << background;
            // 8 gages less the deleted one leaves 7; the lost current row falls back to the first
            // row, gage 1.
            row("current gage deleted: first row")
                << "" << 42 << "delete from gagemaster where gage_id = 42" << 1 << 7 << background;
            // Gage 1 taking SN-2 gives 3 rows under the kept filter, and gage 3 stays current.
            row("filter kept") << "GageSN='SN-2'" << 3
                               << "update gagemaster set GageSN = 'SN-2' where gage_id = 1" << 3 << 3
                               << background;
            // No gage matches until gage 7 is renumbered 99, so the library goes from empty to one
            // row, which becomes current.
            row("empty library reopened")
                << "gage_id = 99" << 0 << "update gagemaster set gage_id = 99 where gage_id = 7" << 99 << 1
                << background;
            // With nothing changed the library stays empty, and asInteger yields 0 with no current
            // row.
            row("empty stays empty") << "gage_id = 99" << 0 << "" << 0 << 0 << background;
        }
    }
}

void DataStoreTest::refreshLibrary()
{
    CONNECTED(db, store);
    QFETCH(QString, filter);
    QFETCH(int, current);
    QFETCH(QString, meanwhile);
    QFETCH(int, expectedCurrent);
    QFETCH(int, expectedCount);
    QFETCH(bool, background);
    store.setReadInBackground(background);
    Dataset& library = *store.library();
    library.setFilter(filter);
    // An empty filter in the row means the filter is switched off.
    library.setFiltered(!filter.isEmpty());
    if (current != 0)
        QVERIFY(library.locate(QStringLiteral("gage_id"), current));
    if (!meanwhile.isEmpty())
        QVERIFY(db.exec(D::GageLibrary, QString(meanwhile).replace(QLatin1String("gagemaster"),
                                                                   DemoSchema::libraryTable(db.backend()))));
    store.refreshLibrary();
    QVERIFY(library.isActive());
    QCOMPARE(library.filter(), filter);
    QCOMPARE(library.recordCount(), expectedCount);
    QCOMPARE(library.asInteger(QStringLiteral("gage_id")), expectedCurrent);
    // Gage 42 current again must also show the location the other workstation wrote.
    if (expectedCurrent == 42)
        QCOMPARE(library.asString(QStringLiteral("GageLocation")), QStringLiteral("Lab"));
    // The timer touches neither the master query nor the kit lines.
    QCOMPARE(store.programs()->recordCount(), 3);
}

void DataStoreTest::refreshLibraryFailsThenRecovers()
{
    CONNECTED(db, store);
    Dataset& library = *store.library();
    // Unfiltered, so gage 42 can be located among all 8 gages.
    library.setFiltered(false);
    QVERIFY(library.locate(QStringLiteral("gage_id"), 42));
    const QString table = DemoSchema::libraryTable(db.backend());
    // Renaming the table away makes every read of the library fail.
    QVERIFY(db.exec(D::GageLibrary, QStringLiteral("alter table %1 rename to gagemaster_away").arg(table)));
    QVERIFY_EXCEPTION_THROWN(store.refreshLibrary(), DataError);
    // A failed refresh leaves the library closed, and a later refresh tries again rather than
    // giving up.
    QVERIFY(!library.isActive());
    QVERIFY_EXCEPTION_THROWN(store.refreshLibrary(), DataError); // still gone: tried again, fails again
    QVERIFY(db.exec(D::GageLibrary, QStringLiteral("alter table gagemaster_away rename to %1").arg(table)));
    store.refreshLibrary(); // finds it closed: opens it
    QVERIFY(library.isActive());
    QCOMPARE(library.recordCount(), 8);
    // Opened anew after the failure, the library starts at its first row, not at gage 42.
    QCOMPARE(library.recNo(), 0);
}

void DataStoreTest::lostServerSessionReopens()
{
    TestDatabases db;
    // Only the server back end has sessions that can be killed.
    QVERIFY2(db.create(QStringLiteral("mysql")), qPrintable(db.errorText()));
    RecordingPrompt prompt;
    DataStore store;
    QCOMPARE(store.connectBackend(db.config(), db.userDataDir(), prompt), DataStore::ConnectResult::Connected);
    Dataset& library = *store.library();
    library.setFiltered(false);
    QVERIFY(library.locate(QStringLiteral("gage_id"), 42));
    // Each of the store's two sessions is looked up by the server's connection id and killed
    // through the fixture's own connection.
    for (DbConnection* connection : {store.gageLibraryConnection(), store.partProgramConnection()}) {
        QSqlQuery id(connection->database());
        QVERIFY(id.exec(QStringLiteral("select CONNECTION_ID()")) && id.next());
        QVERIFY(db.exec(D::GageLibrary, QStringLiteral("KILL %1").arg(id.value(0).toLongLong())));
    }
    // The refresh finds its session gone, works on a new one and keeps gage 42 current.
    store.refreshLibrary();
    QCOMPARE(library.asInteger(QStringLiteral("gage_id")), 42);
    store.programs()->next();
    // Next reaches program 1 over the reopened part-program session, and its three kit lines are
    // read.
    QCOMPARE(store.kitLines()->recordCount(), 3);
    // The new session is set up like the first.
    QSqlQuery mode(store.partProgramConnection()->database());
    QVERIFY(mode.exec(QStringLiteral("select @@SESSION.sql_mode")) && mode.next());
    // The new session carries NO_BACKSLASH_ESCAPES in its sql_mode as the first one did.
    QVERIFY(mode.value(0).toString().contains(QStringLiteral("NO_BACKSLASH_ESCAPES")));
}

// Databases that cannot undo a command's rows together are named at connection time: a library file kept in
// write-ahead-log mode, a server table of an engine without transactions.
void DataStoreTest::unitOfWorkWarnings()
{
    QFETCH(QString, backend);
    TestDatabases db;
    QVERIFY2(db.create(backend), qPrintable(db.errorText()));
    QString expected;
    if (db.backend() == Backend::File) {
        // The library file is put into write-ahead-log mode before the store connects.
        QVERIFY(db.exec(D::GageLibrary, QStringLiteral("PRAGMA journal_mode = WAL")));
        expected = QStringLiteral("Morvale found the gage library database %1 in write-ahead-log mode, in which "
                                  "the two database files are not saved together: if the computer stops while a "
                                  "command saves, one file can keep its changes without the other. Switch the file "
                                  "back to a rollback journal (journal_mode DELETE) so that every command writes "
                                  "all of its rows or none.")
                       .arg(QDir::toNativeSeparators(db.databaseFilePath(D::GageLibrary)));
    } else {
        // The library table is moved to an engine without transactions before the store connects.
        QVERIFY(db.exec(D::GageLibrary, QStringLiteral("ALTER TABLE gagemaster ENGINE = MyISAM")));
        expected = QStringLiteral("The table gagemaster of the database gages is stored by the MyISAM engine, which "
                                  "cannot undo changes: a command that fails part-way leaves the rows it wrote in "
                                  "that table. Convert the table to InnoDB (ALTER TABLE gages.gagemaster "
                                  "ENGINE=InnoDB) so that every command writes all of its rows or none.");
    }
    RecordingPrompt prompt;
    {
        DataStore store;
        QCOMPARE(store.connectBackend(db.config(), db.userDataDir(), prompt), DataStore::ConnectResult::Connected);
        QVERIFY(store.isBound());
    }
    if (db.backend() == Backend::MySQL)
        QVERIFY(db.exec(D::GageLibrary, QStringLiteral("ALTER TABLE gagemaster ENGINE = InnoDB")));
    // The warning is shown once through the prompt, and the connection still succeeds.
    QCOMPARE(prompt.messages, QStringList{expected});
}

// Runs the tests without a GUI application object.
QTEST_GUILESS_MAIN(DataStoreTest)
#include "tst_datastore.moc"
