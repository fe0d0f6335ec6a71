/*
 * Tests StartUp::createWindows and StartUp::run against fixture databases and a configuration file
 * written into a temporary user data folder. Each test builds a Program, points userDataDir at
 * that folder, and writes or withholds the configuration file. It then creates the windows with a
 * RecordingPrompt that collects the prompt's messages and checks the windows' state. Some tests
 * then queue a close of the main window and run the event loop, to check what the program writes,
 * or leaves alone, at the end. ModalScript supplies the texts of the modal boxes seen during a
 * test.
 */
#include "ModalScript.h"
#include "RecordingPrompt.h"
#include "TestDatabases.h"

#include "about/TAbout.h"
#include "app/StartUp.h"
#include "config/IniFile.h"
#include "config/Program.h"
#include "settings/TSettings.h"
#include "data/DataStore.h"
#include "data/Dataset.h"
#include "library/TFindGage.h"
#include "library/TGageChoice.h"
#include "library/TSingleImage.h"
#include "mainwindow/TForm1.h"
#include "reports/TPrintReport.h"

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QTimer>
#include <QToolButton>
#include <QtTest>

using namespace morvale;

namespace {

// A failed open records the failure and returns from this helper only. The QFile closes and
// flushes when it goes out of scope.
void writeFile(const QString& path, const QByteArray& text)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(text);
}

// An unreadable file gives an empty array, so a later comparison fails instead of the test
// aborting.
QByteArray readFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Closes the main window once the program's event loop runs.
void closeWhenRunning(StartUp& startUp)
{
    // A zero-delay timer fires only once run() has entered the event loop. The main window as
    // context drops the call if the window is destroyed first.
    QTimer::singleShot(0, startUp.mainWindow(), [&startUp] { startUp.mainWindow()->close(); });
}

} // namespace

class TestStartUp : public QObject
{
    Q_OBJECT
private slots:
    void windowsAreCreatedInOrder();
    void noConfigurationFile();
    void closeSavesFindIndexAndThreeLayouts();
    void unreadableConfiguration_data();
    void unreadableConfiguration();
};

void TestStartUp::windowsAreCreatedInOrder()
{
    test::TestDatabases db;
    QVERIFY2(db.create(QStringLiteral("file")), qPrintable(db.errorText()));
    Program program;
    program.userDataDir = db.userDataDir();
    // DefaultReport differs in case from the Kit.qr2 written below, and Height/Width give the
    // 700x500 size checked later.
    writeFile(program.configFilePath(), "[Databases]\nUseMySQL=0\n\n[Morvale]\nFindIndex=3\nDefaultReport=kit.QR2\n"
                                        "Height=500\nWidth=700\n");
    writeFile(db.userDataDir() + QStringLiteral("Kit.qr2"), "report");
    writeFile(db.userDataDir() + QStringLiteral("Gages.qr2"), "report");
    test::RecordingPrompt prompt;
    StartUp startUp(program);
    startUp.createWindows(&prompt);

    // The settings dialog came first: the main window connected with the file's settings.
    QVERIFY(!program.config.UseMySQL);
    TForm1* form = startUp.mainWindow();
    QVERIFY(form->creationCompleted());
    // UseMySQL=0 selects the file back end, whose name shows in the first status panel.
    QCOMPARE(form->ui().statusPanels[0]->text(), QStringLiteral("Access"));
    QCOMPARE(form->size(), QSize(700, 500));
    QVERIFY(prompt.messages.isEmpty());

    // Later windows took what the main window set up: the report list, FindIndex, the library.
    auto* reports = startUp.printReport()->findChild<QComboBox*>(QStringLiteral("TeComboBox1"));
    // Two report files give two entries, Gages.qr2 first. The current entry, index 1, reads as the
    // configuration's spelling kit.QR2, not as the file name on disk.
    QCOMPARE(reports->count(), 2);
    QCOMPARE(reports->itemText(0), QStringLiteral("Gages.qr2"));
    QCOMPARE(reports->currentIndex(), 1);
    QCOMPARE(reports->currentText(), QStringLiteral("kit.QR2"));
    QCOMPARE(startUp.findGage()->lookInIndex(), 3);
    QVERIFY(form->dataStore().library()->isActive());

    // Every other window is a hidden child of the main window.
    const QList<QWidget*> others{startUp.settings(), startUp.gageChoice(), startUp.printReport(),
                                 startUp.about(),    startUp.singleImage(), startUp.findGage()};
    for (QWidget* window : others) {
        QVERIFY(window);
        QCOMPARE(window->parentWidget(), form);
        QVERIFY(!window->isVisible());
    }
    QCOMPARE(form->peers().findGage, startUp.findGage());
    QCOMPARE(form->peers().gageChoice, startUp.gageChoice());
}

void TestStartUp::noConfigurationFile()
{
    QTemporaryDir dir;
    Program program;
    program.userDataDir = dir.path() + QLatin1Char('/');
    test::RecordingPrompt prompt;
    StartUp startUp(program);
    startUp.createWindows(&prompt);

    // Without a file the defaults pick the server back end, which has no host or user, so both
    // messages come, in this order.
    QCOMPARE(prompt.messages, (QStringList{QStringLiteral("Need Host Name for MySQL Server"),
                                           QStringLiteral("Need User Name for MySQL Server")}));
    TForm1* form = startUp.mainWindow();
    QVERIFY(!form->creationCompleted());
    QVERIFY(!form->dataStore().isBound());
    QVERIFY(form->ui().statusPanels[0]->text().isEmpty());
    // Every window exists all the same.
    QVERIFY(startUp.gageChoice() && startUp.printReport() && startUp.about() && startUp.singleImage()
            && startUp.findGage() && startUp.settings());
    QCOMPARE(startUp.printReport()->findChild<QComboBox*>(QStringLiteral("TeComboBox1"))->count(), 0);

    // The program runs, ends when the main window closes, and leaves no file behind.
    closeWhenRunning(startUp);
    QCOMPARE(startUp.run(), 0);
    // A run that ends without a configuration file does not create one.
    QVERIFY(!QFile::exists(program.configFilePath()));
}

void TestStartUp::closeSavesFindIndexAndThreeLayouts()
{
    test::TestDatabases db;
    QVERIFY2(db.create(QStringLiteral("file")), qPrintable(db.errorText()));
    Program program;
    program.userDataDir = db.userDataDir();
    writeFile(program.configFilePath(), "[Databases]\nUseMySQL=0\n\n[Morvale]\nFindIndex=1\n");
    test::RecordingPrompt prompt;
    StartUp startUp(program);
    startUp.createWindows(&prompt);
    // A choice made in the Find Gage dialog (even one then cancelled) is written at the close.
    startUp.findGage()->findChild<QComboBox*>(QStringLiteral("ComboBox1"))->setCurrentIndex(5);

    closeWhenRunning(startUp);
    QCOMPARE(startUp.run(), 0);
    const IniFile ini(program.configFilePath());
    QCOMPARE(ini.readInteger(QStringLiteral("Morvale"), QStringLiteral("FindIndex"), -1), 5);
    // One layout section is written for each of the three grids, named after its window and view.
    QVERIFY(ini.hasSection(QStringLiteral("Form1.cxGrid1DBTableView1: TcxGridDBTableView")));
    QVERIFY(ini.hasSection(QStringLiteral("Form1.cxGrid2DBTableView1: TcxGridDBTableView")));
    QVERIFY(ini.hasSection(QStringLiteral("GageChoice.cxGrid1DBTableView1: TcxGridDBTableView")));
    // The Databases section keeps its place and contents at the top of the file.
    QVERIFY(readFile(program.configFilePath()).startsWith("[Databases]\nUseMySQL=0\n"));
}

void TestStartUp::unreadableConfiguration_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("reason");
    QTest::newRow("no read permission") << "permission" << "there is no permission to read it";
    QTest::newRow("a folder") << "folder" << "it is a folder, not a file";
    QTest::newRow("not text") << "binary" << "it is not a text file";
}

// A Morvale.ini that is there but cannot be read is named with its reason; the program then runs read-only on
// the defaults (a ReadOnly=1 in the file cannot be known) and writes nothing over the file.
void TestStartUp::unreadableConfiguration()
{
    QFETCH(QString, kind);
    QFETCH(QString, reason);
    test::TestDatabases db;
    QVERIFY2(db.create(QStringLiteral("file")), qPrintable(db.errorText()));
    Program program;
    program.userDataDir = db.userDataDir();
    const QString path = program.configFilePath();
    // Settings that would start on the fixture, made unreadable.
    const QByteArray text = QByteArray("[Databases]\nUseMySQL=0\n[Morvale]\nReadOnly=1\n")
                            + (kind == QLatin1String("binary") ? QByteArray("\0\x01\x02", 3) : QByteArray());
    if (kind == QLatin1String("folder")) {
        // A folder is created under the configuration file's name, so opening the path finds a
        // directory.
        QVERIFY(QDir(db.userDataDir()).mkdir(QStringLiteral("Morvale.ini")));
    } else {
        writeFile(path, text);
        if (kind == QLatin1String("permission"))
            QVERIFY(QFile::setPermissions(path, QFileDevice::WriteOwner));
    }

    ModalScript script;
    test::RecordingPrompt prompt;
    StartUp startUp(program);
    startUp.createWindows(&prompt);

    // Said first, then the start goes on with the defaults: the server back end without a host.
    QCOMPARE(prompt.messages,
             (QStringList{QStringLiteral("The settings file %1 cannot be read: %2. Morvale starts with its default "
                                         "settings, read-only.")
                              .arg(path, reason),
                          QStringLiteral("Need Host Name for MySQL Server"),
                          QStringLiteral("Need User Name for MySQL Server")}));
    // ReadOnly is set although the file's ReadOnly=1 was never read, and UseMySQL falls back to
    // its default.
    QVERIFY(program.config.ReadOnly);
    QVERIFY(program.config.UseMySQL);
    TForm1* form = startUp.mainWindow();
    QVERIFY(!form->creationCompleted());
    // The commands that change settings or reports are disabled in read-only mode.
    QVERIFY(!form->ui().Settings1->isEnabled());
    QVERIFY(!form->ui().EditReport1->isEnabled());
    QVERIFY(!form->ui().AdvToolBarButton2->isEnabled());
    QVERIFY(!form->ui().AdvToolBarButton3->isEnabled());

    // Save cannot write the dialog's defaults over the file either.
    QVERIFY(!startUp.settings()->save());
    QCOMPARE(script.texts().size(), 1);
    QVERIFY2(script.texts().first().endsWith(QStringLiteral("cannot be read: %1. Nothing was saved.").arg(reason)),
             qPrintable(script.texts().first()));

    closeWhenRunning(startUp);
    QCOMPARE(startUp.run(), 0);
    if (kind == QLatin1String("folder")) {
        QVERIFY(QFileInfo(path).isDir());
    } else {
        // Read permission is restored first so the content can be compared byte for byte with what
        // was written.
        QVERIFY(QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner));
        QCOMPARE(readFile(path), text);
    }
}

// QTEST_MAIN creates a full application object, which the windows built here need.
QTEST_MAIN(TestStartUp)
#include "tst_startup.moc"
