// A report run over data of its own: groups and their totals across page breaks, text that grows and goes
// on over pages, scripts, failures that leave nothing half-printed, and report datasets that follow a master.
#include "ConnectedStore.h"
#include "ReportFixture.h"
#include "TestDatabases.h"
#include "data/DataStore.h"
#include "data/Dataset.h"
#include "reports/BandReportEngine.h"
#include "reports/ReportError.h"
#include "reports/ReportFile.h"
#include "reports/ReportJob.h"
#include "reports/ReportPreview.h"

#include <QApplication>
#include <QTest>

using namespace morvale;
using namespace morvale::test;

namespace {

// Six rows on three machines; the query works on both back ends and writes nothing.
const QString kRowsSql = QStringLiteral(
    "select * from (select 1 as n, 'M1' as Machine, 'A-1' as Serial, 3 as Qty union all "
    "select 2, 'M1', 'A-2', 5 union all select 3, 'M1', 'B-1', 1 union all select 4, 'M2', 'C-1', 10 union all "
    "select 5, 'M3', 'D-1', 2 union all select 6, 'M3', 'D-2', 4) t order by n");

ReportDataset query(const QString& name, const QString& sql)
{
    ReportDataset d;
    d.name = name;
    d.kind = ReportDataset::Kind::Query;
    d.sql = sql;
    return d;
}

ReportElement expressionElement(const QString& expression, const QRectF& rect)
{
    ReportElement e;
    e.kind = ReportElement::Kind::Expression;
    e.expression = expression;
    e.rect = rect;
    return e;
}

// The rows report: groups by machine (and by serial family when asked), totals in headers, footers and
// the summary, a page number in every page footer.
ReportDefinition groupReport(double detailHeight, bool twoLevels, bool newPage)
{
    ReportDefinition r;
    r.datasets << query(QStringLiteral("Rows"), kRowsSql);
    r.dataset = QStringLiteral("Rows");
    r.addBand(ReportBand::Kind::Title, 10).elements << textElement(QStringLiteral("Groups"), QRectF(0, 0, 50, 6));
    ReportBand& detail = r.addBand(ReportBand::Kind::Detail, detailHeight);
    detail.elements << fieldElement(QStringLiteral("Serial"), QRectF(0, 0, 30, 5))
                    << expressionElement(QStringLiteral("'#' + STR(LINENUMBER)"), QRectF(40, 0, 20, 5));
    r.addBand(ReportBand::Kind::Summary, 8).elements
        << textElement(QStringLiteral("all {COUNT} {SUM(Qty)} {FORMATNUMBER(AVG(Qty), '0.00')}"), QRectF(0, 0, 100, 5));
    r.addBand(ReportBand::Kind::PageFooter, 8).elements << textElement(QStringLiteral("page {PAGENUMBER}"),
                                                                       QRectF(0, 1, 40, 5));
    const int machine = r.addGroup(QStringLiteral("Machine"));
    r.bands[machine].newPage = newPage;
    r.bands[machine].elements << textElement(QStringLiteral("Machine {Machine}: {COUNT} rows, {SUM(Qty)} pieces"),
                                             QRectF(0, 0, 100, 5));
    r.bands[r.groupFooterIndex(0)].elements
        << textElement(QStringLiteral("{Machine} count {COUNT} sum {SUM(Qty)} min {MIN(Qty)} max {MAX(Qty)} avg {AVG(Qty)}"),
                       QRectF(0, 0, 150, 5));
    if (twoLevels) {
        const int family = r.addGroup(QStringLiteral("LEFT(Serial, 1)"));
        r.bands[family].elements << textElement(QStringLiteral("family {LEFT(Serial, 1)} ({COUNT})"),
                                                QRectF(5, 0, 60, 5));
        r.bands[r.groupFooterIndex(1)].elements << textElement(QStringLiteral("family sum {SUM(Qty)}"),
                                                               QRectF(5, 0, 60, 5));
    }
    return r;
}

} // namespace

class tst_ReportEngine : public QObject
{
    Q_OBJECT
private slots:
    void cleanup();

    void groupsAndTotals_data();
    void groupsAndTotals();
    void grownTextSplits_data();
    void grownTextSplits();
    void failuresPrintNothing_data();
    void failuresPrintNothing();
    void scriptsHideAndChange();
    void reportDatasetsFollowTheirMaster_data();
    void reportDatasetsFollowTheirMaster();
    void otherBackendNamesReachTheSameData();
    void libraryTableThroughThePartProgramConnection_data() { addBackendRows(); }
    void libraryTableThroughThePartProgramConnection();

private:
    // False, with the reason on the test log, when the fixture's databases cannot be made or connected.
    [[nodiscard]] bool open(const QString& backend = QStringLiteral("file"));
    QList<ReportPageContent> run(const ReportDefinition& report);
    QStringList texts(const QList<ReportPageContent>& pages) const;

    ReportDefinition m_report;
    std::unique_ptr<ConnectedStore> m_fixture;
};

// Replaces any earlier fixture with a new ConnectedStore, so each test that calls open() works on
// a store of its own until cleanup() drops it.
bool tst_ReportEngine::open(const QString& backend)
{
    m_fixture = std::make_unique<ConnectedStore>();
    if (m_fixture->open(backend))
        return true;
    // The error text goes through "%s", so any percent sign in it is printed as it stands and is
    // not read as a format.
    qWarning("%s", qPrintable(m_fixture->errorText()));
    return false;
}

void tst_ReportEngine::cleanup()
{
    // Deletes every ReportPreview left as a top-level window, such as those
    // BandReportEngine::preview opens in failuresPrintNothing, and then releases the fixture.
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (qobject_cast<ReportPreview*>(w))
            delete w;
    }
    m_fixture.reset();
}

QList<ReportPageContent> tst_ReportEngine::run(const ReportDefinition& report)
{
    m_report = report;
    ReportJob job(&m_fixture->store, m_fixture->db.config(), m_fixture->db.userDataDir());
    // A fixed clock makes NOW, DATE and TIME print the same on every run.
    job.setNow(QDateTime(QDate(2024, 3, 1), QTime(8, 30)));
    // A limit of 300 ms stops the endless loop in failuresPrintNothing, whose expected message
    // reads "0.3 seconds".
    job.setScriptTimeLimit(std::chrono::milliseconds(300));
    return job.run(m_report);
}

// Every text printed, page by page, top to bottom as the report placed them; "--" between pages.
QStringList tst_ReportEngine::texts(const QList<ReportPageContent>& pages) const
{
    // Items with an empty text, such as Box frames, are skipped. "--" is added only before a page
    // that follows another, so a one-page report has no separator.
    QStringList all;
    for (const ReportPageContent& page : pages) {
        if (!all.isEmpty())
            all << QStringLiteral("--");
        for (const ReportItem& item : page.items) {
            if (!item.text.isEmpty())
                all << item.text;
        }
    }
    return all;
}

// Each row gives the detail band height, whether the serial-family level is added, whether each
// machine starts a page, and the exact texts expected.
void tst_ReportEngine::groupsAndTotals_data()
{
    QTest::addColumn<double>("detailHeight");
    QTest::addColumn<bool>("twoLevels");
    QTest::addColumn<bool>("newPage");
    QTest::addColumn<QStringList>("expected");
    // Footer totals of M1 come from Qty 3, 5 and 1: count 3, sum 9, min 1, max 5, avg 9/3 = 3. The
    // avg has no mask, so it prints as a whole number.
    const QString m1 = QStringLiteral("M1 count 3 sum 9 min 1 max 5 avg 3");
    const QString m2 = QStringLiteral("M2 count 1 sum 10 min 10 max 10 avg 10");
    const QString m3 = QStringLiteral("M3 count 2 sum 6 min 2 max 4 avg 3");
    // Detail rows of 6 mm leave the whole report, summary included, on one page. The only page
    // footer text is "page 1".
    QTest::newRow("one page") << 6.0 << false << false
                              << QStringList{"Groups", "Machine M1: 3 rows, 9 pieces", "A-1", "#1", "A-2", "#2", "B-1",
                                             "#3", m1, "Machine M2: 1 rows, 10 pieces", "C-1", "#4", m2,
                                             "Machine M3: 2 rows, 6 pieces", "D-1", "#5", "D-2", "#6", m3,
                                             "all 6 25 4.17", "page 1"};
    // A4, 10 mm margins: 277 mm less the footer's 8; rows of 100 mm put the first group over two pages. Its
    // header shows the whole group's totals on the first page, its footer the same on the second. The last
    // group's header keeps its first row: both go to the third page.
    QTest::newRow("group over a page break")
        << 100.0 << false << false
        << QStringList{"Groups", "Machine M1: 3 rows, 9 pieces", "A-1", "#1", "A-2", "#2", "page 1", "--", "B-1", "#3",
                       m1, "Machine M2: 1 rows, 10 pieces", "C-1", "#4", m2, "page 2", "--",
                       "Machine M3: 2 rows, 6 pieces", "D-1", "#5", "D-2", "#6", m3, "all 6 25 4.17", "page 3"};
    // The family key LEFT(Serial, 1) splits M1 into A (A-1, A-2: sum 3+5 = 8) and B (B-1: sum 1).
    // Each family header and footer sits inside its machine's header and footer.
    QTest::newRow("two levels") << 6.0 << true << false
                                << QStringList{"Groups", "Machine M1: 3 rows, 9 pieces", "family A (2)", "A-1", "#1",
                                               "A-2", "#2", "family sum 8", "family B (1)", "B-1", "#3",
                                               "family sum 1", m1, "Machine M2: 1 rows, 10 pieces", "family C (1)",
                                               "C-1", "#4", "family sum 10", m2, "Machine M3: 2 rows, 6 pieces",
                                               "family D (2)", "D-1", "#5", "D-2", "#6", "family sum 6", m3,
                                               "all 6 25 4.17", "page 1"};
    // With newPage on the machine header, M2 and M3 each begin a page, while M1 follows the title
    // on page 1. The summary follows M3 on page 3.
    QTest::newRow("each machine on a new page")
        << 6.0 << false << true
        << QStringList{"Groups", "Machine M1: 3 rows, 9 pieces", "A-1", "#1", "A-2", "#2", "B-1", "#3", m1, "page 1",
                       "--", "Machine M2: 1 rows, 10 pieces", "C-1", "#4", m2, "page 2", "--",
                       "Machine M3: 2 rows, 6 pieces", "D-1", "#5", "D-2", "#6", m3, "all 6 25 4.17", "page 3"};
}

// Compares the printed texts and then checks where body items were placed.
void tst_ReportEngine::groupsAndTotals()
{
    QFETCH(double, detailHeight);
    QFETCH(bool, twoLevels);
    QFETCH(bool, newPage);
    QFETCH(QStringList, expected);
    QVERIFY(open());
    const QList<ReportPageContent> pages = run(groupReport(detailHeight, twoLevels, newPage));
    QCOMPARE(texts(pages), expected);
    // Nothing of the body reaches into the page footer.
    for (const ReportPageContent& page : pages) {
        for (const ReportItem& item : page.items) {
            // 287 is the A4 height of 297 mm less the 10 mm bottom margin; less the 8 mm page
            // footer, body items must end by 279 mm. 1e-6 absorbs floating-point rounding.
            if (m_report.bands[item.band].kind != ReportBand::Kind::PageFooter)
                QVERIFY2(item.rect.bottom() <= 287.0 - 8 + 1e-6, qPrintable(item.text));
        }
    }
}

// Each row gives the number of words in the growing text, the title band height, the page count
// expected and the page the "below" element must print on.
void tst_ReportEngine::grownTextSplits_data()
{
    QTest::addColumn<int>("words");
    QTest::addColumn<double>("titleHeight");
    QTest::addColumn<int>("pages");
    QTest::addColumn<int>("belowOnPage"); // the page the element under the text prints on
    // Forty words fit in the 40 mm wide box on the first page, so the band grows but stays on one
    // page.
    QTest::newRow("grows on its page") << 40 << 10.0 << 1 << 1;
    // A 200 mm title leaves too little room for the grown band, so the band starts on page 2. Page
    // 1 then holds only the title and footer.
    QTest::newRow("moves whole to the next page") << 60 << 200.0 << 2 << 2;
    // Three hundred words need more than one page of lines, so the band is split over three pages.
    QTest::newRow("longer than a page") << 300 << 10.0 << 3 << 3;
}

void tst_ReportEngine::grownTextSplits()
{
    QFETCH(int, words);
    QFETCH(double, titleHeight);
    QFETCH(int, pages);
    QFETCH(int, belowOnPage);
    QVERIFY(open());
    // Numbered words make every word distinct, so the join check at the end notices a word that is
    // lost, repeated or out of order.
    QStringList wordList;
    for (int i = 1; i <= words; ++i)
        wordList << QStringLiteral("word%1").arg(i);
    const QString text = wordList.join(QLatin1Char(' '));

    ReportDefinition r;
    r.addBand(ReportBand::Kind::Title, titleHeight).elements << textElement(QStringLiteral("Title"), QRectF(0, 0, 50, 5));
    ReportBand& detail = r.addBand(ReportBand::Kind::Detail, 20);
    // The text box starts at 2 mm and is 5 mm high. "below" starts at 10 mm, under it, so it must
    // be pushed down as the text grows.
    detail.elements << textElement(text, QRectF(10, 2, 40, 5)) << textElement(QStringLiteral("below"), QRectF(10, 10, 40, 5));
    ReportElement frame;
    frame.kind = ReportElement::Kind::Box;
    // The frame covers the whole 190 × 20 mm band and is expected to stretch with it.
    frame.rect = QRectF(0, 0, 190, 20);
    detail.elements << frame;
    r.addBand(ReportBand::Kind::PageFooter, 10).elements << textElement(QStringLiteral("foot"), QRectF(0, 2, 40, 5));
    const QList<ReportPageContent> result = run(r);

    QCOMPARE(result.size(), pages);
    QStringList printed;
    int belowPage = -1;
    double lastLineBottom = 0;
    // firstBandPage is the first page holding the detail band. It is 2 only when the title is
    // taller than 100 mm, which is the 200 mm row.
    const int firstBandPage = titleHeight > 100 ? 2 : 1;
    for (int p = 0; p < result.size(); ++p) {
        bool framed = false;
        for (const ReportItem& item : result[p].items) {
            const ReportElement& e = r.bands[item.band].elements[item.element];
            if (e.kind == ReportElement::Kind::Box) {
                // The frame grows with the band and is open where a page cuts it.
                framed = true;
                // The top edge is open on every page after the one where the band starts. The
                // bottom edge is open on every page but the last.
                QCOMPARE(bool(item.openEdges & ReportItem::TopOpen), p + 1 > firstBandPage);
                QCOMPARE(bool(item.openEdges & ReportItem::BottomOpen), p + 1 < pages);
            }
            if (e.text == text) {
                printed << item.lines();
                // The end of the text's last line on this page: top + textOffset + lines ×
                // lineHeight. The value carries over to later pages until another piece of the
                // text is seen.
                lastLineBottom = item.rect.top() + item.textOffset + item.lines().size() * item.lineHeight;
                // 297 less the 10 mm bottom margin and the 10 mm page footer gives 277 mm, the
                // lowest point any line of the text may reach.
                QVERIFY(lastLineBottom <= 297.0 - 10 - 10 + 1e-6);
            }
            if (e.text == QLatin1String("below")) {
                belowPage = p + 1;
                // It moved down by as much as the text grew, so it starts below the text's last line.
                QVERIFY(item.rect.top() >= lastLineBottom - 1e-6);
            }
            if (e.text != QLatin1String("foot"))
                QVERIFY(item.rect.bottom() <= 297.0 - 10 - 10 + 1e-6);
        }
        // Every page from firstBandPage on holds a piece of the frame. A page with only the title
        // holds none.
        QCOMPARE(framed, p + 1 >= firstBandPage);
    }
    // Every word printed once, in order; no line was cut off.
    QCOMPARE(printed.join(QLatin1Char(' ')).simplified(), text);
    QCOMPARE(belowPage, belowOnPage);
}

void tst_ReportEngine::failuresPrintNothing_data()
{
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QString>("bandScript");
    QTest::addColumn<QString>("elementScript");
    QTest::addColumn<QString>("condition");
    QTest::addColumn<int>("reason");
    QTest::addColumn<QStringList>("message");
    // Reasons are stored as int because QTest data columns hold them that way, and compared the
    // same way in the test.
    const int data = int(ReportError::Reason::Data);
    const int report = int(ReportError::Reason::Report);
    const int script = int(ReportError::Reason::Script);
    // Both the dataset name in quotes and the refused table name must appear in the message.
    QTest::newRow("query the database refuses") << "select * from no_such_table" << "" << "" << "" << data
                                                << QStringList{"\"Rows\"", "no_such_table"};
    // A DELETE is refused with the Report reason, not Data. The gages count checked later shows
    // that nothing was deleted.
    QTest::newRow("query that writes") << "delete from gages" << "" << "" << "" << report
                                       << QStringList{"\"Rows\"", "can only read", "not DELETE"};
    QTest::newRow("script that cannot be read") << kRowsSql << "band.visible = (;" << "" << "" << script
                                                << QStringList{"The script of the detail band, line 1", "SyntaxError"};
    // The error is thrown on the script's second line. It quotes the first row's Serial, A-1, so
    // the run stopped at the first row.
    QTest::newRow("script that throws on its line 2")
        << kRowsSql << "" << "var a = 1;\nthrow new Error('bad gage ' + report.field('Serial'));" << "" << script
        << QStringList{"The script of the field Serial in the detail band, line 2", "bad gage A-1"};
    // The loop never ends by itself, so only the time limit set in run() can stop it.
    QTest::newRow("script that never ends") << kRowsSql << "while (true) {}" << "" << "" << script
                                            << QStringList{"The script of the detail band ran longer than 0.3 seconds"};
    // The script environment has no XMLHttpRequest, so the script fails with a ReferenceError.
    QTest::newRow("script that asks for the network")
        << kRowsSql << "" << "var r = new XMLHttpRequest();" << "" << script
        << QStringList{"ReferenceError: XMLHttpRequest is not defined"};
    // A print condition is read as an expression, so "Qty >" fails with the parser's "ends too
    // early" message.
    QTest::newRow("expression that cannot be read") << kRowsSql << "" << "" << "Qty >" << report
                                                    << QStringList{"the print condition of the detail band", "Qty >",
                                                                   "ends too early"};
}

void tst_ReportEngine::failuresPrintNothing()
{
    QFETCH(QString, sql);
    QFETCH(QString, bandScript);
    QFETCH(QString, elementScript);
    QFETCH(QString, condition);
    QFETCH(int, reason);
    QFETCH(QStringList, message);
    QVERIFY(open());
    ReportDefinition r;
    r.datasets << query(QStringLiteral("Rows"), sql);
    r.dataset = QStringLiteral("Rows");
    ReportBand& detail = r.addBand(ReportBand::Kind::Detail, 6);
    detail.script = bandScript;
    detail.printCondition = condition;
    detail.elements << fieldElement(QStringLiteral("Serial"), QRectF(0, 0, 30, 5));
    detail.elements.last().script = elementScript;
    // The run must throw. Reaching QFAIL means the broken report printed.
    try {
        run(r);
        QFAIL("the report ran");
    } catch (const ReportError& error) {
        QCOMPARE(int(error.reason()), reason);
        // Every expected piece must appear in the message. On a failure the whole message is
        // shown.
        for (const QString& part : std::as_const(message))
            QVERIFY2(error.message().contains(part), qPrintable(error.message()));
    }

    // The preview says the same and opens no window; nothing was written to the databases.
    QVERIFY(ReportFile::save(m_fixture->db.userDataDir() + QStringLiteral("Broken.qr2"), r, false, nullptr));
    QWidget owner;
    // The engine gets a stack widget as owner, so anything it parents to owner goes away when the
    // test ends.
    BandReportEngine engine(&m_fixture->store, m_fixture->db.config(), m_fixture->db.userDataDir(), &owner);
    QVERIFY_THROWS_EXCEPTION(ReportError, engine.preview(QStringLiteral("Broken.qr2")));
    // After the exception, no preview window was left open.
    QVERIFY(engine.openPreviews().isEmpty());
    // The count of 7 gages is unchanged after the run that tried "delete from gages".
    QCOMPARE(m_fixture->db.scalar(TestDatabases::Database::PartPrograms, QStringLiteral("select count(*) from gages"))
                 .toInt(),
             7);
    // The program goes on: the same engine previews a report that works.
    r.datasets[0].sql = kRowsSql;
    r.bands[0].script.clear();
    r.bands[0].printCondition.clear();
    r.bands[0].elements[0].script.clear();
    QVERIFY(ReportFile::save(m_fixture->db.userDataDir() + QStringLiteral("Broken.qr2"), r, false, nullptr));
    // The same engine instance that threw before now previews the repaired file.
    QVERIFY(engine.preview(QStringLiteral("Broken.qr2")));
}

void tst_ReportEngine::scriptsHideAndChange()
{
    QVERIFY(open());
    ReportDefinition r;
    r.datasets << query(QStringLiteral("Rows"), kRowsSql);
    r.dataset = QStringLiteral("Rows");
    // The report script defines big() and marked. The band and element scripts below use them, so
    // all scripts of one run share these names.
    r.script = QStringLiteral("function big(q) { return q > 2; }\nvar marked = 'M2';");
    ReportBand& detail = r.addBand(ReportBand::Kind::Detail, 6);
    // Rows with Qty of 2 or less are hidden: B-1 (1) and D-1 (2). That leaves A-1, A-2, C-1 and
    // D-2.
    detail.script = QStringLiteral("band.visible = big(report.field('Rows.Qty'));");
    detail.elements << fieldElement(QStringLiteral("Serial"), QRectF(0, 0, 30, 5));
    // Only C-1 is on machine M2. It alone gets the "!" and a style; the other items keep style as
    // nullptr.
    detail.elements.last().script = QStringLiteral(
        "if (report.field('Machine') == marked) {\n"
        "  element.text = element.text + '!'; element.color = 'red'; element.font.bold = true;\n"
        "}");
    // What a script can reach beyond the report: nothing.
    detail.elements << expressionElement(QStringLiteral("'sandbox'"), QRectF(40, 0, 150, 5));
    // typeof gives "undefined" for each name the script environment does not offer. All five must
    // be missing.
    detail.elements.last().script = QStringLiteral(
        "element.text = [typeof XMLHttpRequest, typeof require, typeof Qt, typeof console, typeof process].join(' ');");
    const QList<ReportPageContent> pages = run(r);
    QStringList serials;
    // The four visible rows all fit on page 0. Element 0 is the Serial field, and every other item
    // is the sandbox expression.
    for (const ReportItem& item : pages[0].items) {
        if (item.element == 0) {
            serials << item.text;
            QCOMPARE(item.style != nullptr, item.text == QLatin1String("C-1!"));
            if (item.style) {
                QCOMPARE(item.style->color, QColor(Qt::red));
                QVERIFY(item.style->bold);
            }
        } else {
            QCOMPARE(item.text, QStringLiteral("undefined undefined undefined undefined undefined"));
        }
    }
    QCOMPARE(serials, (QStringList{"A-1", "A-2", "C-1!", "D-2"}));
}

void tst_ReportEngine::reportDatasetsFollowTheirMaster_data()
{
    QTest::addColumn<QString>("backend");
    QTest::addColumn<QString>("master");  // the report's detail: its own query, or the main window's programs
    QTest::addColumn<bool>("table");      // the lines: a table following the master, or a query read once
    QTest::addColumn<QStringList>("expected");
    // Every case is added once for each back end tag.
    for (const QString& b : backendTags()) {
        // Lines are matched from the master's P_ID to each gage's S_ID. 999-999 has no lines, so
        // it prints with no "lines" footer.
        newBackendRow(b, "table under a query") << "Programs" << true
            << QStringList{"050-100", "PERM-1", "SN-42", "2 lines", "100-200", "SN-1", "SN-2", "SN-9", "3 lines",
                           "100-300", "SN-3", "12'A\\B", "2 lines", "999-999"};
        // Read as a query ordered by GageSN, "12'A\\B" sorts before "SN-3", since '1' comes before
        // 'S'.
        newBackendRow(b, "query under a query") << "Programs" << false
            << QStringList{"050-100", "PERM-1", "SN-42", "2 lines", "100-200", "SN-1", "SN-2", "SN-9", "3 lines",
                           "100-300", "12'A\\B", "SN-3", "2 lines", "999-999"};
        // The main window's programs list is the master here. The expected texts end at 100-300,
        // without 999-999.
        newBackendRow(b, "table under the main window's programs") << "ProgQuery" << true
            << QStringList{"050-100", "PERM-1", "SN-42", "2 lines", "100-200", "SN-1", "SN-2", "SN-9", "3 lines",
                           "100-300", "SN-3", "12'A\\B", "2 lines"};
    }
}

void tst_ReportEngine::reportDatasetsFollowTheirMaster()
{
    QFETCH(QString, backend);
    QFETCH(QString, master);
    QFETCH(bool, table);
    QFETCH(QStringList, expected);
    QVERIFY(open(backend));
    // Selects the program with P_ID 2 in the store's programs dataset. The end of the test checks
    // that the run leaves that selection as it was.
    QVERIFY(m_fixture->store.programs()->locate(QStringLiteral("P_ID"), 2));

    ReportDefinition r;
    // P_ID is the master field the Lines dataset is matched on.
    r.datasets << query(QStringLiteral("Programs"),
                        QStringLiteral("select P_ID, P_PART_NUMBER from programs order by P_PART_NUMBER;"));
    ReportDataset lines;
    lines.name = QStringLiteral("Lines");
    lines.master = master;
    lines.masterField = QStringLiteral("P_ID");
    lines.detailField = QStringLiteral("S_ID");
    if (table) {
        lines.kind = ReportDataset::Kind::Table;
        lines.table = QStringLiteral("Gages"); // any letter case
    } else {
        lines.kind = ReportDataset::Kind::Query;
        lines.sql = QStringLiteral("select S_ID, GageSN from gages order by GageSN");
    }
    r.datasets << lines;
    // With "ProgQuery", the master is not among r.datasets. The name is resolved by the engine to
    // the store's own programs dataset.
    r.dataset = master;
    r.addBand(ReportBand::Kind::Detail, 6).elements << fieldElement(master + QStringLiteral(".P_PART_NUMBER"),
                                                                    QRectF(0, 0, 30, 5));
    // addSubDetail returns the index of the band that prints one line per record of Lines for each
    // master record.
    const int sub = r.addSubDetail(QStringLiteral("Lines"));
    r.bands[sub].elements << fieldElement(QStringLiteral("GageSN"), QRectF(10, 0, 30, 5));
    ReportBand footer;
    footer.kind = ReportBand::Kind::SubDetailFooter;
    footer.height = 6;
    footer.elements << textElement(QStringLiteral("{COUNT} lines"), QRectF(10, 0, 30, 5));
    // The sub-detail footer is inserted right after its band. checkBandOrder must accept that
    // order before the run.
    r.bands.insert(sub + 1, footer);
    QVERIFY(r.checkBandOrder(nullptr));

    QCOMPARE(texts(run(r)), expected);
    // The main window's programs are back on the program that was selected.
    QCOMPARE(m_fixture->store.programs()->asInteger(QStringLiteral("P_ID")), 2);
    // The store's kit lines still hold 2 records after the run.
    QCOMPARE(m_fixture->store.kitLines()->recordCount(), 2);
}

void tst_ReportEngine::otherBackendNamesReachTheSameData()
{
    QVERIFY(open());
    // Selects program P_ID 1. The kit report prints that program's kit, 100-200 with three gages.
    QVERIFY(m_fixture->store.programs()->locate(QStringLiteral("P_ID"), 1));
    // A report made on the server back end (GageTable, ProgQuery1) prints on database files too.
    const QStringList printed = texts(run(kitReport(QStringLiteral("GageTable"), QStringLiteral("ProgQuery1"))));
    QCOMPARE(printed, (QStringList{"Kit List", "100-200", "Serial", "Description", "SN-1", "Caliper 6in", "SN-2",
                                   "Micrometer 0-1", "SN-9", "Height gage", "End of kit", "1"}));
}

void tst_ReportEngine::libraryTableThroughThePartProgramConnection()
{
    QFETCH(QString, backend);
    QVERIFY(open(backend));
    ReportDefinition r;
    ReportDataset library;
    library.name = QStringLiteral("Library");
    library.kind = ReportDataset::Kind::Table;
    // The table name carries the prefix "gages.", and it must resolve on every back end in
    // addBackendRows.
    library.table = QStringLiteral("gages.GageMaster");
    r.datasets << library;
    r.dataset = library.name;
    r.addBand(ReportBand::Kind::Detail, 6).elements << fieldElement(QStringLiteral("GageSN"), QRectF(0, 0, 30, 5));
    QCOMPARE(texts(run(r)), (QStringList{"SN-1", "SN-2", "SN-2", "SN-3", "12'A\\B", "PERM-1", "SN-CAL", "SN-42"}));
}

QTEST_MAIN(tst_ReportEngine)
#include "tst_reportengine.moc"
