#include "workflow/FindGageQuery.h"

#include <QTest>

using morvale::FindGageQuery;

class TestFindGageQuery : public QObject
{
    Q_OBJECT
private slots:
    void statement_data();
    void statement();
    void lookInItems();
};

void TestFindGageQuery::statement_data()
{
    QTest::addColumn<QString>("serial");
    QTest::addColumn<QString>("suffix");
    QTest::addColumn<int>("lookIn");
    QTest::addColumn<QString>("expected");

    const QString head = QStringLiteral("select * from programs where p_id in (select s_id from gages where ");
    QTest::newRow("serial, suffix, Machine")
        << "1234" << "A" << 2
        << "select * from programs where p_id in (select s_id from gages where (gagesn='1234') and (suffix='A'))"
           "and (P_CHECKED_OUT=1)";
    QTest::newRow("no suffix, nothing selected") << "1234" << "" << -1 << head + "(gagesn='1234'))";
    QTest::newRow("All is no condition") << "1234" << "" << 0 << head + "(gagesn='1234'))";
    QTest::newRow("No Kit") << "1234" << "" << 1 << head + "(gagesn='1234'))and (P_CHECKED_OUT=0)";
    QTest::newRow("Crib") << "1234" << "" << 3 << head + "(gagesn='1234'))and (P_CHECKED_OUT=16)";
    QTest::newRow("Machine Incomplete") << "1234" << "" << 4 << head + "(gagesn='1234'))and (P_CHECKED_OUT=10)";
    QTest::newRow("Crib Incomplete") << "1234" << "" << 5 << head + "(gagesn='1234'))and (P_CHECKED_OUT=17)";
    QTest::newRow("index beyond the list") << "1234" << "" << 6 << head + "(gagesn='1234'))";
    QTest::newRow("quotes doubled in both")
        << "12'A" << "x'" << 0 << head + "(gagesn='12''A') and (suffix='x'''))";
    QTest::newRow("suffix of blanks kept") << "7" << "  " << -1 << head + "(gagesn='7') and (suffix='  '))";
    QTest::newRow("serial not trimmed") << " 7 " << "" << -1 << head + "(gagesn=' 7 '))";
    QTest::newRow("backslash and percent as typed") << "a\\%_" << "" << -1 << head + "(gagesn='a\\%_'))";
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

QTEST_GUILESS_MAIN(TestFindGageQuery)
#include "tst_FindGageQuery.moc"
