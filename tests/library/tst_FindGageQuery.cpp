/*
 * Checks that FindGageQuery builds the right program-search SQL and that this SQL finds the right
 * programs on each back end. The statement rows compare generated text exactly: quoting, suffix
 * handling and the status condition picked by the look-in index. The search rows run that text
 * through a real connection and compare the sorted program ids. Each back end's fixture is built
 * lazily by fixture() and kept in m_fixtures for every later row, because the search rows only
 * read.
 */
#include "workflow/FindGageQuery.h"

#include "TestDatabases.h"
#include "data/DbConnection.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QTest>

#include <map>
#include <memory>

using morvale::FindGageQuery;
using morvale::test::TestDatabases;

class TestFindGageQuery : public QObject
{
    Q_OBJECT
private slots:
    void statement_data();
    void statement();
    void lookInItems();
    void search_data();
    void search();

private:
    // Returns the back end's shared fixture, creating it on first use and adding the look-alike
    // gage lines; null when creation or an insert fails.
    TestDatabases* fixture(const QString& backend);
    // Searches only read, so each back end's fixture is made once.
    std::map<QString, std::unique_ptr<TestDatabases>> m_fixtures;
};

void TestFindGageQuery::statement_data()
{
    QTest::addColumn<QString>("serial");
    QTest::addColumn<QString>("suffix");
    QTest::addColumn<int>("lookIn");
    QTest::addColumn<QString>("expected");

    // Shared prefix of every expected statement; the serial condition always follows it, and a
    // suffix condition and a P_CHECKED_OUT condition follow only when chosen.
    const QString head = QStringLiteral("select * from programs where p_id in (select s_id from gages where ");
    QTest::newRow("serial, suffix, Machine")
        << "1234" << "A" << 2
        << "select * from programs where p_id in (select s_id from gages where (gagesn='1234') and (suffix='A'))"
           "and (P_CHECKED_OUT=1)";
    // A look-in index of -1, 0 or 6 adds no status condition. Indexes 1 to 5 add P_CHECKED_OUT
    // equal to 0, 1, 16, 10 and 17, in the order of lookInItems().
    QTest::newRow("no suffix, nothing selected") << "1234" << "" << -1 << head + "(gagesn='1234'))";
    QTest::newRow("All is no condition") << "1234" << "" << 0 << head + "(gagesn='1234'))";
    QTest::newRow("No Kit") << "1234" << "" << 1 << head + "(gagesn='1234'))and (P_CHECKED_OUT=0)";
    QTest::newRow("Crib") << "1234" << "" << 3 << head + "(gagesn='1234'))and (P_CHECKED_OUT=16)";
    QTest::newRow("Machine Incomplete") << "1234" << "" << 4 << head + "(gagesn='1234'))and (P_CHECKED_OUT=10)";
    QTest::newRow("Crib Incomplete") << "1234" << "" << 5 << head + "(gagesn='1234'))and (P_CHECKED_OUT=17)";
    QTest::newRow("index beyond the list") << "1234" << "" << 6 << head + "(gagesn='1234'))";
    // Each single quote is doubled, so "12'A" becomes '12''A' and "x'" becomes 'x''', and the
    // literal cannot end early.
    QTest::newRow("quotes doubled in both")
        << "12'A" << "x'" << 0 << head + "(gagesn='12''A') and (suffix='x'''))";
    QTest::newRow("suffix of blanks kept") << "7" << "  " << -1 << head + "(gagesn='7') and (suffix='  '))";
    QTest::newRow("serial not trimmed") << " 7 " << "" << -1 << head + "(gagesn=' 7 '))";
    // Backslash, percent and underscore go into the literal unchanged. The search rows show that
    // the plain "=" comparison gives them no special meaning.
    QTest::newRow("backslash and percent as typed") << "a\\%_" << "" << -1 << head + "(gagesn='a\\%_'))";
    // With an empty serial no statement is built at all, even though a suffix and a look-in index
    // are given.
    QTest::newRow("empty serial: no search") << "" << "A" << 2 << QString();
}

void TestFindGageQuery::statement()
{
    QFETCH(QString, serial);
    QFETCH(QString, suffix);
    QFETCH(int, lookIn);
    QFETCH(QString, expected);
    QCOMPARE(FindGageQuery::statement(serial, suffix, lookIn), expected);
}

void TestFindGageQuery::lookInItems()
{
    QCOMPARE(FindGageQuery::lookInItems(),
             QStringList({"All", "No Kit", "Machine", "Crib", "Machine Incomplete", "Crib Incomplete"}));
}

// The statement run on each back end finds exactly the programs whose kits hold the serial. Besides the
// fixture's lines (program 1: SN-1, SN-2/A, SN-9; 2: SN-3, 12'A\B; 3: PERM-1, SN-42) there are look-alikes
// that a wildcard or an escaping backslash would wrongly match.
void TestFindGageQuery::search_data()
{
    morvale::test::addBackendColumn();
    QTest::addColumn<QString>("serial");
    QTest::addColumn<QString>("suffix");
    QTest::addColumn<int>("lookIn");
    QTest::addColumn<QList<int>>("programs");

    using morvale::test::newBackendRow;
    // Every case is repeated for each back end tag, so one back end's collation or escaping rules
    // cannot hide behind another's.
    for (const QString& b : morvale::test::backendTags()) {
        newBackendRow(b, "serial") << "SN-1" << "" << -1 << QList<int>{1};
        newBackendRow(b, "serial in other letter case") << "sn-1" << "" << -1 << QList<int>{1};
        newBackendRow(b, "any suffix without one") << "SN-2" << "" << -1 << QList<int>{1};
        newBackendRow(b, "exact suffix") << "SN-2" << "A" << -1 << QList<int>{1};
        newBackendRow(b, "other suffix") << "SN-2" << "B" << -1 << QList<int>{};
        // The server compares text without regard to trailing blanks (its collations pad with spaces), so
        // there the blanks also match the empty suffix of program 3's line.
        newBackendRow(b, "suffix of blanks")
            << "SN-42" << "  " << -1 << (b == QLatin1String("mysql") ? QList<int>{1, 3} : QList<int>{1});
        newBackendRow(b, "quote and backslash") << "12'A\\B" << "" << -1 << QList<int>{2};
        // Program 1's added "50%" line matches. Program 3's "50x" does not, which it would if %
        // were a wildcard.
        newBackendRow(b, "percent is no wildcard") << "50%" << "" << -1 << QList<int>{1};
        // "5_x" would match program 3's "5ax" if the underscore were a wildcard, so finding
        // nothing shows it is literal.
        newBackendRow(b, "underscore is no wildcard") << "5_x" << "" << -1 << QList<int>{};
        // With the quote doubled, the whole text is compared as one serial and matches nothing.
        newBackendRow(b, "text that tries to end the literal") << "x') or ('1'='1" << "" << -1 << QList<int>{};
        newBackendRow(b, "No Kit") << "SN-1" << "" << 1 << QList<int>{1};
        newBackendRow(b, "Machine, none") << "SN-1" << "" << 2 << QList<int>{};
        newBackendRow(b, "Machine") << "SN-3" << "" << 2 << QList<int>{2};
        newBackendRow(b, "Crib") << "PERM-1" << "" << 3 << QList<int>{3};
        // Program 3 matches through the fixture's own SN-42 line and program 1 through the added
        // SN-42 line with a blank suffix.
        newBackendRow(b, "All") << "SN-42" << "" << 0 << QList<int>{1, 3};
        newBackendRow(b, "nothing selected") << "SN-42" << "" << -1 << QList<int>{1, 3};
    }
}

void TestFindGageQuery::search()
{
    QFETCH(QString, backend);
    QFETCH(QString, serial);
    QFETCH(QString, suffix);
    QFETCH(int, lookIn);
    QFETCH(QList<int>, programs);

    TestDatabases* db = fixture(backend);
    QVERIFY(db);
    const auto connection = db->connect(TestDatabases::Database::PartPrograms, QStringLiteral("findgage"));
    QSqlQuery query(connection->database());
    // The error text of a failed exec goes into the failure message, so a back end that rejects
    // the syntax shows why.
    QVERIFY2(query.exec(FindGageQuery::statement(serial, suffix, lookIn)), qPrintable(query.lastError().text()));
    QList<int> found;
    while (query.next())
        found << query.value(QStringLiteral("P_ID")).toInt();
    // Sorting makes the comparison independent of the order the back end returns rows in.
    std::sort(found.begin(), found.end());
    QCOMPARE(found, programs);
}

TestDatabases* TestFindGageQuery::fixture(const QString& backend)
{
    // operator[] inserts an empty pointer on first use. After a failure the slot stays empty, so
    // the next row for that back end tries to create the fixture again.
    auto& slot = m_fixtures[backend];
    if (slot)
        return slot.get();
    auto db = std::make_unique<TestDatabases>();
    if (!db->create(backend)) {
        qWarning("%s", qPrintable(db->errorText()));
        return nullptr;
    }
    const auto kits = TestDatabases::Database::PartPrograms;
    // T_LINK and CheckedOut are 0 in every added line. Only the serial, suffix and owning program
    // (S_ID) vary.
    const QString insert = QStringLiteral(
        "insert into gages (S_COUNTER, S_ID, S_NUMBER, T_LINK, GageSN, Suffix, CheckedOut) values (?, ?, ?, 0, ?, ?, 0)");
    const bool filled = db->exec(kits, insert, {40, 3, QStringLiteral("3"), QStringLiteral("12'AB"), QString()})
                        && db->exec(kits, insert, {41, 1, QStringLiteral("4"), QStringLiteral("50%"), QString()})
                        && db->exec(kits, insert, {42, 3, QStringLiteral("4"), QStringLiteral("50x"), QString()})
                        && db->exec(kits, insert, {43, 3, QStringLiteral("5"), QStringLiteral("5ax"), QString()})
                        && db->exec(kits, insert, {44, 1, QStringLiteral("5"), QStringLiteral("SN-42"), QStringLiteral("  ")});
    if (!filled)
        return nullptr;
    slot = std::move(db);
    return slot.get();
}

QTEST_GUILESS_MAIN(TestFindGageQuery)
#include "tst_FindGageQuery.moc"
