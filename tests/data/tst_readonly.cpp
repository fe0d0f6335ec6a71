// What keeps a report from writing: the check of a query's text, and the read-only session of a connection
// that the database itself enforces, on both back ends.
#include "ConnectedStore.h"
#include "TestDatabases.h"
#include "data/DataError.h"
#include "data/DataStore.h"
#include "data/ReadOnlySession.h"
#include "data/SqlReadCheck.h"

#include <QTest>

using namespace morvale;
using namespace morvale::test;

class tst_ReadOnly : public QObject
{
    Q_OBJECT
private slots:
    void readCheck_data();
    void readCheck();
    // The rows come from addBackendRows, which supplies the backend name fetched in
    // sessionRefusesWrites.
    void sessionRefusesWrites_data() { addBackendRows(); }
    void sessionRefusesWrites();
};

void tst_ReadOnly::readCheck_data()
{
    QTest::addColumn<QString>("sql");
    // The problem column holds a fragment that SqlReadCheck::problem's reason must contain.
    QTest::addColumn<QString>("problem"); // part of the reason; empty when the query may run
    QTest::newRow("select") << "select * from gages order by S_COUNTER" << "";
    QTest::newRow("select with a final semicolon") << "SELECT 1;  \n" << "";
    QTest::newRow("with") << "with t as (select 1 as a) select a from t" << "";
    QTest::newRow("parenthesised select") << "(select 1) union (select 2)" << "";
    // Semicolons and write keywords inside quotes, identifiers and comments must not count as a
    // second statement or a write.
    QTest::newRow("words inside quotes and comments") << "select 'x; delete' as a, \"into\" -- ; drop\n from t /* ; */"
                                                       << "";
    QTest::newRow("a second statement") << "select 1; delete from gages" << "only be one statement";
    QTest::newRow("update") << "update gages set CheckedOut = 0" << "must be a SELECT statement, not UPDATE";
    QTest::newRow("comment before a delete") << "/* report */ delete from gages" << "not DELETE";
    QTest::newRow("into outfile") << "select * from gages into outfile '/tmp/x'" << "INTO OUTFILE writes a file";
    QTest::newRow("executable comment") << "select /*! 1; drop table gages */" << "executable comment";
    QTest::newRow("empty") << "  -- nothing\n" << "The query is empty";
}

void tst_ReadOnly::readCheck()
{
    QFETCH(QString, sql);
    QFETCH(QString, problem);
    // An empty result means the query may run.
    const QString why = SqlReadCheck::problem(sql);
    if (problem.isEmpty())
        QVERIFY2(why.isEmpty(), qPrintable(why));
    else
        QVERIFY2(why.contains(problem), qPrintable(why));
}

void tst_ReadOnly::sessionRefusesWrites()
{
    QFETCH(QString, backend);
    ConnectedStore fixture;
    QVERIFY2(fixture.open(backend), qPrintable(fixture.errorText()));
    [[maybe_unused]] TestDatabases& db = fixture.db;
    DataStore& store = fixture.store;
    // A reference to the connection the store owns, so it lives as long as fixture.
    DbConnection& partPrograms = *store.partProgramConnection();
    const QString library = DataStore::gageLibrarySchema();

    // The second write names the library schema explicitly, so the session must also cover tables
    // outside the connection's own database.
    QStringList writes{QStringLiteral("UPDATE programs SET P_CHECKED_OUT = 16 WHERE P_ID = 1"),
                       QStringLiteral("UPDATE %1.gagemaster SET CheckedOut = 15 WHERE gage_id = 1").arg(library)};
    // On the file back end, a write that begins with WITH is also tried.
    if (db.backend() == Backend::File)
        writes << QStringLiteral("WITH t AS (SELECT 1) DELETE FROM gages WHERE S_COUNTER = 10");
    {
        // The session lasts until the end of this scope, and all writes must fail while it holds.
        const ReadOnlySession readOnly(partPrograms);
        for (const QString& sql : std::as_const(writes)) {
            // Any DataError counts as a refusal; the test does not check its message.
            bool refused = false;
            try {
                partPrograms.run(sql);
            } catch (const DataError&) {
                refused = true;
            }
            QVERIFY2(refused, qPrintable(sql));
        }
        // Reading goes on as before, the library included.
        QCOMPARE(partPrograms.run(QStringLiteral("SELECT COUNT(*) FROM %1.gagemaster").arg(library)).next(), true);
    }
    // Each value is checked through db.scalar rather than the tested connection. The values are
    // unchanged: P_CHECKED_OUT still 0, seven gages, CheckedOut still 0.
    QCOMPARE(db.scalar(TestDatabases::Database::PartPrograms,
                       QStringLiteral("SELECT P_CHECKED_OUT FROM programs WHERE P_ID = 1")).toInt(), 0);
    QCOMPARE(db.scalar(TestDatabases::Database::PartPrograms, QStringLiteral("SELECT COUNT(*) FROM gages")).toInt(), 7);
    QCOMPARE(db.scalar(TestDatabases::Database::GageLibrary,
                       QStringLiteral("SELECT CheckedOut FROM gagemaster WHERE gage_id = 1")).toInt(), 0);
    // Once the session ends the connection writes again.
    partPrograms.run(writes.first());
    QCOMPARE(db.scalar(TestDatabases::Database::PartPrograms,
                       QStringLiteral("SELECT P_CHECKED_OUT FROM programs WHERE P_ID = 1")).toInt(), 16);
}

QTEST_MAIN(tst_ReadOnly)
#include "tst_readonly.moc"
