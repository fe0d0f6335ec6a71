#include "RecordingPrompt.h"
#include "TestDatabases.h"

#include "about/TAbout.h"
#include "app/StartUp.h"
#include "config/IniFile.h"
#include "config/Program.h"
#include "config/settings/TSettings.h"
#include "data/DataStore.h"
#include "data/Dataset.h"
#include "library/TFindGage.h"
#include "library/TGageChoice.h"
#include "library/TSingleImage.h"
#include "mainwindow/TForm1.h"
#include "reports/TPrintReport.h"

#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QTimer>
#include <QtTest>

using namespace morvale;

namespace {

void writeFile(const QString& path, const QByteArray& text)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(text);
}

QByteArray readFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Closes the main window once the program's event loop runs.
void closeWhenRunning(StartUp& startUp)
{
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
};

void TestStartUp::windowsAreCreatedInOrder()
{
    test::TestDatabases db;
    QVERIFY2(db.create(QStringLiteral("file")), qPrintable(db.errorText()));
    Program program;
    program.userDataDir = db.userDataDir();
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
    QCOMPARE(form->ui().statusPanels[0]->text(), QStringLiteral("Access"));
    QCOMPARE(form->size(), QSize(700, 500));
    QVERIFY(prompt.messages.isEmpty());

    // Later windows took what the main window set up: the report list, FindIndex, the library.
    auto* reports = startUp.printReport()->findChild<QComboBox*>(QStringLiteral("TeComboBox1"));
    QCOMPARE(reports->count(), 2);
    QCOMPARE(reports->itemText(0), QStringLiteral("Gages.qr2"));
    QCOMPARE(reports->currentIndex(), 1);
    QCOMPARE(reports->currentText(), QStringLiteral("kit.QR2"));
    QCOMPARE(startUp.findGage()->lookInIndex(), 3);
    QVERIFY(form->dataStore().library()->isActive());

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
    QVERIFY(ini.hasSection(QStringLiteral("Form1.cxGrid1DBTableView1: TcxGridDBTableView")));
    QVERIFY(ini.hasSection(QStringLiteral("Form1.cxGrid2DBTableView1: TcxGridDBTableView")));
    QVERIFY(ini.hasSection(QStringLiteral("GageChoice.cxGrid1DBTableView1: TcxGridDBTableView")));
    QVERIFY(readFile(program.configFilePath()).startsWith("[Databases]\nUseMySQL=0\n"));
}

QTEST_MAIN(TestStartUp)
#include "tst_startup.moc"
