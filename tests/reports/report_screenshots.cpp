// Saves pictures of a kit report's preview and of the designer on it: report-preview.png and
// report-designer.png in the folder given as the first argument. Run under a real (or virtual) X display.
//
// With a demo folder as the second argument (made by "morvalectl make-demo DIR"), it shows the starter
// reports there instead: the preview of each (report-preview-kit-sheet.png, report-preview-gages-out.png,
// report-preview-gage-library.png, report-preview-gage-labels.png), the designer with the query of "Gages
// Out by Machine" open and tested (report-designer-query.png, the whole screen, since the query box is a
// window of its own), and the designer on "Kit Sheet": the whole page with the grid
// (report-designer-whole-page.png), and three sign-off lines placed roughly (report-designer-before-align.png),
// then lined up on their left edges, given one width and spaced evenly down (report-designer-aligned.png).
#include "ConnectedStore.h"
#include "RecordingPrompt.h"
#include "ReportFixture.h"
#include "TestDatabases.h"
#include "data/DataStore.h"
#include "data/Dataset.h"
#include "config/AppConfig.h"
#include "config/IniFile.h"
#include "reports/BandReportEngine.h"
#include "reports/DatasetDialog.h"
#include "reports/ReportDesigner.h"
#include "reports/ReportQueryTester.h"
#include "reports/ReportFile.h"
#include "reports/ReportPreview.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QImage>
#include <QPainter>
#include <QPrintPreviewWidget>
#include <QPushButton>
#include <QScreen>
#include <QTest>

using namespace morvale;
using namespace morvale::test;

namespace {

ReportDefinition screenshotReport()
{
    // Starts from the kit report with a 14-high detail band and adds description, date, location
    // and picture elements.
    ReportDefinition report = kitReport(QStringLiteral("gagetable2"), QStringLiteral("ProgQuery"), 14);
    ReportBand* title = report.band(ReportBand::Kind::Title);
    title->elements << fieldElement(QStringLiteral("ProgQuery.P_PART_DESCRIPTION"), QRectF(65, 10, 60, 6))
                    << systemElement(ReportElement::SystemValue::Date, QRectF(150, 0, 40, 6));
    title->elements.last().alignment = Qt::AlignRight;
    ReportBand* header = report.band(ReportBand::Kind::ColumnHeader);
    header->elements << textElement(QStringLiteral("Location"), QRectF(130, 1, 30, 5))
                     << textElement(QStringLiteral("Picture"), QRectF(165, 1, 25, 5));
    for (ReportElement& e : header->elements)
        e.bold = true;
    ReportBand* detail = report.band(ReportBand::Kind::Detail);
    // moveTop keeps the height: the two fields move from y 1 to 4, level with the location field
    // added below, beside the picture that runs from 1 to 13.
    detail->elements[0].rect.moveTop(4);
    detail->elements[1].rect.moveTop(4);
    detail->elements << fieldElement(QStringLiteral("gagetable2.GageLocation"), QRectF(130, 4, 30, 5));
    ReportElement picture;
    picture.kind = ReportElement::Kind::Picture;
    picture.field = QStringLiteral("gagetable2.PictureLink");
    picture.rect = QRectF(165, 1, 20, 12);
    detail->elements << picture;
    ReportElement box;
    box.kind = ReportElement::Kind::Box;
    // A box as wide as the kit report's header rule and as high as the band frames each detail
    // row.
    box.rect = QRectF(0, 0, 190, 14);
    box.lineWidth = 0.2;
    detail->elements << box;
    return report;
}

// Draws a plain 200 by 120 pixel picture and saves it at the given path.
void writeGagePicture(const QString& path)
{
    QImage image(200, 120, QImage::Format_RGB32);
    image.fill(QColor(0xf4, 0xf4, 0xf0));
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(QColor(0x90, 0x98, 0xa8));
    p.setPen(QPen(Qt::black, 2));
    p.drawRect(20, 50, 160, 22);      // beam
    p.drawRect(30, 20, 14, 80);       // fixed jaw
    p.drawRect(120, 20, 14, 80);      // sliding jaw
    p.end();
    // mkpath creates each missing folder on the way, since saving into a missing folder fails.
    QDir().mkpath(QFileInfo(path).path());
    image.save(path);
}

} // namespace

// Opens the designer on "Kit Sheet.qr2" and grabs the whole page. It then adds three text lines to
// the summary, selects them and grabs the designer before and after the align, width and
// distribute actions. Returns 1 if the window is never exposed, otherwise 0.
int designerShots(const QString& folder, BandReportEngine& engine)
{
    std::unique_ptr<ReportDesigner> designer(engine.createDesigner(QStringLiteral("Kit Sheet.qr2")));
    designer->resize(1280, 1000);
    designer->move(0, 0);
    designer->show();
    if (!QTest::qWaitForWindowExposed(designer.get()))
        return 1;
    auto trigger = [&](const char* name) { designer->findChild<QAction*>(QLatin1String(name))->trigger(); };
    trigger("FitPageAction");
    // The wait lets the new zoom paint before the grab; the later waits serve the same purpose.
    QTest::qWait(400);
    designer->grab().save(folder + QStringLiteral("/report-designer-whole-page.png"));

    // Three sign-off lines put down roughly in the summary, then lined up.
    ReportDefinition report = designer->report();
    const int summary = report.bandIndex(ReportBand::Kind::Summary);
    // A height of 36 holds the lowest line, which starts at 29.5 and ends at 34.5.
    report.bands[summary].height = 36;
    QList<ReportElement>& lines = report.bands[summary].elements;
    // The new lines are appended after the summary's existing elements, so the first of them gets
    // this index.
    const int first = int(lines.size());
    // Left edges 4, 11 and 1.5, widths 62, 55 and 70, and tops 8.5 then 4 apart give each of the
    // three actions below something to change.
    lines << textElement(QStringLiteral("Issued by: ____________________"), QRectF(4, 17, 62, 5))
          << textElement(QStringLiteral("Returned by: __________________"), QRectF(11, 25.5, 55, 5))
          << textElement(QStringLiteral("Condition on return: __________"), QRectF(1.5, 29.5, 70, 5));
    designer->changeReport(report, QStringLiteral("sign-off lines"));
    // Elements are picked as pairs of band index and element index, matching summary and first
    // above.
    designer->selectElements({{summary, first}, {summary, first + 1}, {summary, first + 2}});
    trigger("FitWidthAction");
    QTest::qWait(400);
    designer->grab().save(folder + QStringLiteral("/report-designer-before-align.png"));
    // Aligns the left edges, gives one width, then spaces the lines evenly down, in that order.
    trigger("AlignLeftAction");
    trigger("SameWidthAction");
    trigger("DistributeDownAction");
    QTest::qWait(400);
    designer->grab().save(folder + QStringLiteral("/report-designer-aligned.png"));
    return 0;
}

// Connects to the demo folder's data through its Morvale.ini and saves a preview picture of each
// starter report. It then opens "Gages Out by Machine" with the query box of its first dataset,
// tests the query and grabs the whole screen. It finishes with designerShots on the same engine.
int starterReports(const QString& folder, const QString& demo)
{
    // The trailing slash is needed because file names are appended to dataDir directly.
    const QString dataDir = QDir(demo).absolutePath() + QLatin1Char('/');
    const AppConfig config = AppConfig::load(IniFile(dataDir + QStringLiteral("Morvale.ini")));
    RecordingPrompt prompt;
    DataStore store;
    store.connectBackend(config, dataDir, prompt);
    QWidget owner;
    owner.resize(1280, 1024);
    BandReportEngine engine(&store, config, dataDir, &owner);
    const QList<QPair<QString, QString>> shots{{QStringLiteral("Kit Sheet.qr2"), QStringLiteral("kit-sheet")},
                                              {QStringLiteral("Gages Out by Machine.qr2"), QStringLiteral("gages-out")},
                                              {QStringLiteral("Gage Library.qr2"), QStringLiteral("gage-library")},
                                              {QStringLiteral("Gage Labels.qr2"), QStringLiteral("gage-labels")}};
    for (const auto& [report, name] : shots) {
        if (!engine.preview(report))
            return 1;
        // The preview opened by the call above is taken as the last one in openPreviews.
        ReportPreview* preview = engine.openPreviews().last();
        if (!QTest::qWaitForWindowExposed(preview))
            return 1;
        preview->resize(1280, 1000);
        QTest::qWait(500);
        // Fits the pages after the first wait; the second wait lets the rescaled pages paint
        // before the grab.
        preview->previewWidget()->fitToWidth();
        QTest::qWait(300);
        preview->grab().save(folder + QStringLiteral("/report-preview-%1.png").arg(name));
        preview->close();
    }

    std::unique_ptr<ReportDesigner> designer(engine.createDesigner(QStringLiteral("Gages Out by Machine.qr2")));
    designer->resize(1280, 980);
    designer->move(0, 0);
    designer->show();
    if (!QTest::qWaitForWindowExposed(designer.get()))
        return 1;
    designer->selectBand(ReportBand::Kind::GroupHeader);
    // Runs queries on the part-program and gage-library connections, so the box's Test button
    // reaches the demo data.
    const ReportQueryTester tester(store.partProgramConnection(), store.gageLibraryConnection());
    DatasetDialog dialog(designer->report().datasets.first(), {}, {QStringLiteral("ProgQuery")}, &tester, designer.get());
    dialog.resize(860, 640);
    dialog.show();
    dialog.move(300, 200);
    if (!QTest::qWaitForWindowExposed(&dialog))
        return 1;
    // TestButton runs the query; the wait gives its result time to show.
    dialog.findChild<QPushButton*>(QStringLiteral("TestButton"))->click();
    QTest::qWait(500);
    // grabWindow(0) takes the whole primary screen, catching the query box, a window of its own,
    // together with the designer behind it.
    QGuiApplication::primaryScreen()->grabWindow(0).save(folder + QStringLiteral("/report-designer-query.png"));
    dialog.close();
    designer->close();
    // The query box and this designer are closed before designerShots opens a designer of its own.
    return designerShots(folder, engine);
}

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    // The pictures go to the first argument's folder, or to the current folder when none is given.
    const QString folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral(".");
    if (argc > 2)
        return starterReports(folder, QString::fromLocal8Bit(argv[2]));

    ConnectedStore fixture;
    if (!fixture.open()) {
        qWarning("%s", qPrintable(fixture.errorText()));
        return 1;
    }
    TestDatabases& db = fixture.db;
    DataStore& store = fixture.store;
    writeGagePicture(db.userDataDir() + QStringLiteral("pictures/sn1.png"));
    // Puts the programs dataset on the record with P_ID 1 before the preview reads it.
    store.programs()->locate(QStringLiteral("P_ID"), 1);

    const QString file = db.userDataDir() + QStringLiteral("Kit.qr2");
    // Saved into the user data folder that the engine below is given, which lets preview and
    // createDesigner find "Kit.qr2" by its bare name.
    ReportFile::save(file, screenshotReport(), false, nullptr);

    QWidget owner;
    BandReportEngine engine(&store, db.config(), db.userDataDir(), &owner);
    if (!engine.preview(QStringLiteral("Kit.qr2")))
        return 1;
    // No preview was open before, so the first is the one just made.
    ReportPreview* preview = engine.openPreviews().first();
    if (!QTest::qWaitForWindowExposed(preview))
        return 1;
    QTest::qWait(500);
    preview->previewWidget()->fitToWidth();
    QTest::qWait(300);
    preview->grab().save(folder + QStringLiteral("/report-preview.png"));
    preview->close();

    std::unique_ptr<ReportDesigner> designer(engine.createDesigner(QStringLiteral("Kit.qr2")));
    designer->resize(1280, 800);
    designer->show();
    if (!QTest::qWaitForWindowExposed(designer.get()))
        return 1;
    // Selects the title's first element, the "Kit List" text, so the picture shows a selected
    // element.
    designer->selectElement(ReportBand::Kind::Title, 0);
    QTest::qWait(300);
    designer->grab().save(folder + QStringLiteral("/report-designer.png"));
    return 0;
}
