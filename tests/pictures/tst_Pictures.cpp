/*
 * Qt Test suite for picture loading and display. It builds bitmap, icon, PNG, JPEG, WMF and EMF
 * fixtures in memory, writes them into a temporary folder through write(), and checks
 * PictureLoader's results and error messages, JpegDecoder's size limit, PictureView::placement and
 * the TSingleImage window. Raster fixtures come from QImageWriter and metafiles from
 * MetafileWriter, so each format carries the same red and blue picture. Each data-driven slot
 * reads the rows of its _data slot, and initTestCase must pass first because every write goes into
 * m_dir.
 */
#include "MetafileWriter.h"

#include "config/AppError.h"
#include "library/JpegDecoder.h"
#include "library/PictureLoader.h"
#include "library/PictureView.h"
#include "library/TSingleImage.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImageWriter>
#include <QPainter>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <cerrno>
#include <cstring>

#include <jpeglib.h>
#include <jerror.h>

using namespace morvale;

namespace {

const QColor kRed(220, 20, 20);
const QColor kBlue(20, 20, 220);

// A picture of 40 by 20 pixels, red on the left half, blue on the right.
QImage twoColourImage()
{
    // A 2:1 picture whose halves can still be told apart after scaling.
    QImage image(40, 20, QImage::Format_RGB32);
    QPainter painter(&image);
    painter.fillRect(0, 0, 20, 20, kRed);
    painter.fillRect(20, 0, 20, 20, kBlue);
    return image;
}

// Aborts the run with qFatal when Qt cannot write the format, rather than yielding a row with
// empty bytes.
QByteArray encoded(const QImage& image, const char* format)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    if (!writer.write(image))
        qFatal("cannot write the %s fixture: %s", format, qPrintable(writer.errorString()));
    return bytes;
}

MetafileWriter twoColourMetafile()
{
    // The same picture in logical units: red over x 0 to 19, blue over 20 to 39; the pen matches
    // the fill so outlines add no third colour.
    MetafileWriter writer(40, 20);
    writer.addRectangle(QRect(0, 0, 20, 20), kRed, kRed);
    writer.addRectangle(QRect(20, 0, 20, 20), kBlue, kBlue);
    return writer;
}

bool near(QRgb pixel, const QColor& colour)
{
    // Under 40 off in each channel absorbs JPEG artefacts and scaling; kRed's red of 220 accepts
    // 181 to 255.
    return qAbs(qRed(pixel) - colour.red()) < 40 && qAbs(qGreen(pixel) - colour.green()) < 40
           && qAbs(qBlue(pixel) - colour.blue()) < 40;
}

QString jpegError(int code)
{
    return QStringLiteral("JPEG error #%1").arg(code);
}

} // namespace

class TestPictures : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void loadsEveryType_data();
    void loadsEveryType();
    void metafileShapes_data();
    void metafileShapes();
    void failedLoads_data();
    void failedLoads();
    void hugeJpegIsDecodedSmaller();
    void placement_data();
    void placement();
    void windowLayout();
    void pictureFollowsTheWindow();
    void failedLoadLeavesTheAreaEmpty();
    void showImageFile();

private:
    QString write(const QString& name, const QByteArray& bytes);
    QTemporaryDir m_dir;
};

void TestPictures::initTestCase()
{
    QVERIFY(m_dir.isValid());
}

QString TestPictures::write(const QString& name, const QByteArray& bytes)
{
    const QString path = m_dir.filePath(name);
    QFile file(path);
    // A short write also aborts, so a returned path always holds all the bytes.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        qFatal("cannot write %s", qPrintable(path));
    return path;
}

void TestPictures::loadsEveryType_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("vector");

    const QImage image = twoColourImage();
    QTest::newRow("bmp") << "a.bmp" << encoded(image, "bmp") << false;
    QTest::newRow("ico") << "a.ico" << encoded(image, "ico") << false;
    QTest::newRow("png") << "a.png" << encoded(image, "png") << false;
    // Capitals and mixed case (.Wmf below) check that extensions match regardless of case.
    QTest::newRow("jpg, extension in capitals") << "A1.JPG" << encoded(image, "jpeg") << false;
    QTest::newRow("jpeg") << "a.jpeg" << encoded(image, "jpeg") << false;
    QTest::newRow("grey jpeg") << "grey.jpg" << encoded(image.convertToFormat(QImage::Format_Grayscale8), "jpeg")
                               << false;
    QTest::newRow("wmf") << "a.Wmf" << twoColourMetafile().wmf() << true;
    QTest::newRow("emf") << "a.emf" << twoColourMetafile().emf() << true;
}

void TestPictures::loadsEveryType()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, bytes);
    QFETCH(bool, vector);

    Picture picture;
    try {
        picture = PictureLoader::load(write(name, bytes));
    } catch (const AppError& error) {
        QFAIL(qPrintable(error.message()));
    }
    QCOMPARE(picture.isVector(), vector);
    // Only the proportions count: the picture is always scaled to its area.
    QVERIFY2(qAbs(picture.size().width() / picture.size().height() - 2.0) < 0.1,
             qPrintable(QStringLiteral("%1 x %2").arg(picture.size().width()).arg(picture.size().height())));

    // On the screen's resolution and on a printer's (a report's PDF is 1200 dots per inch) alike.
    for (const int dotsPerInch : {96, 1200}) {
        QImage canvas(80, 40, QImage::Format_RGB32);
        canvas.setDotsPerMeterX(qRound(dotsPerInch / 0.0254));
        canvas.setDotsPerMeterY(qRound(dotsPerInch / 0.0254));
        canvas.fill(Qt::white);
        QPainter painter(&canvas);
        // The canvas is twice the picture each way, so (10, 20) falls in the red half and (70, 20)
        // in the blue.
        picture.draw(painter, QRectF(0, 0, 80, 40));
        painter.end();
        // A greyscale JPEG keeps no hue, so only a difference in grey between the halves is
        // checked.
        if (name.startsWith(QLatin1String("grey"))) {
            QVERIFY(qGray(canvas.pixel(10, 20)) != qGray(canvas.pixel(70, 20)));
            continue;
        }
        QVERIFY2(near(canvas.pixel(10, 20), kRed), qPrintable(QColor(canvas.pixel(10, 20)).name()));
        QVERIFY2(near(canvas.pixel(70, 20), kBlue), qPrintable(QColor(canvas.pixel(70, 20)).name()));
    }
}

// Each kind of shape comes out filled with its exact colour, centred where the file puts it.
void TestPictures::metafileShapes_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("bytes");

    const QColor fill(30, 160, 90);
    MetafileWriter ellipse(40, 20);
    ellipse.addRectangle(QRect(0, 0, 40, 20), Qt::white, Qt::white);
    ellipse.addEllipse(QRect(10, 2, 20, 16), fill, fill);
    MetafileWriter polygon(40, 20);
    polygon.addRectangle(QRect(0, 0, 40, 20), Qt::white, Qt::white);
    polygon.addPolygon({{20, 0}, {40, 20}, {0, 20}}, fill, fill);
    MetafileWriter text(40, 20);
    text.addRectangle(QRect(0, 0, 40, 20), Qt::white, Qt::white);
    // Added before the ellipse, which paints over it; baseline (30, 19) and height 4 keep the text
    // clear of both sampled points.
    text.addText({30, 19}, QStringLiteral("SN"), 4, Qt::black);
    text.addEllipse(QRect(10, 2, 20, 16), fill, fill);

    QTest::newRow("wmf ellipse") << "ellipse.wmf" << ellipse.wmf();
    QTest::newRow("emf ellipse") << "ellipse.emf" << ellipse.emf();
    QTest::newRow("wmf polygon") << "polygon.wmf" << polygon.wmf();
    QTest::newRow("emf polygon") << "polygon.emf" << polygon.emf();
    QTest::newRow("wmf with text") << "text.wmf" << text.wmf();
    // Recording text whose font has no family used to crash the drawing.
    MetafileWriter faceless(40, 20);
    faceless.addRectangle(QRect(0, 0, 40, 20), Qt::white, Qt::white);
    faceless.addText({30, 19}, QStringLiteral("SN"), 4, Qt::black, QString());
    faceless.addEllipse(QRect(10, 2, 20, 16), fill, fill);
    QTest::newRow("wmf text without a face name") << "faceless.wmf" << faceless.wmf();
}

void TestPictures::metafileShapes()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, bytes);

    const Picture picture = PictureLoader::load(write(name, bytes));
    QImage canvas(80, 40, QImage::Format_RGB32);
    // Magenta shows up any pixel the picture leaves unpainted.
    canvas.fill(Qt::magenta);
    QPainter painter(&canvas);
    picture.draw(painter, QRectF(0, 0, 80, 40));
    painter.end();
    // Canvas (40, 24) is logical (20, 12), inside the ellipse (x 10 to 30, y 2 to 18) and the
    // triangle (x 8 to 32 at that height); (2, 4) is logical (1, 2), outside both, where only the
    // white background lies.
    QCOMPARE(QColor(canvas.pixel(40, 24)), QColor(30, 160, 90));
    QCOMPARE(QColor(canvas.pixel(2, 4)), QColor(Qt::white));
}

void TestPictures::failedLoads_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("message");

    const QImage image = twoColourImage();
    const QByteArray bmp = encoded(image, "bmp");
    QByteArray jpeg = encoded(image, "jpeg");
    // Baseline start-of-frame turned into a lossless one, a process libjpeg does not decode.
    QByteArray lossless = jpeg;
    // QByteArray::replace swaps every occurrence, leaving the rest of the file as encoded.
    lossless.replace(QByteArray("\xFF\xC0", 2), QByteArray("\xFF\xC3", 2));

    QTest::newRow("unknown extension") << "photo.gif" << QByteArray("GIF89a") << "Unknown picture file extension (.gif)";
    QTest::newRow("extension as written") << "photo.TIFF" << QByteArray() << "Unknown picture file extension (.TIFF)";
    QTest::newRow("no extension") << "photo" << QByteArray("x") << "Unknown picture file extension (.)";
    // The expected text ends with the C library's ENOENT message in the local 8-bit encoding.
    QTest::newRow("missing file") << "missing.bmp" << QByteArray()
                                  << QStringLiteral("Cannot open file \"%1\". %2")
                                         .arg(m_dir.filePath(QStringLiteral("missing.bmp")),
                                              QString::fromLocal8Bit(std::strerror(ENOENT)));
    QTest::newRow("truncated bitmap") << "cut.bmp" << bmp.left(bmp.size() / 2) << "Bitmap image is not valid";
    QTest::newRow("bitmap header only") << "head.bmp" << bmp.left(20) << "Bitmap image is not valid";
    QTest::newRow("png named bmp") << "png.bmp" << encoded(image, "png") << "Bitmap image is not valid";
    QTest::newRow("text named jpg") << "text.jpg" << QByteArray("hello") << jpegError(JERR_NO_SOI);
    QTest::newRow("empty jpg") << "empty.jpg" << QByteArray() << jpegError(JERR_INPUT_EMPTY);
    QTest::newRow("unsupported jpeg process") << "lossless.jpeg" << lossless << jpegError(JERR_SOF_UNSUPPORTED);
    QTest::newRow("damaged png") << "bad.png" << QByteArray("\x89PNG\r\n\x1a\nrubbish") << "PNG image is not valid";
    QTest::newRow("damaged icon") << "bad.ico" << QByteArray(6, '\xff') << "Icon image is not valid";
    const QByteArray wmf = twoColourMetafile().wmf();
    // 30 bytes end inside the 18-byte standard header, which follows the 22-byte placeable header.
    QTest::newRow("truncated wmf") << "cut.wmf" << wmf.left(30) << "Metafile is not valid";
    QTest::newRow("text named wmf") << "text.wmf" << QByteArray(64, 'x') << "Metafile is not valid";
    const QByteArray emf = twoColourMetafile().emf();
    // Dropping 30 bytes removes the 20-byte end record and 10 of the 12-byte DELETEOBJECT before
    // it.
    QTest::newRow("truncated emf") << "cut.emf" << emf.left(emf.size() - 30) << "Metafile is not valid";
    QByteArray hugeRecord = emf;
    // After the 108-byte header, the first record's 4-byte type comes first, so offset 112 is its
    // size field.
    hugeRecord.replace(108 + 4, 4, QByteArray("\xf0\xff\xff\x7f", 4)); // first record's size beyond the file
    QTest::newRow("emf record past the end") << "long.emf" << hugeRecord << "Metafile is not valid";
}

void TestPictures::failedLoads()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, bytes);
    QFETCH(QString, message);

    // Rows named missing are never written, so the file does not exist.
    const QString path = name.startsWith(QLatin1String("missing")) ? m_dir.filePath(name) : write(name, bytes);
    try {
        PictureLoader::load(path);
        QFAIL("the load did not fail");
    } catch (const AppError& error) {
        QCOMPARE(error.message(), message);
    }
}

void TestPictures::hugeJpegIsDecodedSmaller()
{
    QImage big(400, 200, QImage::Format_RGB32);
    big.fill(kRed);
    const QByteArray jpeg = encoded(big, "jpeg");
    // Room for a quarter of the pixels: decoded at half size each way.
    const QImage half = JpegDecoder::decode(jpeg, 400 * 200 * 4 / 4);
    QCOMPARE(half.size(), QSize(200, 100));
    // Not even an eighth fits: refused with a message.
    QVERIFY_THROWS_EXCEPTION(AppError, JpegDecoder::decode(jpeg, 100));
}

void TestPictures::placement_data()
{
    QTest::addColumn<QSizeF>("picture");
    QTest::addColumn<QSizeF>("area");
    QTest::addColumn<QRectF>("expected");

    // The scale is the smaller ratio: 1000 by 500 into 272 by 180 takes 0.272, giving 272 by 136
    // at the top-left.
    QTest::newRow("wide picture shrunk") << QSizeF(1000, 500) << QSizeF(272, 180) << QRectF(0, 0, 272, 136);
    QTest::newRow("tall picture shrunk") << QSizeF(1000, 2000) << QSizeF(272, 180) << QRectF(0, 0, 90, 180);
    // Small pictures are enlarged too: 10 by 10 scales by the height's ratio, 18, to 180 by 180.
    QTest::newRow("small picture enlarged") << QSizeF(10, 10) << QSizeF(272, 180) << QRectF(0, 0, 180, 180);
    QTest::newRow("small wide picture enlarged") << QSizeF(40, 10) << QSizeF(272, 180) << QRectF(0, 0, 272, 68);
    QTest::newRow("same proportions fill") << QSizeF(136, 90) << QSizeF(272, 180) << QRectF(0, 0, 272, 180);
    // A zero width yields a null rectangle.
    QTest::newRow("no area") << QSizeF(10, 10) << QSizeF(0, 180) << QRectF();
}

void TestPictures::placement()
{
    QFETCH(QSizeF, picture);
    QFETCH(QSizeF, area);
    QFETCH(QRectF, expected);
    QCOMPARE(PictureView::placement(picture, area), expected);
}

void TestPictures::windowLayout()
{
    TSingleImage window;
    QCOMPARE(window.objectName(), QStringLiteral("SingleImage"));
    QCOMPARE(window.windowTitle(), QStringLiteral("Image"));
    QVERIFY(window.isModal());
    QVERIFY(window.windowFlags() & Qt::WindowMaximizeButtonHint);
    QVERIFY(window.windowFlags() & Qt::WindowCloseButtonHint);
    QVERIFY(!(window.windowFlags() & Qt::WindowMinimizeButtonHint));

    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QCOMPARE(window.size(), QSize(272, 214));
    QCOMPARE(window.palette().color(QPalette::Window), QColor(240, 251, 255));

    PictureView* image = window.findChild<PictureView*>(QStringLiteral("Image1"));
    QVERIFY(image);
    // The picture area is the window minus a 34-pixel strip for the button, which sits 3 pixels
    // into that strip at x 9.
    QCOMPARE(image->geometry(), QRect(0, 0, 272, 214 - 34));

    QPushButton* ok = window.findChild<QPushButton*>(QStringLiteral("TeThemeButton1"));
    QVERIFY(ok);
    QCOMPARE(ok->text(), QStringLiteral("OK"));
    QVERIFY(ok->isDefault());
    QVERIFY(!ok->icon().isNull());
    QCOMPARE(ok->size(), QSize(72, 25));
    QCOMPARE(ok->mapTo(&window, QPoint(0, 0)), QPoint(9, 214 - 34 + 3));

    // The outer size never goes below 200 by 150.
    window.resize(50, 50);
    QVERIFY(window.frameGeometry().width() >= 200);
    QVERIFY(window.frameGeometry().height() >= 150);

    // Enter presses the default button, which closes the window.
    QTest::keyClick(&window, Qt::Key_Return);
    QVERIFY(!window.isVisible());
}

void TestPictures::pictureFollowsTheWindow()
{
    TSingleImage window;
    window.loadFile(write(QStringLiteral("follow.png"), encoded(twoColourImage(), "png")));
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // 40 by 20 in the 272 by 180 area is limited by width: 272 by 136.
    QCOMPARE(window.image()->pictureRect(), QRectF(0, 0, 272, 136));

    window.resize(500, 400);
    // QTRY_COMPARE waits for the layout after the resize: the image keeps 400 - 34 = 366 of the
    // height, and the picture becomes 500 by 250.
    QTRY_COMPARE(window.image()->size(), QSize(500, 366));
    QCOMPARE(window.image()->pictureRect(), QRectF(0, 0, 500, 250));

    const QImage shot = window.grab().toImage();
    QVERIFY(near(shot.pixel(10, 10), kRed));
    QVERIFY(near(shot.pixel(490, 10), kBlue));
    // Below the picture the window's background shows.
    QCOMPARE(QColor(shot.pixel(250, 300)), QColor(240, 251, 255));
}

void TestPictures::failedLoadLeavesTheAreaEmpty()
{
    TSingleImage window;
    window.loadFile(write(QStringLiteral("good.png"), encoded(twoColourImage(), "png")));
    QVERIFY(!window.image()->picture().isNull());
    QVERIFY_THROWS_EXCEPTION(AppError, window.loadFile(m_dir.filePath(QStringLiteral("missing.png"))));
    // A failed load must clear the earlier picture rather than keep it.
    QVERIFY(window.image()->picture().isNull());
}

void TestPictures::showImageFile()
{
    TSingleImage window;
    QCOMPARE(TSingleImage::instance(), &window);

    // A failed load shows no window.
    bool shown = false;
    // A zero timer fires only when events are next processed; ShowImageFile throws first, so at
    // processEvents the window is found hidden.
    QTimer::singleShot(0, &window, [&] { shown = window.isVisible(); window.close(); });
    QVERIFY_THROWS_EXCEPTION(AppError, ShowImageFile(m_dir.filePath(QStringLiteral("missing.jpg"))));
    QCoreApplication::processEvents();
    QVERIFY(!shown);

    // A good one is shown modally until "OK" is clicked.
    QTimer::singleShot(0, &window, [&] {
        shown = window.isVisible();
        window.okButton()->click();
    });
    ShowImageFile(write(QStringLiteral("shown.bmp"), encoded(twoColourImage(), "bmp")));
    QVERIFY(shown);
    QVERIFY(!window.isVisible());
    QVERIFY(!window.image()->picture().isNull());
}

QTEST_MAIN(TestPictures)
#include "tst_Pictures.moc"
