/*
 * Tests running band reports against a test database store. ReportRunner lays out pages from a
 * ReportDefinition, with rows from the store's datasets opened through ReportDataSources. The
 * tests check the texts, positions and pictures of the laid-out items, and how pages break.
 * ReportPainter paints those pages onto images and PDFs, and the tests check them pixel by pixel
 * or by counting PDF pages. Other tests drive the preview windows that BandReportEngine opens:
 * paging, printing, PDF export and the refusal of files it cannot load. init opens a fresh
 * ConnectedStore for each test, and cleanup deletes leftover previews before dropping it.
 */
#include "ConnectedStore.h"
#include "ReportFixture.h"
#include "TestDatabases.h"
#include "data/DataStore.h"
#include "reports/BandReportEngine.h"
#include "reports/ReportFile.h"
#include "reports/ReportDataSources.h"
#include "reports/ReportPainter.h"
#include "reports/ReportPictures.h"
#include "reports/ReportPreview.h"
#include "reports/ReportRunner.h"

#include <QApplication>
#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QMessageBox>
#include <QPainter>
#include <QPdfWriter>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <functional>

using namespace morvale;
using namespace morvale::test;

namespace {

// Counts the page objects in raw PDF bytes. The lookahead keeps "/Pages" (the page tree) and
// longer names from counting. Converting from Latin-1 maps each byte to one character, so binary
// streams cannot break the match. With no match at all the result is 0; otherwise a second
// globalMatch walks every match and counts it.
int pdfPageCount(const QByteArray& pdf)
{
    static const QRegularExpression page(QStringLiteral(R"(/Type\s*/Page(?![s\w]))"));
    return int(page.globalMatch(QString::fromLatin1(pdf)).hasNext() ? [&] {
        int n = 0;
        for (auto it = page.globalMatch(QString::fromLatin1(pdf)); it.hasNext(); it.next())
            ++n;
        return n;
    }() : 0);
}

// Collects the non-empty texts of a page in item order; pictures, boxes and lines carry no text
// and drop out.
QStringList texts(const ReportPageContent& page)
{
    QStringList all;
    for (const ReportItem& item : page.items) {
        if (!item.text.isEmpty())
            all << item.text;
    }
    return all;
}

// Maps a laid-out item back to the element it came from, through its band and element indices.
const ReportElement& elementOf(const ReportDefinition& report, const ReportItem& item)
{
    return report.bands.at(item.band).elements.at(item.element);
}

// The texts of one field on a page, top to bottom.
QStringList fieldTexts(const ReportDefinition& report, const ReportPageContent& page, const QString& field)
{
    QStringList found;
    for (const ReportItem& item : page.items) {
        // Matches on the element's field string exactly; elements without a field never match a
        // non-empty name.
        if (elementOf(report, item).field == field)
            found << item.text;
    }
    return found;
}

// Writes an 8x6 red BMP, creating its folders first. A failing QVERIFY returns from this helper
// only and marks the test failed.
void writeBitmap(const QString& path)
{
    QDir().mkpath(QFileInfo(path).path());
    QImage image(8, 6, QImage::Format_RGB32);
    image.fill(Qt::red);
    QVERIFY(image.save(path, "BMP"));
}

} // namespace

class tst_ReportRun : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void printsKitOfSelectedProgram();
    void breaksPagesAboveFooter_data();
    void breaksPagesAboveFooter();
    void printsPagesWithoutRows_data();
    void printsPagesWithoutRows();
    void detailPrintsOnceWithoutDataset();
    void picturesFromField_data();
    void picturesFromField();
    void pictureElementsOfKitLines();
    void paintsWhereLaidOut();

    void previewOpensMaximizedAndPrintsAllPages();
    void previewExportsPdf();
    void previewRefusesWhatItCannotLoad_data();
    void previewRefusesWhatItCannotLoad();
    void dataFieldsSorted();

private:
    QList<ReportPageContent> run(const ReportDefinition& report);
    void selectProgram(int id);
    // Kit.qr2 in the user data folder, 110 kit lines long, with program 1 selected.
    bool saveKitReportOfProgram1();

    // Created fresh in init and reset in cleanup, so no test sees another's database state.
    std::unique_ptr<ConnectedStore> m_fixture;
};

void tst_ReportRun::init()
{
    m_fixture = std::make_unique<ConnectedStore>();
    // A store that fails to open stops the test with the store's own error text.
    QVERIFY2(m_fixture->open(QStringLiteral("file")), qPrintable(m_fixture->errorText()));
}

void tst_ReportRun::cleanup()
{
    // Deletes preview windows still open as top-level widgets, so none lingers into the next test,
    // and does so before the store is reset.
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (qobject_cast<ReportPreview*>(w))
            delete w;
    }
    m_fixture.reset();
}

QList<ReportPageContent> tst_ReportRun::run(const ReportDefinition& report)
{
    // Main-window datasets are found by name in the store; the report's own datasets get the
    // store's two connections and are opened before the run. The runner also gets the config and
    // the user data folder, which picture names are resolved against.
    ReportDataSources sources([this](const QString& name) { return m_fixture->store.datasetByName(name); },
                              m_fixture->store.partProgramConnection(), m_fixture->store.gageLibraryConnection());
    sources.open(report.datasets);
    ReportRunner runner(report, sources, m_fixture->db.config(), m_fixture->db.userDataDir());
    return runner.run();
}

void tst_ReportRun::selectProgram(int id)
{
    // Moves the programs dataset to the row with that P_ID; the kit lines follow the selected
    // program.
    QVERIFY(m_fixture->store.programs()->locate(QStringLiteral("P_ID"), id));
}

bool tst_ReportRun::saveKitReportOfProgram1()
{
    // Saved with false as the third argument. If the save fails, the && skips the locate and the
    // result is false.
    return ReportFile::save(m_fixture->db.userDataDir() + QStringLiteral("Kit.qr2"),
                            kitReport(QStringLiteral("gagetable2"), QStringLiteral("ProgQuery"), 110), false, nullptr)
           && m_fixture->store.programs()->locate(QStringLiteral("P_ID"), 1);
}

void tst_ReportRun::printsKitOfSelectedProgram()
{
    ReportDefinition report = kitReport();
    // A field the dataset does not have prints empty rather than stopping the report.
    report.band(ReportBand::Kind::Detail)->elements << fieldElement(QStringLiteral("gagetable2.NoSuchField"),
                                                                    QRectF(150, 1, 20, 5));
    selectProgram(1);
    // Kit lines start on record 1, so the test can later check that the run puts them back there.
    m_fixture->store.kitLines()->setRecNo(1);

    QList<ReportPageContent> pages = run(report);
    QCOMPARE(pages.size(), 1);
    // Order of the texts: title, part number, column header, three detail rows of serial and
    // description, summary, page number.
    QCOMPARE(texts(pages[0]), (QStringList{"Kit List", "100-200", "Serial", "Description", "SN-1", "Caliper 6in",
                                           "SN-2", "Micrometer 0-1", "SN-9", "Height gage", "End of kit", "1"}));
    // Detail lines follow each other at the band's height, below the title and the column header.
    QList<double> tops;
    for (const ReportItem& item : std::as_const(pages[0].items)) {
        if (elementOf(report, item).field == QLatin1String("gagetable2.GageSN"))
            tops << item.rect.top();
    }
    // Top margin 10 + title 20 + column header 8 + row offset (0, 7, 14 for 7 mm rows) + the
    // element's y of 1 gives 39, 46 and 53 mm.
    QCOMPARE(tops, (QList<double>{10 + 20 + 8 + 1, 10 + 20 + 8 + 7 + 1, 10 + 20 + 8 + 14 + 1}));
    // The walk leaves both datasets where they were.
    QCOMPARE(m_fixture->store.kitLines()->recNo(), 1);
    QCOMPARE(m_fixture->store.programs()->asInteger(QStringLiteral("P_ID")), 1);

    // The kit lines follow the program selected when the report runs.
    selectProgram(2);
    pages = run(report);
    // Program 2 has two kit lines; the second serial, with its quote and backslash, prints as
    // stored.
    QCOMPARE(fieldTexts(report, pages[0], QStringLiteral("gagetable2.GageSN")), (QStringList{"SN-3", "12'A\\B"}));
    QCOMPARE(fieldTexts(report, pages[0], QStringLiteral("ProgQuery.P_PART_NUMBER")), QStringList{"100-300"});
}

void tst_ReportRun::breaksPagesAboveFooter_data()
{
    QTest::addColumn<double>("detailHeight");
    QTest::addColumn<QList<int>>("detailsPerPage");
    QTest::addColumn<int>("summaryPage");
    // A4 with 10 mm margins: 277 mm, of which title 20, column header 8 and page footer 10.
    QTest::newRow("all on one page") << 7.0 << QList<int>{3} << 1;
    // On page 1 the body has 277 - 20 - 8 - 10 = 239 mm: two rows of 110 mm fit and the third
    // moves to page 2, where the summary fits as well.
    QTest::newRow("two rows fit") << 110.0 << QList<int>{2, 1} << 2;
    // Each 239 mm row fills a page; page 3 has room for the summary under its row, since no title
    // takes space there.
    QTest::newRow("one row fills page one") << 239.0 << QList<int>{1, 1, 1} << 3;
    // Three rows of 79.5 mm use 238.5 of 239 mm, and the summary no longer fits, so it starts page
    // 2.
    QTest::newRow("summary on a page of its own") << 79.5 << QList<int>{3} << 2;
    // Taller than any page: each row still prints, one per page, and the run ends.
    QTest::newRow("band taller than the page") << 300.0 << QList<int>{1, 1, 1} << 4;
}

void tst_ReportRun::breaksPagesAboveFooter()
{
    QFETCH(double, detailHeight);
    QFETCH(QList<int>, detailsPerPage);
    QFETCH(int, summaryPage);
    selectProgram(1);
    const ReportDefinition report = kitReport(QStringLiteral("gagetable2"), QStringLiteral("ProgQuery"), detailHeight);
    const QList<ReportPageContent> pages = run(report);

    // The summary may need a page after the last detail row, so the page count is the larger of
    // the two.
    QCOMPARE(pages.size(), std::max<qsizetype>(detailsPerPage.size(), summaryPage));
    QStringList serials;
    for (int p = 0; p < pages.size(); ++p) {
        const QStringList pageTexts = texts(pages[p]);
        const QStringList onPage = fieldTexts(report, pages[p], QStringLiteral("gagetable2.GageSN"));
        // value(p) gives 0 past the list's end, so a page that holds only the summary must show no
        // detail row.
        QCOMPARE(onPage.size(), detailsPerPage.value(p));
        serials << onPage;
        QCOMPARE(pageTexts.contains(QStringLiteral("Kit List")), p == 0);
        QVERIFY(pageTexts.contains(QStringLiteral("Serial")));
        QCOMPARE(pageTexts.contains(QStringLiteral("End of kit")), p == summaryPage - 1);
        QCOMPARE(pageTexts.last(), QString::number(p + 1));
        // The page footer sits at the foot of the page; nothing of the body reaches into it unless it is
        // taller than a page.
        const ReportItem& number = pages[p].items.last();
        // Footer top: page height 297 - bottom margin 10 - footer height 10 + element y 2 = 279
        // mm.
        QCOMPARE(number.rect.top(), 297.0 - 10 - 10 + 2);
        // 277 mm is where the footer band starts. Bands shorter than a page must end above it; the
        // 1e-6 absorbs rounding in the summed heights.
        if (detailHeight < 250) {
            for (const ReportItem& item : pages[p].items) {
                if (&item != &number)
                    QVERIFY(item.rect.bottom() <= 277.0 + 1e-6);
            }
        }
    }
    QCOMPARE(serials, (QStringList{"SN-1", "SN-2", "SN-9"}));

    QBuffer pdf;
    pdf.open(QIODevice::WriteOnly);
    QPdfWriter writer(&pdf);
    // Renders the same pages into an in-memory PDF; its page count must equal the number of
    // laid-out pages.
    ReportPainter::render(report, pages, writer);
    pdf.close();
    QCOMPARE(pdfPageCount(pdf.data()), pages.size());
}

void tst_ReportRun::printsPagesWithoutRows_data()
{
    QTest::addColumn<QString>("kitDataset");
    QTest::addColumn<QString>("programDataset");
    QTest::addColumn<QString>("setup");
    QTest::newRow("unknown dataset") << "NoSuchTable" << "ProgQuery" << "";
    QTest::newRow("closed dataset") << "gagetable2" << "ProgQuery" << "close";
    QTest::newRow("filtered to nothing") << "GageChoiceTable" << "ProgQuery" << "filter";
}

void tst_ReportRun::printsPagesWithoutRows()
{
    QFETCH(QString, kitDataset);
    QFETCH(QString, programDataset);
    QFETCH(QString, setup);
    if (setup == QLatin1String("close")) {
        // Closes the kit lines dataset the report reads.
        m_fixture->store.kitLines()->close();
    } else if (setup == QLatin1String("filter")) {
        // The filter matches no row, and the check below makes sure the library really is empty
        // before the run.
        m_fixture->store.library()->setFilter(QStringLiteral("GageSN='NO SUCH'"));
        m_fixture->store.library()->setFiltered(true);
        QVERIFY(m_fixture->store.library()->isEmpty());
    }
    const QList<ReportPageContent> pages = run(kitReport(kitDataset, programDataset));
    QCOMPARE(pages.size(), 1);
    const QStringList pageTexts = texts(pages[0]);
    // Every row uses ProgQuery, and no program is selected here, so the part number is that of the
    // row the store starts on.
    const QString partNumber = programDataset == QLatin1String("ProgQuery") ? QStringLiteral("050-100") : QString();
    QStringList expected{"Kit List", "Serial", "Description", "End of kit", "1"};
    if (!partNumber.isEmpty())
        expected.insert(1, partNumber);
    // With no detail rows, the title, column header, summary and footer still print on one page.
    QCOMPARE(pageTexts, expected);
}

void tst_ReportRun::detailPrintsOnceWithoutDataset()
{
    // With no dataset name the detail band has no rows to walk, yet it must print once.
    ReportDefinition report = kitReport(QString());
    ReportBand* detail = report.band(ReportBand::Kind::Detail);
    // The dataset name is written in lower case, and the test expects it to find ProgQuery all the
    // same.
    detail->elements = {fieldElement(QStringLiteral("progquery.P_PART_DESCRIPTION"), QRectF(0, 0, 50, 5))};
    selectProgram(2);
    const QList<ReportPageContent> pages = run(report);
    QCOMPARE(pages.size(), 1);
    QCOMPARE(fieldTexts(report, pages[0], QStringLiteral("progquery.P_PART_DESCRIPTION")), QStringList{"Housing"});
}

void tst_ReportRun::picturesFromField_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<bool>("substitute");
    QTest::addColumn<QString>("expected"); // relative to the user data folder; empty: no picture

    QTest::newRow("bare name gets .BMP") << "pics/p1" << false << "pics/p1.BMP";
    QTest::newRow("extension kept") << "pics/p2.png" << false << "pics/p2.png";
    QTest::newRow("missing file") << "pics/none" << false << "";
    QTest::newRow("missing with extension") << "pics/none.png" << false << "";
    QTest::newRow("empty name") << "" << false << "";
    // Backslashes are read as folder separators.
    QTest::newRow("windows separators") << "pics\\p1" << false << "pics/p1.BMP";
    // A dot in a folder name is not taken as an extension, so ".BMP" is still added.
    QTest::newRow("dot only in the folder") << "pics.v2\\p3" << false << "pics.v2/p3.BMP";
    // The file on disk is p4.bmp; asking for p4 must find it despite the different letter case.
    QTest::newRow("other letter case on disk") << "pics/p4" << false << "pics/p4.bmp";
    // "G:\Gages\p1" starts with the substitution source "g:\gages" (in other letter case), which
    // is replaced by the pics folder, giving pics/p1.BMP.
    QTest::newRow("substituted drive") << "G:\\Gages\\p1" << true << "pics/p1.BMP";
    QTest::newRow("substitution off") << "G:\\Gages\\p1" << false << "";
    QTest::newRow("substituted, missing") << "G:\\Gages\\none" << true << "";
}

void tst_ReportRun::picturesFromField()
{
    QFETCH(QString, stored);
    QFETCH(bool, substitute);
    QFETCH(QString, expected);
    const QString dir = m_fixture->db.userDataDir();
    for (const QString& name : {QStringLiteral("pics/p1.BMP"), QStringLiteral("pics/p2.png"),
                                QStringLiteral("pics.v2/p3.BMP"), QStringLiteral("pics/p4.bmp")})
        writeBitmap(dir + name);
    AppConfig config = m_fixture->db.config();
    config.SubstitutePaths = substitute;
    // Only entry 1 of the substitution lists is set.
    config.SubstitutePathFrom[1] = QStringLiteral("g:\\gages");
    config.SubstitutePathTo[1] = dir + QStringLiteral("pics");
    // The expected result is either an empty string or the absolute path of the file.
    QCOMPARE(ReportPictures::fromField(stored, dir, config),
             expected.isEmpty() ? QString() : QFileInfo(dir + expected).absoluteFilePath());
}

void tst_ReportRun::pictureElementsOfKitLines()
{
    const QString dir = m_fixture->db.userDataDir();
    writeBitmap(dir + QStringLiteral("pictures/sn1.BMP"));
    QDir().mkpath(dir + QStringLiteral("pictures"));
    // A .png file whose content is text, not an image.
    QFile broken(dir + QStringLiteral("pictures/broken.png"));
    QVERIFY(broken.open(QIODevice::WriteOnly));
    broken.write("not a png at all");
    broken.close();
    QVERIFY(m_fixture->db.exec(TestDatabases::Database::PartPrograms,
                       QStringLiteral("UPDATE gages SET PictureLink = ? WHERE S_COUNTER = ?"), {"pictures/sn1", 10}));
    QVERIFY(m_fixture->db.exec(TestDatabases::Database::PartPrograms,
                       QStringLiteral("UPDATE gages SET PictureLink = ? WHERE S_COUNTER = ?"),
                       {"pictures/broken.png", 12}));
    // Re-reads the kit lines so they see the links just written to the database.
    m_fixture->store.kitLines()->refresh();
    selectProgram(1);

    ReportDefinition report = kitReport();
    ReportElement picture;
    picture.kind = ReportElement::Kind::Picture;
    picture.field = QStringLiteral("gagetable2.PictureLink");
    picture.rect = QRectF(150, 0, 10, 6);
    report.band(ReportBand::Kind::Detail)->elements << picture;

    const QList<ReportPageContent> pages = run(report);
    QList<bool> shown;
    for (const ReportItem& item : pages[0].items) {
        if (elementOf(report, item).kind == ReportElement::Kind::Picture) {
            shown << !item.picture.isNull();
            // A picture file is named only when its image loaded, so the damaged file leaves both
            // empty.
            QCOMPARE(item.pictureFile.isEmpty(), item.picture.isNull());
        }
    }
    // SN-1 has its picture; SN-2 names none; SN-9's file is damaged and leaves its place empty.
    QCOMPARE(shown, (QList<bool>{true, false, false}));

    QImage page(210 * 4, 297 * 4, QImage::Format_RGB32);
    page.fill(Qt::white);
    QPainter painter(&page);
    ReportPainter::paintPage(painter, report, pages[0], 4.0);
    painter.end();
    // The bitmap (red) is drawn in the first detail line, kept in proportion inside its place.
    const QPoint centre((10 + 150 + 5) * 4, (10 + 20 + 8 + 3) * 4);
    QCOMPARE(page.pixelColor(centre), QColor(Qt::red));
}

void tst_ReportRun::paintsWhereLaidOut()
{
    ReportDefinition report;
    // A report with no dataset and one 50 mm detail band, which prints once.
    ReportBand& detail = report.addBand(ReportBand::Kind::Detail, 50);
    ReportElement box;
    box.kind = ReportElement::Kind::Box;
    box.lineWidth = 0.5;
    box.rect = QRectF(20, 10, 40, 20);
    detail.elements << box << textElement(QStringLiteral("WWWW"), QRectF(100, 10, 40, 10))
                    << textElement(QStringLiteral("WW"), QRectF(100, 30, 60, 10));
    detail.elements.last().alignment = Qt::AlignRight;
    const QList<ReportPageContent> pages = run(report);

    // Pixels per mm at 300 dpi. Setting dots per metre on the image makes fonts scale to the same
    // resolution as the geometry.
    constexpr double dpmm = 300 / 25.4;
    QImage image(int(210 * dpmm), int(297 * dpmm), QImage::Format_RGB32);
    image.setDotsPerMeterX(int(dpmm * 1000));
    image.setDotsPerMeterY(int(dpmm * 1000));
    image.fill(Qt::white);
    QPainter painter(&image);
    ReportPainter::paintPage(painter, report, pages[0], dpmm);
    painter.end();
    auto at = [&](double xMm, double yMm) { return image.pixelColor(int(xMm * dpmm), int(yMm * dpmm)); };
    // True when any pixel inside the given rectangle (in mm) is not white.
    auto inkIn = [&](const QRectF& mm) {
        for (int y = int(mm.top() * dpmm); y < int(mm.bottom() * dpmm); ++y) {
            for (int x = int(mm.left() * dpmm); x < int(mm.right() * dpmm); ++x) {
                if (image.pixelColor(x, y) != QColor(Qt::white))
                    return true;
            }
        }
        return false;
    };
    // The box lies at margin + place: its edges are black, inside and outside it is white.
    QCOMPARE(at(10 + 20, 10 + 10 + 10), QColor(Qt::black));
    QCOMPARE(at(10 + 60, 10 + 10 + 10), QColor(Qt::black));
    QCOMPARE(at(10 + 40, 10 + 10), QColor(Qt::black));
    QCOMPARE(at(10 + 40, 10 + 10 + 10), QColor(Qt::white));
    QCOMPARE(at(10 + 18, 10 + 10 + 10), QColor(Qt::white));
    // The text is drawn inside its place and nowhere else.
    QVERIFY(inkIn(QRectF(110, 20, 40, 10)));
    QVERIFY(!inkIn(QRectF(75, 15, 30, 30)));
    // Starts just past the right end of the first text's place and stops above the second text.
    QVERIFY(!inkIn(QRectF(150.5, 15, 30, 14)));
    // Right-aligned text ends at the right of its place.
    QVERIFY(inkIn(QRectF(160, 40, 10, 10)));
    QVERIFY(!inkIn(QRectF(110, 40, 35, 10)));
}

void tst_ReportRun::previewOpensMaximizedAndPrintsAllPages()
{
    const QString dir = m_fixture->db.userDataDir();
    QVERIFY(saveKitReportOfProgram1());
    QWidget owner;
    BandReportEngine engine(&m_fixture->store, m_fixture->db.config(), dir, &owner);
    QVERIFY(engine.preview(QStringLiteral("Kit.qr2"))); // a bare name lies in the user data folder
    QCOMPARE(engine.openPreviews().size(), 1);
    ReportPreview* preview = engine.openPreviews().first();
    QVERIFY(preview->isVisible());
    QVERIFY(preview->windowState() & Qt::WindowMaximized);
    QVERIFY(!preview->isModal());
    QCOMPARE(preview->windowModality(), Qt::NonModal);
    QVERIFY(preview->isWindow());
    QVERIFY(preview->parentWidget() == nullptr); // an ordinary window, not kept above the main window
    // With 110 mm detail rows, the three kit lines of program 1 fill two pages.
    QCOMPARE(preview->previewWidget()->pageCount(), 2);
    QCOMPARE(preview->pageCount(), 2);

    // Page buttons.
    auto* next = preview->findChild<QAction*>(QStringLiteral("NextPageAction"));
    auto* previous = preview->findChild<QAction*>(QStringLiteral("PreviousPageAction"));
    QVERIFY(next && previous);
    // Page numbers count from 1. Previous is disabled on the first page and Next on the last.
    QCOMPARE(preview->currentPage(), 1);
    QVERIFY(!previous->isEnabled());
    next->trigger();
    QCOMPARE(preview->currentPage(), 2);
    QVERIFY(!next->isEnabled());

    // The print settings preselect one copy of all pages; printed so, every page prints once.
    QTemporaryDir out;
    // Sets three copies and page 2 only before applyPrinterSettings, so the first call shows that
    // it resets these to one copy of all pages. choose then plays the user's dialog choices. The
    // lambda returns the page count of the PDF written, or -1 if there is none.
    auto printed = [&](const QString& name, const std::function<void(QPrinter&)>& choose) {
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(out.filePath(name));
        printer.setCopyCount(3);
        printer.setPrintRange(QPrinter::PageRange);
        printer.setFromTo(2, 2);
        ReportPreview::applyPrinterSettings(printer);
        choose(printer); // what the user changes in the print dialog
        preview->printTo(printer);
        QFile pdf(out.filePath(name));
        return pdf.open(QIODevice::ReadOnly) ? pdfPageCount(pdf.readAll()) : -1;
    };
    QCOMPARE(printed(QStringLiteral("all.pdf"), [](QPrinter& printer) { QCOMPARE(printer.copyCount(), 1); }), 2);
    // Pages chosen in the print dialog: a range (cut to the pages there are), or the page shown.
    QCOMPARE(printed(QStringLiteral("second.pdf"), [](QPrinter& printer) {
        printer.setPrintRange(QPrinter::PageRange);
        // A range of 2-9 over two pages prints only page 2.
        printer.setFromTo(2, 9);
    }), 1);
    QCOMPARE(printed(QStringLiteral("current.pdf"), [](QPrinter& printer) {
        printer.setPrintRange(QPrinter::CurrentPage);
    }), 1);
    QPrinter ranged;
    ranged.setPrintRange(QPrinter::PageRange);
    ranged.setFromTo(2, 9);
    // Over three pages, a range of 2-9 is cut to {2, 3}. The current-page choice takes the third
    // argument, and all pages ignores it.
    QCOMPARE(ReportPreview::printedPages(ranged, 3, 1), (QList<int>{2, 3}));
    ranged.setPrintRange(QPrinter::CurrentPage);
    QCOMPARE(ReportPreview::printedPages(ranged, 3, 3), QList<int>{3});
    ranged.setPrintRange(QPrinter::AllPages);
    QCOMPARE(ReportPreview::printedPages(ranged, 3, 2), (QList<int>{1, 2, 3}));

    // A second preview opens beside the first; neither blocks.
    QVERIFY(engine.preview(dir + QStringLiteral("Kit.qr2")));
    QCOMPARE(engine.openPreviews().size(), 2);
    preview->close();
    // QTRY_COMPARE keeps processing events until the count drops or its timeout passes.
    QTRY_COMPARE(engine.openPreviews().size(), 1);

    // Previews still open end with the engine (which the main window owns).
    QPointer<ReportPreview> open;
    {
        BandReportEngine shortLived(&m_fixture->store, m_fixture->db.config(), dir, &owner);
        QVERIFY(shortLived.preview(QStringLiteral("Kit.qr2")));
        open = shortLived.openPreviews().first();
    }
    QVERIFY(open.isNull());
    QCOMPARE(engine.openPreviews().size(), 1);
}

void tst_ReportRun::previewExportsPdf()
{
    const QString dir = m_fixture->db.userDataDir();
    QVERIFY(saveKitReportOfProgram1());
    QWidget owner;
    BandReportEngine engine(&m_fixture->store, m_fixture->db.config(), dir, &owner);
    QVERIFY(engine.preview(QStringLiteral("Kit.qr2")));
    ReportPreview* preview = engine.openPreviews().first();
    QString chosen;
    QString suggested;
    QStringList messages;
    // Stands in for the file dialog: it records the name offered and returns chosen, where an
    // empty string means the user cancelled. Messages are collected instead of shown.
    preview->setSaveFileChooser([&](const QString& offered) {
        suggested = offered;
        return chosen;
    });
    preview->setMessageHandler([&](const QString& text) { messages << text; });
    auto* exportAction = preview->findChild<QAction*>(QStringLiteral("ExportPdfAction"));
    QVERIFY(exportAction != nullptr);

    // The box offers the report's name; ".pdf" is added to a name without it.
    chosen = dir + QStringLiteral("kit sheet");
    exportAction->trigger();
    QVERIFY(suggested.endsWith(QStringLiteral("/Kit.pdf")));
    const QString written = dir + QStringLiteral("kit sheet.pdf");
    QFile pdf(written);
    QVERIFY(pdf.open(QIODevice::ReadOnly));
    QCOMPARE(pdfPageCount(pdf.readAll()), 2);
    QProcess text;
    // Reads the PDF text back with the external pdftotext tool; the test fails if the tool is not
    // there.
    text.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), written, QStringLiteral("-")});
    QVERIFY2(text.waitForFinished(30000) && text.exitCode() == 0, "pdftotext (poppler-utils) is needed");
    const QString pages = QString::fromUtf8(text.readAllStandardOutput());
    for (const QString& expected : {QStringLiteral("Kit List"), QStringLiteral("100-200"), QStringLiteral("SN-1"),
                                    QStringLiteral("Height gage"), QStringLiteral("End of kit")})
        QVERIFY2(pages.contains(expected), qPrintable(expected));

    // A name with its extension in capitals is kept; a file that cannot be written is said and not made.
    chosen = dir + QStringLiteral("KIT.PDF");
    exportAction->trigger();
    QVERIFY(QFile::exists(chosen));
    chosen = dir + QStringLiteral("no/such/folder/kit.pdf");
    exportAction->trigger();
    // Only the failed write produced a message, and it names the path.
    QCOMPARE(messages.size(), 1);
    QVERIFY2(messages.first().contains(chosen), qPrintable(messages.first()));
    QVERIFY(!QFile::exists(chosen));
    // Cancelling the box writes nothing.
    chosen.clear();
    exportAction->trigger();
    QCOMPARE(messages.size(), 1);
}

void tst_ReportRun::previewRefusesWhatItCannotLoad_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("contents"); // written to the name first when not empty
    QTest::newRow("empty name") << "" << QByteArray();
    QTest::newRow("no such file") << "Missing.qr2" << QByteArray();
    // The size is given because the bytes start with a NUL, which would otherwise end the array
    // before it starts.
    QTest::newRow("damaged file") << "Damaged.qr2" << QByteArray("\x00\x01garbage", 9);
    QTest::newRow("later version") << "Later.qr2" << QByteArray(R"({"format": "Morvale report", "version": 9})");
    QTest::newRow("a folder") << "folder.qr2" << QByteArray();
}

void tst_ReportRun::previewRefusesWhatItCannotLoad()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, contents);
    const QString dir = m_fixture->db.userDataDir();
    // This row's "file" is a folder of that name.
    if (name == QLatin1String("folder.qr2"))
        QDir(dir).mkdir(name);
    if (!contents.isEmpty()) {
        QFile file(dir + name);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(contents);
    }
    QWidget owner;
    BandReportEngine engine(&m_fixture->store, m_fixture->db.config(), dir, &owner);
    // Each case is refused without opening a preview.
    QVERIFY(!engine.preview(name));
    QVERIFY(engine.openPreviews().isEmpty());
    QCoreApplication::processEvents();
    // After pending events run, no preview or message box is visible, and the store's prompt
    // recorded nothing, so the refusal is silent.
    for (QWidget* w : QApplication::topLevelWidgets()) {
        QVERIFY2(!(w->isVisible() && (qobject_cast<ReportPreview*>(w) || qobject_cast<QMessageBox*>(w))),
                 qPrintable(w->objectName()));
    }
    QVERIFY(m_fixture->prompt.messages.isEmpty());
}

void tst_ReportRun::dataFieldsSorted()
{
    QWidget owner;
    BandReportEngine engine(&m_fixture->store, m_fixture->db.config(), m_fixture->db.userDataDir(), &owner);
    // Dataset names keep this order; only the field list below is sorted.
    QCOMPARE(engine.datasetNames(), (QStringList{"ProgQuery", "gagetable2", "GageChoiceTable"}));
    const QStringList fields = engine.dataFields();
    QVERIFY(fields.contains(QStringLiteral("gagetable2.GageSN")));
    QVERIFY(fields.contains(QStringLiteral("ProgQuery.P_PART_NUMBER")));
    QVERIFY(fields.contains(QStringLiteral("GageChoiceTable.gage_id")));
    QStringList sorted = fields;
    std::sort(sorted.begin(), sorted.end(),
              [](const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
    // Fields are sorted without regard to case, so "GageChoiceTable.gage_id" sorts with the other
    // G names.
    QCOMPARE(fields, sorted);
}

// Creates a full QApplication, since these tests open widgets and paint text.
QTEST_MAIN(tst_ReportRun)
#include "tst_reportrun.moc"
