/*
 * Tests the error box's full-stop rule and its guarded run, the three kinds of prompt a
 * TeMessageBox shows and its busy cursor, and the status pictures drawn by StatusImages. Each test
 * that opens a modal box creates a ModalScript first, runs the call that opens the box, then reads
 * the recorded boxes through boxes() and lastBox(). A test can also script the answer with then().
 * Every box is given m_window as its parent, and initTestCase shows that window before any test
 * runs.
 */
#include "ModalScript.h"

#include "config/AppError.h"
#include "ui/ErrorBox.h"
#include "ui/StatusImages.h"
#include "ui/TeMessageBox.h"

#include <QGuiApplication>
#include <QMainWindow>
#include <QPainter>
#include <QScreen>
#include <QtTest>

#include <stdexcept>

using namespace morvale;

class TestUi : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();

    void fullStopRule_data();
    void fullStopRule();
    void errorBoxShowsTextWithFullStop();
    void runGuardedShowsWhatWasThrown_data();
    void runGuardedShowsWhatWasThrown();

    void messageIsPlainAndCentred();
    void warningHasTheWarningIcon();
    void confirmProceedsOnlyOnYes_data();
    void confirmProceedsOnlyOnYes();
    void busyCursor();

    void picturesAreDistinctAndDrawn_data();
    void picturesAreDistinctAndDrawn();
    void picturesOutsideTheListAreEmpty();
    void iconScalesAndFades();

private:
    // The parent passed to every ErrorBox and TeMessageBox here; errorBoxShowsTextWithFullStop
    // checks that the box really sits on it.
    QMainWindow m_window;
};

void TestUi::initTestCase()
{
    // The error box's title comes from this name; errorBoxShowsTextWithFullStop expects its title
    // to be "Morvale".
    QCoreApplication::setApplicationName(QStringLiteral("Morvale"));
    m_window.resize(300, 200);
    m_window.show();
}

void TestUi::fullStopRule_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("shown");
    // A stop is added only when the text does not already end in one. Trailing blanks and newlines
    // are trimmed first, and a question mark still gets a stop.
    QTest::newRow("no stop") << "Table 'gages' doesn't exist" << "Table 'gages' doesn't exist.";
    QTest::newRow("has stop") << "Unable to open file." << "Unable to open file.";
    QTest::newRow("ellipsis") << "Lost connection..." << "Lost connection...";
    QTest::newRow("trailing blanks") << "Server gone  \n" << "Server gone.";
    QTest::newRow("question mark") << "Why?" << "Why?.";
    // With several lines, only the end of the whole text gets the stop. Empty text stays empty
    // rather than becoming ".".
    QTest::newRow("two lines") << "First.\nSecond" << "First.\nSecond.";
    QTest::newRow("empty") << "" << "";
}

void TestUi::fullStopRule()
{
    QFETCH(QString, text);
    QFETCH(QString, shown);
    QCOMPARE(ErrorBox::withFullStop(text), shown);
}

void TestUi::errorBoxShowsTextWithFullStop()
{
    // Created before the call, so the box that ErrorBox::show opens inside its own event loop is
    // recorded and answered.
    ModalScript script;
    ErrorBox::show(&m_window, QStringLiteral("Unable to write to /x/Morvale.ini"));
    QCOMPARE(script.boxes().size(), 1);
    QCOMPARE(script.lastBox().text, QStringLiteral("Unable to write to /x/Morvale.ini."));
    QCOMPARE(script.lastBox().title, QStringLiteral("Morvale"));
    QCOMPARE(script.lastBox().icon, QMessageBox::Critical);
    // The box carries ErrorBox::ObjectName, so it can be told apart from TeMessageBox prompts,
    // which are named "TeMessage1".
    QCOMPARE(script.lastBox().objectName, QLatin1String(ErrorBox::ObjectName));
    QCOMPARE(script.lastBox().buttons, QList<QMessageBox::StandardButton>{QMessageBox::Ok});
    QCOMPARE(script.lastBox().parent.data(), &m_window);
}

void TestUi::runGuardedShowsWhatWasThrown_data()
{
    // kind picks what the guarded function does: 0 returns normally, 1 throws AppError, 2 throws a
    // std::runtime_error, and 3 throws an int.
    QTest::addColumn<int>("kind");
    QTest::addColumn<bool>("completed");
    QTest::addColumn<QString>("shown");
    QTest::newRow("nothing thrown") << 0 << true << "";
    QTest::newRow("AppError") << 1 << false << "Can't Change a Permanent Machine Gage.";
    // The message holds non-ASCII UTF-8 bytes. The row checks that what() reaches the box decoded
    // the same way as the expected text, with the stop added.
    QTest::newRow("std::exception") << 2 << false << "bad thing \xc3\xa9.";
    QTest::newRow("anything else") << 3 << false << "An unexpected error occurred.";
}

void TestUi::runGuardedShowsWhatWasThrown()
{
    QFETCH(int, kind);
    QFETCH(bool, completed);
    QFETCH(QString, shown);
    bool ranToEnd = false;
    ModalScript script;
    // runGuarded returns true only when the function ran to its end. Each kind of throw is caught
    // and shown in one box instead of escaping the test.
    const bool result = ErrorBox::runGuarded(&m_window, [&] {
        if (kind == 1)
            throw AppError(QStringLiteral("Can't Change a Permanent Machine Gage"));
        if (kind == 2)
            throw std::runtime_error("bad thing \xc3\xa9");
        if (kind == 3)
            throw 42;
        ranToEnd = true;
    });
    QCOMPARE(result, completed);
    QCOMPARE(ranToEnd, completed);
    // When nothing is thrown, no box is recorded, and the row expects lastBox().text to be empty.
    QCOMPARE(script.boxes().size(), completed ? 0 : 1);
    QCOMPARE(script.lastBox().text, shown);
}

void TestUi::messageIsPlainAndCentred()
{
    TeMessageBox prompt(&m_window);
    QCOMPARE(prompt.objectName(), QStringLiteral("TeMessage1"));
    ModalScript script;
    prompt.message(QStringLiteral("Need Host Name for MySQL Server"));
    QCOMPARE(script.boxes().size(), 1);
    QCOMPARE(script.lastBox().text, QStringLiteral("Need Host Name for MySQL Server"));
    QCOMPARE(script.lastBox().objectName, QStringLiteral("TeMessage1"));
    QCOMPARE(script.lastBox().buttons, QList<QMessageBox::StandardButton>{QMessageBox::Ok});
    QCOMPARE(script.lastBox().icon, QMessageBox::NoIcon);
    // The box is centred on the primary screen's available area, not on m_window. A distance of up
    // to 2 pixels allows for rounding of odd sizes.
    const QPoint screenCentre = QGuiApplication::primaryScreen()->availableGeometry().center();
    QVERIFY2((script.lastBox().geometry.center() - screenCentre).manhattanLength() <= 2,
             qPrintable(QStringLiteral("box at %1,%2 %3x%4")
                            .arg(script.lastBox().geometry.x())
                            .arg(script.lastBox().geometry.y())
                            .arg(script.lastBox().geometry.width())
                            .arg(script.lastBox().geometry.height())));
}

// A refusal is the same box with the warning sign.
void TestUi::warningHasTheWarningIcon()
{
    TeMessageBox prompt(&m_window);
    ModalScript script;
    prompt.warning(QStringLiteral("This Tool is Already Checked Out"));
    QCOMPARE(script.boxes().size(), 1);
    QCOMPARE(script.lastBox().text, QStringLiteral("This Tool is Already Checked Out"));
    QCOMPARE(script.lastBox().objectName, QStringLiteral("TeMessage1"));
    QCOMPARE(script.lastBox().buttons, QList<QMessageBox::StandardButton>{QMessageBox::Ok});
    QCOMPARE(script.lastBox().icon, QMessageBox::Warning);
}

void TestUi::confirmProceedsOnlyOnYes_data()
{
    QTest::addColumn<int>("button");
    QTest::addColumn<bool>("proceeds");
    // NoButton makes the script close the box by its close box. That answer, like No, must not
    // count as a yes.
    QTest::newRow("Yes") << int(QMessageBox::Yes) << true;
    QTest::newRow("No") << int(QMessageBox::No) << false;
    QTest::newRow("close box") << int(QMessageBox::NoButton) << false;
}

void TestUi::confirmProceedsOnlyOnYes()
{
    QFETCH(int, button);
    QFETCH(bool, proceeds);
    TeMessageBox prompt(&m_window);
    ModalScript script;
    // The answer is scripted before confirm() runs, because confirm() blocks in the box's event
    // loop until the box is answered.
    script.then(ModalScript::press(QMessageBox::StandardButton(button)));
    QCOMPARE(prompt.confirm(QStringLiteral("Do You Want to Check This Gage In?")), proceeds);
    QCOMPARE(script.boxes().size(), 1);
    QCOMPARE(script.lastBox().text, QStringLiteral("Do You Want to Check This Gage In?"));
    // Exactly two buttons, Yes and No, with no Cancel button.
    QCOMPARE(script.lastBox().buttons.size(), 2);
    QVERIFY(script.lastBox().buttons.contains(QMessageBox::Yes));
    QVERIFY(script.lastBox().buttons.contains(QMessageBox::No));
}

void TestUi::busyCursor()
{
    // No override cursor may be left over from an earlier test, or the counts below would be off.
    QVERIFY(!QGuiApplication::overrideCursor());
    {
        TeMessageBox prompt(&m_window);
        prompt.setBusy(true);
        QVERIFY(QGuiApplication::overrideCursor());
        QCOMPARE(QGuiApplication::overrideCursor()->shape(), Qt::WaitCursor);
        // A busy scope inside another keeps the cursor until the outer one ends.
        prompt.setBusy(true);
        // Switching off the inner busy scope must leave the wait cursor in place; only the second
        // false removes it.
        prompt.setBusy(false);
        QVERIFY(QGuiApplication::overrideCursor());
        prompt.setBusy(false);
        QVERIFY(!QGuiApplication::overrideCursor());
        // An extra "off" does not take away a cursor someone else set.
        QGuiApplication::setOverrideCursor(Qt::CrossCursor);
        prompt.setBusy(false);
        QCOMPARE(QGuiApplication::overrideCursor()->shape(), Qt::CrossCursor);
        QGuiApplication::restoreOverrideCursor();
        // The prompt is left busy on purpose, so that its destructor has to give the cursor back.
        prompt.setBusy(true);
    }
    // Destroyed while busy: the cursor comes back.
    QVERIFY(!QGuiApplication::overrideCursor());
}

void TestUi::picturesAreDistinctAndDrawn_data()
{
    QTest::addColumn<int>("size");
    QTest::newRow("16 px") << 16;
    QTest::newRow("32 px") << 32;
    // A negative size is read as the same size at device pixel ratio 2.
    QTest::newRow("16 px at ratio 2") << -16;
}

void TestUi::picturesAreDistinctAndDrawn()
{
    QFETCH(int, size);
    // For example, -16 gives ratio 2.0 and size 16, so the pixmap has to be 32x32 device pixels
    // while its device-independent size stays 16x16.
    const qreal ratio = size < 0 ? 2.0 : 1.0;
    size = qAbs(size);
    QList<QImage> images;
    for (int i = 0; i < StatusImages::Count; ++i) {
        const QPixmap pixmap = StatusImages::pixmap(i, size, ratio);
        QCOMPARE(pixmap.size(), QSize(size, size) * ratio);
        QCOMPARE(pixmap.deviceIndependentSize(), QSizeF(size, size));
        const QImage image = pixmap.toImage().convertToFormat(QImage::Format_ARGB32);
        int drawn = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                drawn += qAlpha(image.pixel(x, y)) > 128 ? 1 : 0;
        // Every picture covers a fair part of its square, and none fills it entirely.
        const int area = image.width() * image.height();
        // Counts pixels with alpha above 128. At 16 px the area is 256, so a picture needs more
        // than 32 such pixels and must leave at least one pixel below that alpha.
        QVERIFY2(drawn > area / 8 && drawn < area, qPrintable(QStringLiteral("picture %1: %2 of %3 pixels")
                                                                  .arg(i)
                                                                  .arg(drawn)
                                                                  .arg(area)));
        // Each picture is compared with every earlier one, so any two alike among all Count
        // pictures are caught.
        for (int j = 0; j < images.size(); ++j)
            QVERIFY2(images[j] != image, qPrintable(QStringLiteral("pictures %1 and %2 look alike").arg(j).arg(i)));
        images << image;
    }
}

void TestUi::picturesOutsideTheListAreEmpty()
{
    // The indices just below and at the end of the list, and one far past it, must give a null
    // icon and a null pixmap, not a fallback picture.
    for (int index : {-1, StatusImages::Count, 99}) {
        QVERIFY(StatusImages::icon(index).isNull());
        QVERIFY(StatusImages::pixmap(index).isNull());
    }
    // Painting an unknown index leaves the target untouched.
    QImage image(16, 16, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    // An index outside the list; the target was filled transparent, so any drawing would show at
    // its centre pixel.
    StatusImages::paint(painter, QRectF(0, 0, 16, 16), 19 + 100);
    painter.end();
    QCOMPARE(image.pixel(8, 8), qRgba(0, 0, 0, 0));
}

void TestUi::iconScalesAndFades()
{
    const QIcon icon = StatusImages::icon(StatusImages::House);
    QVERIFY(!icon.isNull());
    const QPixmap large = icon.pixmap(QSize(48, 48), 2.0);
    // A 48x48 request at ratio 2 has to come back at 96x96 device pixels, which means the icon
    // draws at the requested size.
    QCOMPARE(large.size(), QSize(96, 96));
    // The icon draws the same picture as the list.
    QCOMPARE(icon.pixmap(QSize(16, 16), 1.0).toImage().convertToFormat(QImage::Format_ARGB32),
             StatusImages::pixmap(StatusImages::House, 16).toImage().convertToFormat(QImage::Format_ARGB32));

    const QImage normal = icon.pixmap(QSize(16, 16), 1.0, QIcon::Normal).toImage().convertToFormat(QImage::Format_ARGB32);
    const QImage faded = icon.pixmap(QSize(16, 16), 1.0, QIcon::Disabled).toImage().convertToFormat(QImage::Format_ARGB32);
    // The disabled mode must differ from the normal one, so it cannot reuse the normal pixmap.
    QVERIFY(normal != faded);
    bool anyDrawn = false;
    for (int y = 0; y < 16; ++y) {
        for (int x = 0; x < 16; ++x) {
            const QRgb p = faded.pixel(x, y);
            if (qAlpha(p) == 0)
                continue;
            anyDrawn = true;
            // Each drawn pixel of the faded picture is grey: red, green and blue lie within 1 of
            // each other.
            QVERIFY(qAbs(qRed(p) - qGreen(p)) <= 1 && qAbs(qGreen(p) - qBlue(p)) <= 1);
            // Fading never makes a pixel more opaque than the same pixel of the normal picture.
            QVERIFY(qAlpha(p) <= qAlpha(normal.pixel(x, y)));
        }
    }
    // Guards against a disabled pixmap that is fully transparent, which would pass both checks
    // above without drawing anything.
    QVERIFY(anyDrawn);
}

QTEST_MAIN(TestUi)
#include "tst_ui.moc"
