/*
 * Starts the program against a MySQL server that the test database helper creates, with the
 * connection values written into the settings file of a temporary user data folder. Each row
 * writes that file, builds the windows with a recording prompt and checks that no message was
 * shown. With the real port, the main window completes creation, names the back end in its first
 * status panel and loads three program records. Port 0 leaves creation incomplete and the panel
 * empty.
 */
#include "RecordingPrompt.h"
#include "TestDatabases.h"

#include "app/StartUp.h"
#include "config/Program.h"
#include "data/DataStore.h"
#include "data/Dataset.h"
#include "mainwindow/TForm1.h"

#include <QFile>
#include <QLabel>
#include <QtTest>

using namespace morvale;

// A start on the server back end, with the connection values from the configuration file.
class TestStartUpMySql : public QObject
{
    Q_OBJECT
private slots:
    void startsOnTheServer_data();
    void startsOnTheServer();
};

void TestStartUpMySql::startsOnTheServer_data()
{
    QTest::addColumn<bool>("portZero");
    QTest::newRow("connects") << false;
    QTest::newRow("port 0 stops without a message") << true;
}

void TestStartUpMySql::startsOnTheServer()
{
    QFETCH(bool, portZero);
    test::TestDatabases db;
    QVERIFY2(db.create(QStringLiteral("mysql")), qPrintable(db.errorText()));
    QTemporaryDir dir;
    Program program;
    // userDataDir keeps its trailing separator, since the settings file path is built directly on
    // it.
    program.userDataDir = dir.path() + QLatin1Char('/');
    const AppConfig& server = db.config();
    QFile ini(program.configFilePath());
    QVERIFY(ini.open(QIODevice::WriteOnly));
    ini.write(QStringLiteral("[Databases]\nUseMySQL=1\nMySQLHost=%1\nMySQLPort=%2\nMySQLUser=%3\nMySQLPassword=%4\n")
                  .arg(server.MySQLHost)
                  .arg(portZero ? 0 : server.MySQLPort)
                  .arg(server.MySQLUser, server.MySQLPassword)
                  .toUtf8());
    ini.close();

    test::RecordingPrompt prompt;
    StartUp startUp(program);
    startUp.createWindows(&prompt);
    TForm1* form = startUp.mainWindow();
    QVERIFY(prompt.messages.isEmpty());
    // Port 0 stops creation before completion without any prompt, so the first status panel names
    // the back end only after a successful connection.
    QCOMPARE(form->creationCompleted(), !portZero);
    QCOMPARE(form->ui().statusPanels[0]->text(), portZero ? QString() : QStringLiteral("MySQL"));
    if (!portZero) {
        // The programs dataset of the created database holds three records and is tied to the
        // ProgQuery1 component.
        QCOMPARE(form->dataStore().programs()->recordCount(), 3);
        QCOMPARE(form->dataStore().programs()->componentName(), QStringLiteral("ProgQuery1"));
    }
}

QTEST_MAIN(TestStartUpMySql)
#include "tst_startup_mysql.moc"
