/*
 * Tests the About box: the texts it reads from a program's version block or falls back to, its
 * fixed layout, the title label sliding in before the version label, the star field, and how
 * closing and OK stop everything. Most tests drive the animations by hand, calling advance() on a
 * label or on the star field, and use timerOf to see which timer runs and at what interval.
 * playToEnd steps a label from Waiting to Done and checks each move on the way. Only
 * animationsRunOnTheirOwn lets the real timers run.
 */
#include "about/AppearingLabel.h"
#include "about/StarField.h"
#include "about/TAbout.h"

#include <QPushButton>
#include <QScreen>
#include <QTemporaryFile>
#include <QFontMetrics>
#include <QTimer>
#include <QtTest>

#include <memory>

using namespace morvale;

namespace {

// The timer that drives an object's animation. Only direct children are searched, so a timer of a
// nested widget is not taken for the object's own.
QTimer* timerOf(QObject* object)
{
    return object->findChild<QTimer*>(QString(), Qt::FindDirectChildrenOnly);
}

// Drives an appearing label to its end, checking each step; gives the number of steps it moved.
int playToEnd(AppearingLabel* label)
{
    const QWidget* box = label->parentWidget();
    const QSize full = label->fullSize();
    // QCOMPARE and QVERIFY leave the enclosing function on failure and only work in a function
    // returning void, so each group of checks sits in a lambda; playToEnd itself still returns its
    // count.
    [&] { QCOMPARE(label->phase(), AppearingLabel::Phase::Waiting); }();
    label->advance();
    // It comes into view at the right edge of its box with no width.
    [&] {
        QVERIFY(label->isVisible());
        QCOMPARE(label->x(), box->width());
        QCOMPARE(label->width(), 0);
        QCOMPARE(timerOf(label)->interval(), AppearingLabel::StepInterval);
    }();
    int steps = 0;
    // The cap of 1000 steps ends the loop if the label never leaves Moving; the Done check below
    // then fails instead of the test hanging.
    while (label->phase() == AppearingLabel::Phase::Moving && steps < 1000) {
        const int before = label->x();
        label->advance();
        ++steps;
        // The last advance may land on the resting place with less than a full step, so only steps
        // that leave the label Moving are checked. The width grows as the label comes in from the
        // right, capped at its full width: in a box 100 px wide at x 70 it is min(full, 30).
        if (label->phase() == AppearingLabel::Phase::Moving) {
            [&] {
                QCOMPARE(label->x(), before - AppearingLabel::Step);
                QCOMPARE(label->width(), qMin(full.width(), box->width() - label->x()));
            }();
        }
    }
    [&] {
        QCOMPARE(label->phase(), AppearingLabel::Phase::Done);
        QCOMPARE(label->pos(), label->restingPlace());
        QCOMPARE(label->size(), full);
    }();
    return steps;
}

} // namespace

class TestAbout : public QObject
{
    Q_OBJECT

private slots:
    void texts_data();
    void texts();
    void layout();
    void titlePanelCentred_data();
    void titlePanelCentred();
    void fixedNoticeShowsWhole();
    void titleThenVersion();
    void closingStopsAndShowingRestarts();
    void starsStreamInAndWrap();
    void animationsRunOnTheirOwn();
    void okCloses();

private:
    // A path to a file with no version block in it, shared by every test in the run.
    static QString noBlockFile();
};

QString TestAbout::noBlockFile()
{
    // Static, so the temporary file, and with it its name, lasts until the program ends; it is
    // written only on the first call.
    static QTemporaryFile file;
    if (!file.isOpen()) {
        file.open();
        file.write("not an executable");
        file.flush();
    }
    return file.fileName();
}

void TestAbout::texts_data()
{
    QTest::addColumn<QString>("exe");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("maker");
    QTest::addColumn<QString>("notice");
    QTest::addColumn<QString>("version");
    const QString fixedNotice = QString::fromUtf8(TAbout::DefaultNotice);
    // The first two rows expect the fall-back texts: empty title and version, the default maker
    // and the fixed notice. The third reads a block that has the other entries, but without
    // LegalTradeMarks it still shows the fixed notice.
    QTest::newRow("no version block") << noBlockFile() << "" << "Velmora Software" << fixedNotice << "";
    QTest::newRow("no such file") << "/nonexistent/morvale" << "" << "Velmora Software" << fixedNotice << "";
    QTest::newRow("block without LegalTradeMarks")
        << MORVALE_FIXTURE_BLOCK_EXE << "A Rather Long Description Of A Fixture Program" << "Fixture Works"
        << fixedNotice << "7.8.9.10";
}

void TestAbout::texts()
{
    QFETCH(QString, exe);
    QFETCH(QString, title);
    QFETCH(QString, maker);
    QFETCH(QString, notice);
    QFETCH(QString, version);
    TAbout about(exe);
    QCOMPARE(about.title(), title);
    QCOMPARE(about.maker(), maker);
    QCOMPARE(about.notice(), notice);
    QCOMPARE(about.versionText(), version);

    about.show();
    // From the moment the box is shown, the title label carries title, maker and notice on three
    // lines, while the version label stays empty until the title has come to rest.
    QCOMPARE(about.titleLabel()->text(), title + QStringLiteral("\nBy ") + maker + QLatin1Char('\n') + notice);
    QCOMPARE(about.versionLabel()->text(), QString());
    playToEnd(about.titleLabel());
    const QStringList versionLines = about.versionLabel()->text().split(QLatin1Char('\n'));
    QCOMPARE(versionLines.size(), 2);
    QCOMPARE(versionLines.at(0), QStringLiteral("Ver. ") + version);
    QCOMPARE(versionLines.at(1), QLatin1String(TAbout::WebAddress));
}

void TestAbout::layout()
{
    // Built with no file name, the box reads the running program's own block.
    QWidget mainWindow;
    mainWindow.setGeometry(10, 10, 300, 200);
    mainWindow.show();
    TAbout about(&mainWindow);
    QCOMPARE(about.versionText(), QStringLiteral(MORVALE_PROJECT_VERSION));
    QCOMPARE(about.maker(), QStringLiteral("Velmora Software"));
    QVERIFY(!about.title().isEmpty());

    QCOMPARE(about.windowTitle(), QStringLiteral("About"));
    about.show();
    // Equal minimum and maximum sizes mean the box cannot be resized from its 269 by 218.
    QCOMPARE(about.size(), QSize(269, 218));
    QCOMPARE(about.minimumSize(), about.maximumSize());
    // Centred on the screen, not on the window that opened it.
    QVERIFY((about.geometry().center() - about.screen()->availableGeometry().center()).manhattanLength() <= 2);
    // The star field covers the whole box, behind the panels.
    QCOMPARE(about.starField()->geometry(), QRect(0, 0, 269, 218));
    QCOMPARE(about.titlePanel()->objectName(), QStringLiteral("Panel1"));
    QCOMPARE(about.titlePanel()->y(), 28);
    QCOMPARE(about.titlePanel()->height(), 61);
    QCOMPARE(about.versionPanel()->geometry(), QRect(91, 104, 97, 52));
    auto* ok = about.findChild<QPushButton*>(QStringLiteral("AdvGlassButton1"));
    QVERIFY(ok);
    QCOMPARE(ok->text(), QStringLiteral("OK"));
    QCOMPARE(ok->geometry(), QRect(100, 180, 75, 25));
    QCOMPARE(about.titleLabel()->restingPlace().x(), 4);
    QCOMPARE(about.titleLabel()->font().pixelSize(), 16);
    QVERIFY(about.titleLabel()->font().bold());
    QCOMPARE(about.titleLabel()->palette().color(QPalette::WindowText), QColor(Qt::red));
    QCOMPARE(about.versionLabel()->font().pixelSize(), 11);
    QCOMPARE(about.versionLabel()->palette().color(QPalette::WindowText), QColor(Qt::cyan));
    for (const char* name : {"JvStarfield1", "JvBehaviorLabel1", "Panel2", "JvBehaviorLabel2", "EPInfoExe1"})
        QVERIFY2(about.findChild<QObject*>(QLatin1String(name)), name);
}

void TestAbout::titlePanelCentred_data()
{
    QTest::addColumn<QString>("exe");
    QTest::newRow("short title") << noBlockFile();
    QTest::newRow("long title") << MORVALE_FIXTURE_BLOCK_EXE;
}

void TestAbout::titlePanelCentred()
{
    QFETCH(QString, exe);
    TAbout about(exe);
    about.show();
    // fullSize is the title label's size once it is wholly in. The panel is five pixels wider and
    // centred with integer halves: for w = 120 its x is 134 - 60 = 74.
    const int w = about.titleLabel()->fullSize().width();
    QVERIFY(w > 0);
    QCOMPARE(about.titlePanel()->width(), w + 5);
    QCOMPARE(about.titlePanel()->x(), 269 / 2 - w / 2);
    playToEnd(about.titleLabel());
    // At rest the text sits centred in the window, within a few pixels.
    const int textCentre = about.titlePanel()->x() + about.titleLabel()->geometry().center().x();
    // The label rests 4 px into a panel at 134 - w/2, so its centre falls about 4 px right of 134,
    // inside the 5 px tolerance.
    QVERIFY(qAbs(textCentre - 269 / 2) <= 5);
}

// Without a version block the box shows the fixed notice, its widest line: every letter of it is drawn
// inside the label, and the label inside the box.
void TestAbout::fixedNoticeShowsWhole()
{
    TAbout about(noBlockFile());
    about.show();
    AppearingLabel* title = about.titleLabel();
    playToEnd(title);
    const QString notice = QString::fromUtf8(TAbout::DefaultNotice);
    // The unwrapped notice is measured in the label's own font and must fit its contents
    // rectangle, inside any frame or margin.
    const int noticeWidth = QFontMetrics(title->font()).horizontalAdvance(notice);
    QVERIFY2(noticeWidth <= title->contentsRect().width(),
             qPrintable(QStringLiteral("notice %1 px in a label of %2 px").arg(noticeWidth).arg(title->width())));
    // mapTo gives the label's top-left in the box's coordinates, across the panel between them.
    const QRect inBox(title->mapTo(&about, QPoint(0, 0)), title->size());
    QVERIFY2(about.rect().contains(inBox),
             qPrintable(QStringLiteral("label at %1..%2 in a box %3 px wide")
                            .arg(inBox.left())
                            .arg(inBox.right())
                            .arg(about.width())));
}

void TestAbout::titleThenVersion()
{
    TAbout about(MORVALE_FIXTURE_BLOCK_EXE);
    about.show();
    AppearingLabel* title = about.titleLabel();
    AppearingLabel* version = about.versionLabel();
    QVERIFY(!title->isVisible());
    // Before its first advance the label is hidden and waits on the Delay interval; playToEnd
    // checks that the first advance switches the timer to StepInterval.
    QCOMPARE(timerOf(title)->interval(), AppearingLabel::Delay);
    QVERIFY(timerOf(title)->isActive());
    const int steps = playToEnd(title);
    // One step of three pixels at a time from the panel's right edge to four pixels from its left.
    const int distance = about.titlePanel()->width() - 4;
    // The advance that shows the label is not counted. A panel 130 px wide gives a distance of 126
    // and (126 - 1) / 3 = 41 steps; qMax keeps at least one for a very narrow panel.
    QCOMPARE(steps, qMax(1, (distance - 1) / AppearingLabel::Step));

    // The version label starts only now, hidden, from the beginning.
    QVERIFY(!version->isVisible());
    QCOMPARE(version->phase(), AppearingLabel::Phase::Waiting);
    // The version label rests 8 px into its panel, the title 4 px into its own.
    QCOMPARE(version->restingPlace().x(), 8);
    playToEnd(version);
    QVERIFY(version->isVisible());
}

void TestAbout::closingStopsAndShowingRestarts()
{
    TAbout about(MORVALE_FIXTURE_BLOCK_EXE);
    // Two rounds check that each show starts everything afresh: the star field running, both
    // labels hidden and waiting, the version text empty again.
    for (int round = 0; round < 2; ++round) {
        about.show();
        QVERIFY(about.starField()->isRunning());
        QCOMPARE(about.titleLabel()->phase(), AppearingLabel::Phase::Waiting);
        QVERIFY(!about.titleLabel()->isVisible());
        QVERIFY(!about.versionLabel()->isVisible());
        QCOMPARE(about.versionLabel()->text(), QString());
        // Close the first time while the title is half way in, the second time when all is shown.
        if (round == 0) {
            // Ten steps leave the title still Moving, so the close below interrupts it half way.
            for (int i = 0; i < 10; ++i)
                about.titleLabel()->advance();
            QCOMPARE(about.titleLabel()->phase(), AppearingLabel::Phase::Moving);
        } else {
            playToEnd(about.titleLabel());
            playToEnd(about.versionLabel());
        }
        about.close();
        QVERIFY(!about.starField()->isRunning());
        QVERIFY(!timerOf(about.titleLabel())->isActive());
        QVERIFY(!timerOf(about.versionLabel())->isActive());
        QVERIFY(about.titleLabel()->isHidden());
        QVERIFY(about.versionLabel()->isHidden());
    }
    // Shown again after a close mid-way, the title slides in from the start and is seen whole.
    about.show();
    playToEnd(about.titleLabel());
    QCOMPARE(about.titleLabel()->size(), about.titleLabel()->fullSize());
}

void TestAbout::starsStreamInAndWrap()
{
    TAbout about(noBlockFile());
    StarField* field = about.starField();
    // A fixed seed makes the stars' positions, speeds and greys the same in every run, so the
    // checks below repeat exactly.
    field->setSeed(20261212);
    about.show();
    QCOMPARE(timerOf(field)->interval(), StarField::FrameInterval);
    const int w = field->width();
    const int h = field->height();
    QCOMPARE(field->stars().size(), StarField::StarCount);
    QSet<int> heights;
    for (const StarField::Star& star : field->stars()) {
        // Stars start off to the right, between the right edge and half a width beyond it, so they
        // stream in. More than ten distinct heights shows they are spread over the field.
        QVERIFY(star.x >= w && star.x <= w + w / 2);
        heights << star.y;
    }
    QVERIFY(heights.size() > 10);

    int wrapped = 0;
    for (int frame = 0; frame < 200; ++frame) {
        const QVector<StarField::Star> before = field->stars();
        field->advance();
        for (int i = 0; i < before.size(); ++i) {
            const StarField::Star& star = field->stars().at(i);
            QVERIFY(star.y >= 0 && star.y < h);
            QVERIFY(star.speed >= StarField::MinSpeed && star.speed <= StarField::MaxSpeed);
            QVERIFY(star.grey >= StarField::MinGrey && star.grey <= StarField::MaxGrey);
            // A star that would pass the left edge goes back to x = w (x 2 at speed 5 gives w);
            // any other moves left by its speed (x 40 at speed 5 gives 35). Height, speed and grey
            // stay within their ranges throughout.
            if (before[i].x - before[i].speed < 0) {
                QCOMPARE(star.x, w); // back at the right edge
                ++wrapped;
            } else {
                QCOMPARE(star.x, before[i].x - before[i].speed);
            }
        }
    }
    // Over 200 frames more wraps than there are stars shows that stars go round again and again.
    QVERIFY(wrapped > StarField::StarCount);

    // The window shows stars: some pixel of the field is neither black nor the background of a panel.
    const QImage picture = about.grab().toImage();
    bool starSeen = false;
    for (const StarField::Star& star : field->stars()) {
        if (star.x < w && !about.titlePanel()->geometry().contains(star.x, star.y)
            && !about.versionPanel()->geometry().contains(star.x, star.y)) {
            const QRgb p = picture.pixel(star.x, star.y);
            // A drawn star has red and green equal to its grey. Stars still off to the right or
            // under a panel are skipped, since their pixel shows something else.
            starSeen = starSeen || (qRed(p) == star.grey && qGreen(p) == star.grey);
        }
    }
    QVERIFY(starSeen);
}

void TestAbout::animationsRunOnTheirOwn()
{
    TAbout about(noBlockFile());
    about.show();
    const StarField::Star first = about.starField()->stars().at(0);
    // The real timers run here: the version label is Done only after the title has finished, so
    // the wait allows up to 20 seconds, and by then the first star must have moved.
    QTRY_COMPARE_WITH_TIMEOUT(about.versionLabel()->phase(), AppearingLabel::Phase::Done, 20000);
    QVERIFY(about.titleLabel()->isVisible());
    QVERIFY(about.versionLabel()->isVisible());
    QVERIFY(about.starField()->stars().at(0).x != first.x || about.starField()->stars().at(0).y != first.y);
}

void TestAbout::okCloses()
{
    TAbout about(noBlockFile());
    about.show();
    // Clicking OK accepts the dialog, which hides the box and stops the star field.
    QTest::mouseClick(about.findChild<QPushButton*>(QStringLiteral("AdvGlassButton1")), Qt::LeftButton);
    QVERIFY(!about.isVisible());
    QCOMPARE(about.result(), int(QDialog::Accepted));
    QVERIFY(!about.starField()->isRunning());
}

// The tests create widgets, so QTEST_MAIN must build a QApplication for them.
QTEST_MAIN(TestAbout)
#include "tst_about.moc"
