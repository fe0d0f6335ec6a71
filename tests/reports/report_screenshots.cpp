// Saves pictures of a kit report's preview and of the designer on it: report-preview.png and
// report-designer.png in the folder given as the first argument. Run under a real (or virtual) X display.
#include "RecordingPrompt.h"
#include "ReportFixture.h"
#include "TestDatabases.h"
#include "data/DataStore.h"
#include "data/Dataset.h"
#include "reports/BandReportEngine.h"
#include "reports/ReportDesigner.h"
#include "reports/ReportFile.h"
#include "reports/ReportPreview.h"

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QPainter>
#include <QPrintPreviewWidget>
#include <QTest>

using namespace morvale;
using namespace morvale::test;

namespace {

ReportDefinition screenshotReport()
{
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
    box.rect = QRectF(0, 0, 190, 14);
    box.lineWidth = 0.2;
    detail->elements << box;
    return report;
}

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
    QDir().mkpath(QFileInfo(path).path());
    image.save(path);
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const QString folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral(".");

    TestDatabases db;
    if (!db.create(QStringLiteral("file"))) {
        qWarning("%s", qPrintable(db.errorText()));
        return 1;
    }
    writeGagePicture(db.userDataDir() + QStringLiteral("pictures/sn1.png"));
    RecordingPrompt prompt;
    DataStore store;
    store.connectBackend(db.config(), db.userDataDir(), prompt);
    store.programs()->locate(QStringLiteral("P_ID"), 1);

    const QString file = db.userDataDir() + QStringLiteral("Kit.qr2");
    ReportFile::save(file, screenshotReport(), false, nullptr);

    QWidget owner;
    BandReportEngine engine(&store, db.config(), db.userDataDir(), &owner);
    if (!engine.preview(QStringLiteral("Kit.qr2")))
        return 1;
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
    designer->selectElement(ReportBand::Kind::Title, 0);
    QTest::qWait(300);
    designer->grab().save(folder + QStringLiteral("/report-designer.png"));
    return 0;
}
