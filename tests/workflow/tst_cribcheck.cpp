// The crib check on both back ends: the fixture agrees; each kind of disagreement, made by a change of the
// fixture, is found with its rows; damaged database files are reported; the check writes nothing.
#include "WorkflowFixture.h"

#include "data/DataError.h"
#include "data/DataStore.h"
#include "schema/DemoSchema.h"
#include "workflow/CribCheck.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlQuery>
#include <QTest>

using namespace morvale;
using namespace morvale::test;

namespace {

using Kind = CribCheck::Kind;

// A finding as a short text: "out G3 kit 1", "out G7 kit 99 (no program)", "shared G4 L10,L20",
// "line out L10", "missing L11 G99", "damaged gages.mdb".
QString describe(const CribCheck::Finding& finding)
{
    // Each kind reads only the members it needs: gage for GageOutWithoutLine, lines for the kinds
    // about lines, and file for DamagedFile.
    switch (finding.kind) {
    case Kind::GageOutWithoutLine:
        return QStringLiteral("out G%1 kit %2%3")
            .arg(finding.gage->id)
            .arg(finding.gage->kit)
            .arg(finding.gage->kitProgram.known ? QString() : QStringLiteral(" (no program)"));
    case Kind::GageOnSeveralKits: {
        QStringList lines;
        for (const CribCheck::Line& line : finding.lines)
            lines << QStringLiteral("L%1").arg(line.counter);
        // The shared gage is named by the link of the first line, since every line of this finding
        // links the same gage.
        return QStringLiteral("shared G%1 %2")
            .arg(finding.lines.first().link)
            .arg(lines.join(QLatin1Char(',')));
    }
    case Kind::LineOutWithoutGage:
        return QStringLiteral("line out L%1").arg(finding.lines.first().counter);
    case Kind::LineToMissingGage:
        return QStringLiteral("missing L%1 G%2")
            .arg(finding.lines.first().counter)
            .arg(finding.lines.first().link);
    case Kind::DamagedFile:
        return QStringLiteral("damaged ") + QFileInfo(finding.file).fileName();
    }
    // Reached only for a kind outside the switch. It gives empty text, which makes the comparison
    // in the test fail.
    return {};
}

// Findings are joined in the order the check returned them, so the expected texts also test that
// order.
QString describe(const CribCheck::Result& result)
{
    QStringList texts;
    for (const CribCheck::Finding& finding : result.findings)
        texts << describe(finding);
    return texts.join(QStringLiteral("; "));
}

QByteArray fileDigest(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    // SHA-1 over the whole file. A file that cannot be opened gives an empty digest.
    return QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha1);
}

// Fills one page of a SQLite file with bytes no page can hold.
bool damagePage(const QString& path, int page, int pageSize)
{
    QFile file(path);
    // Pages are numbered from 1, so page p starts at byte (p - 1) * pageSize; page 3 at 4096 bytes
    // per page starts at 8192.
    if (!file.open(QIODevice::ReadWrite) || !file.seek(qint64(page - 1) * pageSize))
        return false;
    // Succeeds only if the whole page was written.
    return file.write(QByteArray(pageSize, char(0xFF))) == pageSize;
}

} // namespace

class TestCribCheck final : public QObject
{
    Q_OBJECT

private slots:
    void findings_data();
    void findings();
    void findingRows_data() { addBackendRows(); }
    void findingRows();
    void damagedFile_data();
    void damagedFile();
    void writesNothing_data() { addBackendRows(); }
    void writesNothing();
};

void TestCribCheck::findings_data()
{
    // Adds the backend column that every row carries, so each case below runs on each back end.
    addBackendColumn();
    QTest::addColumn<QString>("changes");  // WorkflowFixture's change texts
    QTest::addColumn<QString>("expected"); // the findings, as describe() gives them, in their order

    struct Case
    {
        const char* name;
        const char* changes;
        const char* expected;
    };
    // In each case the findings are listed in the order the check reports them. The first group of
    // cases are states that must give no finding at all.
    const Case cases[] = {
        {"the fixture agrees", "", ""},
        // States the commands leave behind that are not disagreements.
        {"kit in the crib still holding its gage", "G42 CheckedOut=1 CheckedOutKit=3", ""},
        {"permanent gage held by its kit", "G6 CheckedOutKit=3", ""},
        {"two lines of one kit at the machine on one gage", "L21 T_LINK=4; G5 CheckedOut=0", ""},
        {"a negative link is no link", "L11 T_LINK=-3", ""},
        // A library gage out with a kit that no line of that kit links.
        {"gage out, its kit has no line on it", "G3 CheckedOut=1 CheckedOutKit=1", "out G3 kit 1"},
        {"gage out with a kit that does not exist", "G7 CheckedOut=1 CheckedOutKit=99",
         "out G7 kit 99 (no program)"},
        {"gage out with another kit than its line's", "G4 CheckedOutKit=3", "out G4 kit 3; line out L20"},
        {"gages in gage_id order", "G3 CheckedOut=1 CheckedOutKit=1; G1 CheckedOut=1 CheckedOutKit=2",
         "out G1 kit 2; out G3 kit 1"},
        // A gage on lines at the machine of two programs.
        {"gage on lines at the machine of two kits", "L10 CheckedOut=1 T_LINK=4",
         "shared G4 L10,L20; line out L10"},
        // A line at the machine whose gage is not out with its program.
        {"line at the machine, gage free", "L10 CheckedOut=1", "line out L10"},
        {"line at the machine, gage out with no kit", "L10 CheckedOut=1; G1 CheckedOut=1", "line out L10"},
        {"line at the machine, gage permanent", "L30 CheckedOut=1; G6 CheckedOutKit=3", "line out L30"},
        {"line at the machine, no link", "L12 CheckedOut=1", "line out L12"},
        {"lines in P_ID order", "L30 CheckedOut=1; L12 CheckedOut=1", "line out L12; line out L30"},
        // A line linking a gage the library does not hold.
        {"line linking a gage not in the library", "L11 T_LINK=99", "missing L11 G99"},
        {"line at the machine linking a gage not in the library", "L10 CheckedOut=1 T_LINK=99",
         "line out L10; missing L10 G99"},
        {"lines at the machine of two kits on a gage not in the library",
         "L20 T_LINK=99; L10 CheckedOut=1 T_LINK=99; G4 CheckedOut=0 CheckedOutKit=0",
         "shared G99 L10,L20; line out L10; line out L20; missing L10 G99; missing L20 G99"},
    };
    // Row names are made per back end by newBackendRow, so the same case name can appear once for
    // each back end.
    for (const QString& backend : backendTags()) {
        for (const Case& c : cases)
            newBackendRow(backend, c.name) << QString::fromUtf8(c.changes) << QString::fromUtf8(c.expected);
    }
}

void TestCribCheck::findings()
{
    QFETCH(QString, backend);
    QFETCH(QString, changes);
    QFETCH(QString, expected);
    WorkflowFixture fixture;
    QVERIFY2(fixture.start(backend, changes), qPrintable(fixture.errorText()));
    // The check is given the same two connections the store opened, so it reads the rows after the
    // changes.
    CribCheck check(*fixture.store().partProgramConnection(), *fixture.store().gageLibraryConnection());
    const CribCheck::Result result = check.run();
    QCOMPARE(describe(result), expected);
    QCOMPARE(result.clean(), expected.isEmpty());
    // These counts are fixed by the fixture and must not depend on the findings.
    QCOMPARE(result.programs, 4);
    QCOMPARE(result.lines, 7);
    QCOMPARE(result.gages, 8);
    // Only the file back end runs an integrity check.
    QCOMPARE(result.integrityChecked, backend == QLatin1String("file"));
}

// What a finding tells about its rows: serials, suffixes, statuses, kits and their programs.
void TestCribCheck::findingRows()
{
    QFETCH(QString, backend);
    WorkflowFixture fixture;
    QVERIFY2(
        fixture.start(backend, QStringLiteral("G3 CheckedOut=1 CheckedOutKit=1; L10 CheckedOut=1 T_LINK=4; "
                                              "L31 T_LINK=77")),
        qPrintable(fixture.errorText()));
    // Several findings are made at once so their rows can be read from known positions in the
    // list.
    const CribCheck::Result result =
        CribCheck(*fixture.store().partProgramConnection(), *fixture.store().gageLibraryConnection()).run();
    QCOMPARE(describe(result),
             QStringLiteral("out G3 kit 1; shared G4 L10,L20; line out L10; missing L31 G77"));

    // G3 is out with kit 1 and no line links it. Its kit's program is part 100-200, operation 10.
    const CribCheck::Gage& unlinked = *result.findings[0].gage;
    QCOMPARE(unlinked.serial, QStringLiteral("SN-2"));
    QCOMPARE(unlinked.suffix, QStringLiteral("B"));
    QCOMPARE(unlinked.status, 1);
    QCOMPARE(unlinked.kitProgram.partNumber, QStringLiteral("100-200"));
    QCOMPARE(unlinked.kitProgram.operation, QStringLiteral("10"));

    // The second line sharing G4 is L20, which belongs to program 2; its gage is out with kit 2.
    const CribCheck::Line& other = result.findings[1].lines[1];
    QCOMPARE(other.program.id, 2);
    QCOMPARE(other.program.partNumber, QStringLiteral("100-300"));
    QCOMPARE(other.serial, QStringLiteral("SN-3"));
    QVERIFY(other.gage.has_value());
    QCOMPARE(other.gage->kit, 2);
    QCOMPARE(other.gage->kitProgram.operation, QStringLiteral("20"));

    // L10 is at the machine, and the gage it now links, G4, is out.
    const CribCheck::Line& out = result.findings[2].lines[0];
    QCOMPARE(out.status, 1);
    QCOMPARE(out.serial, QStringLiteral("SN-1"));
    QCOMPARE(out.gage->id, 4);
    QCOMPARE(out.gage->status, 1);

    // L31 links 77, which is not in the library, so gage holds no value.
    const CribCheck::Line& missing = result.findings[3].lines[0];
    QCOMPARE(missing.serial, QStringLiteral("SN-42"));
    QCOMPARE(missing.status, 16);
    QCOMPARE(missing.program.partNumber, QStringLiteral("050-100"));
    QVERIFY(!missing.gage.has_value());
}

// A damaged index leaves the tables readable: the damage is reported and the other checks still run. A
// damaged table cannot be read: the damage is reported and the comparison is said not to have run.
void TestCribCheck::damagedFile_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("object"); // the table or index whose first page is damaged
    // Whether the comparison of lines and gages could still run after the damage.
    QTest::addColumn<bool>("compared");
    QTest::newRow("library index") << DemoSchema::gageLibraryFileName() << "gagemaster_gagesn" << true;
    QTest::newRow("kit-line table") << DemoSchema::partProgramFileName() << "Gages" << false;
    QTest::newRow("library table") << DemoSchema::gageLibraryFileName() << "GageMaster" << false;
}

void TestCribCheck::damagedFile()
{
    QFETCH(QString, file);
    QFETCH(QString, object);
    QFETCH(bool, compared);
    TestDatabases db;
    QVERIFY2(db.create(QStringLiteral("file")), qPrintable(db.errorText()));
    const auto which = file == DemoSchema::partProgramFileName() ? TestDatabases::Database::PartPrograms
                                                                 : TestDatabases::Database::GageLibrary;
    // The first page of the named table or index, as recorded in sqlite_master.
    const int page =
        db.scalar(which, QStringLiteral("SELECT rootpage FROM sqlite_master WHERE name = ?"), {object})
            .toInt();
    const int pageSize = db.scalar(which, QStringLiteral("PRAGMA page_size")).toInt();
    // Page 1 holds the file header and the schema table, so the damaged page must lie beyond it
    // for the file to open at all.
    QVERIFY(page > 1 && pageSize > 0);
    QVERIFY(damagePage(db.databaseFilePath(which), page, pageSize));

    // The connections are opened straight on the files, without DataStore, so that nothing reads
    // the damaged file before the check does.
    const auto partPrograms = db.connect(TestDatabases::Database::PartPrograms, QStringLiteral("check-p"));
    // The library file is attached to the part-program connection under DataStore's library schema
    // name, so queries on that connection can reach both files.
    partPrograms->attachFile(DataStore::gageLibrarySchema(), db.databaseFilePath(TestDatabases::Database::GageLibrary));
    const auto library = db.connect(TestDatabases::Database::GageLibrary, QStringLiteral("check-g"));
    const CribCheck::Result result = CribCheck(*partPrograms, *library).run();
    QCOMPARE(describe(result), QStringLiteral("damaged ") + file);
    QVERIFY(!result.findings.first().problems.isEmpty());
    QVERIFY(!result.findings.first().problems.contains(QStringLiteral("ok")));
    // A damaged table leaves something unread; a damaged index leaves nothing unread.
    QCOMPARE(result.unread.isEmpty(), compared);
    // When the comparison could not run, no gages are counted.
    QCOMPARE(result.gages, compared ? 8 : 0);
    QVERIFY(!result.clean());
}

// The check leaves every byte of the database files as it was; on the server it runs with a user that may
// only read.
void TestCribCheck::writesNothing()
{
    QFETCH(QString, backend);
    TestDatabases db;
    QVERIFY2(db.create(backend), qPrintable(db.errorText()));
    using Database = TestDatabases::Database;
    QVERIFY(db.exec(Database::PartPrograms, QStringLiteral("UPDATE gages SET CheckedOut = 1, T_LINK = 4 "
                                                           "WHERE S_COUNTER = 10")));
    QVERIFY(db.exec(Database::GageLibrary,
                    QStringLiteral("UPDATE gagemaster SET CheckedOut = 1, CheckedOutKit = 1 "
                                   "WHERE gage_id = 3")));
    const QString expected = QStringLiteral("out G3 kit 1; shared G4 L10,L20; line out L10");

    // On the file back end, the check must leave the bytes of both files unchanged and must create
    // no file in their folder.
    if (db.backend() == Backend::File) {
        const QStringList files = {db.databaseFilePath(Database::PartPrograms),
                                   db.databaseFilePath(Database::GageLibrary)};
        QList<QByteArray> before;
        for (const QString& path : files)
            before << fileDigest(path);
        // The folder listing is compared as well, so that a file created next to the databases is
        // also caught.
        const QStringList folderBefore = QDir(db.userDataDir()).entryList(QDir::Files);
        {
            // The connections live only in this block, so they are closed before the digests are
            // taken again.
            const auto partPrograms = db.connect(Database::PartPrograms, QStringLiteral("check-p"));
            partPrograms->attachFile(DataStore::gageLibrarySchema(), files[1]);
            const auto library = db.connect(Database::GageLibrary, QStringLiteral("check-g"));
            QCOMPARE(describe(CribCheck(*partPrograms, *library).run()), expected);
        }
        for (qsizetype i = 0; i < files.size(); ++i)
            QVERIFY2(fileDigest(files[i]) == before[i], qPrintable(files[i]));
        // The folder must hold the same files after the check as before.
        QCOMPARE(QDir(db.userDataDir()).entryList(QDir::Files), folderBefore);
        return;
    }

    // On the server, table checksums stand in for file digests. Column 1 of a CHECKSUM TABLE row
    // holds the checksum.
    const QStringList checksums = {QStringLiteral("CHECKSUM TABLE corveth.programs"),
                                   QStringLiteral("CHECKSUM TABLE corveth.gages"),
                                   QStringLiteral("CHECKSUM TABLE gages.gagemaster")};
    // Each call opens its own connection. A failed query gives empty text in place of that table's
    // checksum.
    const auto sums = [&] {
        const auto connection = db.connect(Database::PartPrograms, QStringLiteral("checksums"));
        QStringList out;
        QSqlQuery query(connection->database());
        for (const QString& sql : checksums)
            out << (query.exec(sql) && query.next() ? query.value(1).toString() : QString());
        return out;
    };
    const QStringList before = sums();
    // This user may only run SELECT on the two databases, so any write by the check would fail.
    for (const char* sql :
         {"CREATE USER IF NOT EXISTS 'crib_reader'@'%' IDENTIFIED BY 'reader'",
          "GRANT SELECT ON corveth.* TO 'crib_reader'@'%'", "GRANT SELECT ON gages.* TO 'crib_reader'@'%'"})
        QVERIFY(db.exec(Database::PartPrograms, QString::fromLatin1(sql)));
    {
        const AppConfig& config = db.config();
        // The check is run on two connections opened as that user, not on the fixture's own
        // connections.
        DbConnection partPrograms(QStringLiteral("reader-p"), Backend::MySQL);
        partPrograms.openMySQL(config.MySQLHost, config.MySQLPort, QStringLiteral("crib_reader"),
                               QStringLiteral("reader"), DemoSchema::partProgramDatabaseName());
        DbConnection library(QStringLiteral("reader-g"), Backend::MySQL);
        library.openMySQL(config.MySQLHost, config.MySQLPort, QStringLiteral("crib_reader"),
                          QStringLiteral("reader"), DemoSchema::gageLibraryDatabaseName());
        QCOMPARE(describe(CribCheck(partPrograms, library).run()), expected);
    }
    // Makes sure each checksum was actually read, so that two empty lists cannot pass the
    // comparison below.
    QVERIFY(!before.contains(QString()));
    // The checksums are taken again after the reader's connections are gone.
    QCOMPARE(sums(), before);
}

QTEST_MAIN(TestCribCheck)
#include "tst_cribcheck.moc"
