// Takes the screenshots of the Find Gage dialog and the picture window for the documentation. Run under
// an X server (xvfb-run) with QT_QPA_PLATFORM=xcb:  library_screenshots <output folder>
#include "MetafileWriter.h"

#include "ConnectedStore.h"
#include "TestDatabases.h"
#include "data/DataStore.h"
#include "data/Dataset.h"
#include "library/TFindGage.h"
#include "library/TGageChoice.h"
#include "library/TSingleImage.h"
#include "workflow/GageAlternates.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>

#include <cstdio>

using namespace morvale;

namespace {

// A vernier caliper on a workbench, as a photograph would show it.
QImage caliperPhoto()
{
    // An opaque RGB32 image so it can be saved as JPEG; the bench gradient fills everything before
    // the steel is drawn over it.
    QImage image(640, 400, QImage::Format_RGB32);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient bench(0, 0, 0, 400);
    bench.setColorAt(0, QColor(120, 92, 60));
    bench.setColorAt(1, QColor(70, 50, 32));
    p.fillRect(image.rect(), bench);
    QLinearGradient steel(0, 150, 0, 210);
    steel.setColorAt(0, QColor(235, 238, 242));
    steel.setColorAt(0.5, QColor(170, 176, 184));
    steel.setColorAt(1, QColor(120, 126, 134));
    p.setPen(QPen(QColor(60, 60, 60), 2));
    p.setBrush(steel);
    p.drawRect(40, 150, 560, 50); // beam
    QPainterPath fixedJaw;
    fixedJaw.addRect(40, 80, 40, 240);
    p.drawPath(fixedJaw);
    p.drawRect(300, 120, 90, 200); // slider with its jaw
    p.setPen(QPen(Qt::black, 1));
    // Ticks every 10 pixels from 90 to 580 on the beam's top edge; multiples of 50 are longer, so
    // x = 100 reaches 168 while x = 110 stops at 160.
    for (int x = 90; x < 590; x += 10)
        p.drawLine(x, 150, x, x % 50 == 0 ? 168 : 160);
    p.setPen(Qt::white);
    p.setFont(QFont(QStringLiteral("DejaVu Sans"), 18, QFont::Bold));
    p.drawText(QRect(0, 340, 640, 50), Qt::AlignCenter, QStringLiteral("SN-1  Caliper 6in"));
    return image;
}

// A micrometer drawn on a transparent background.
QImage micrometerDrawing()
{
    // Filled with transparent so the PNG keeps an alpha channel and the window's background shows
    // around the drawing.
    QImage image(480, 360, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(30, 30, 30), 3));
    QPainterPath frame;
    frame.moveTo(80, 100);
    // From 180 degrees a positive sweep of 180 runs through the bottom, so the path goes down from
    // (80, 100), round the lower half and up to (300, 100), forming the U of the frame.
    frame.arcTo(QRectF(60, 60, 260, 260), 180, 180);
    frame.lineTo(300, 100);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(QColor(200, 80, 30), 28, Qt::SolidLine, Qt::RoundCap));
    p.drawPath(frame);
    p.setPen(QPen(QColor(30, 30, 30), 2));
    p.setBrush(QColor(180, 185, 190));
    p.drawRect(60, 80, 40, 40);     // anvil
    p.drawRect(180, 85, 140, 30);   // spindle
    p.drawRect(320, 75, 110, 50);   // thimble
    for (int x = 330; x < 430; x += 8)
        p.drawLine(x, 75, x, 90);
    p.setPen(QColor(30, 30, 30));
    p.setFont(QFont(QStringLiteral("DejaVu Sans"), 16));
    p.drawText(QRect(0, 300, 480, 40), Qt::AlignCenter, QStringLiteral("SN-2 A  Micrometer 0-1"));
    return image;
}

// A thread plug gage: handle, go and no-go ends.
QByteArray plugGageMetafile()
{
    // 600 by 240 units saved at 96 per inch make a picture of 6.25 by 2.5 inches.
    MetafileWriter writer(600, 240);
    // Shapes are drawn in order, so this white rectangle over the whole picture must come first as
    // the background.
    writer.addRectangle(QRect(0, 0, 600, 240), QColor(255, 255, 255), QColor(255, 255, 255));
    writer.addRectangle(QRect(200, 90, 200, 60), QColor(40, 90, 170), QColor(20, 40, 90), 3);     // handle
    writer.addRectangle(QRect(60, 80, 140, 80), QColor(60, 170, 80), QColor(20, 80, 30), 3);      // go end
    writer.addRectangle(QRect(400, 90, 110, 60), QColor(210, 50, 40), QColor(110, 20, 10), 3);    // no-go end
    writer.addEllipse(QRect(270, 100, 60, 40), QColor(250, 210, 60), QColor(120, 90, 10), 2);     // label disc
    // The tips meet the ends: the go end's left edge at x = 60 spans y 80 to 160, and the no-go
    // end's right edge at 400 + 110 = 510 spans 90 to 150.
    writer.addPolygon({{60, 80}, {40, 120}, {60, 160}}, QColor(60, 170, 80), QColor(20, 80, 30), 3);
    writer.addPolygon({{510, 90}, {530, 120}, {510, 150}}, QColor(210, 50, 40), QColor(110, 20, 10), 3);
    writer.addText({70, 210}, QStringLiteral("GO"), 28, QColor(20, 80, 30));
    writer.addText({420, 210}, QStringLiteral("NO GO"), 28, QColor(110, 20, 10));
    writer.addText({200, 50}, QStringLiteral("SN-3 Thread plug"), 24, QColor(30, 30, 30));
    // WMF is used because the text shapes appear only in that format.
    return writer.wmf(96);
}

// An invalid default area means the frame geometry; grabbing window 0 at those coordinates takes
// the screen, so anything on top, such as a popup menu, is captured too.
void save(QWidget& window, const QString& path, QRect area = {})
{
    window.show();
    if (!QTest::qWaitForWindowExposed(&window))
        std::fprintf(stderr, "window not shown\n");
    // Gives pending paint events time to run before the grab.
    QTest::qWait(300);
    const QRect frame = area.isValid() ? area : window.frameGeometry();
    const QPixmap shot = window.screen()->grabWindow(0, frame.x(), frame.y(), frame.width(), frame.height());
    if (!shot.save(path))
        std::fprintf(stderr, "cannot save %s\n", qPrintable(path));
    else
        std::printf("%s\n", qPrintable(path));
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: library_screenshots <output folder>\n");
        return 2;
    }
    const QDir out(QString::fromLocal8Bit(argv[1]));
    // The picture files go into a temporary folder that is removed with dir; only the screenshots
    // go to the output folder.
    QTemporaryDir dir;

    TFindGage find(2);
    find.findChild<QLineEdit*>(QStringLiteral("Edit1"))->setText(QStringLiteral("SN-3"));
    save(find, out.filePath(QStringLiteral("findgage.png")));
    // Hidden after its shot so it cannot appear in later screen grabs.
    find.hide();

    const QString jpeg = dir.filePath(QStringLiteral("caliper.JPG"));
    const QString png = dir.filePath(QStringLiteral("micrometer.png"));
    const QString wmf = dir.filePath(QStringLiteral("plug.wmf"));
    caliperPhoto().save(jpeg, "JPEG", 90);
    micrometerDrawing().save(png, "PNG");
    QFile file(wmf);
    file.open(QIODevice::WriteOnly);
    file.write(plugGageMetafile());
    file.close();

    // One window is reused: each entry loads a file, sets the size, shows and grabs it, then hides
    // it again.
    TSingleImage picture;
    const struct
    {
        QString file;
        const char* shot;
        QSize size;
    } shots[] = {
        {jpeg, "picture-jpeg.png", {272, 214}},
        {png, "picture-png.png", {272, 214}},
        {wmf, "picture-wmf.png", {272, 214}},
        {wmf, "picture-wmf-large.png", {520, 420}},
        {jpeg, "picture-jpeg-tall.png", {300, 460}},
    };
    for (const auto& s : shots) {
        picture.loadFile(s.file);
        picture.resize(s.size);
        save(picture, out.filePath(QLatin1String(s.shot)));
        picture.hide();
    }
    // The alternates window over the test fixture's library.
    test::ConnectedStore fixture;
    // Exit status 1 here, apart from the usage error's 2.
    if (!fixture.open()) {
        std::fprintf(stderr, "no fixture: %s\n", qPrintable(fixture.errorText()));
        return 1;
    }
    DataStore& store = fixture.store;
    TGageChoice alternates(&store, fixture.prompt, fixture.db.config());
    alternates.resize(640, 261);
    save(alternates, out.filePath(QStringLiteral("alternates.png")));

    // The record positions set here, with chooseAlternate between them, decide what the second
    // alternates shot shows.
    store.programs()->locate(QStringLiteral("P_ID"), 1);
    store.kitLines()->locate(QStringLiteral("S_COUNTER"), 11);
    alternates.alternates()->chooseAlternate();
    store.library()->locate(QStringLiteral("gage_id"), 3);
    alternates.resize(alternates.firstSize());
    save(alternates, out.filePath(QStringLiteral("alternates-sn2.png")));

    // The menu opens at a point inside the window mapped to global coordinates; the wait lets it
    // appear before its geometry is read.
    alternates.popupMenu()->popup(alternates.mapToGlobal(QPoint(120, 90)));
    QTest::qWait(300);
    const QRect menu = alternates.popupMenu()->geometry();
    // The window frame united with the menu, so a menu reaching past the window is still captured.
    save(alternates, out.filePath(QStringLiteral("alternates-popup.png")),
         alternates.frameGeometry().united(menu));
    alternates.popupMenu()->hide();
    return 0;
}
