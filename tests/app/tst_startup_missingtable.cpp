#include "ModalScript.h"
#include "RecordingPrompt.h"
#include "TestDatabases.h"

#include "app/StartUp.h"
#include "config/Program.h"
#include "data/DataStore.h"
#include "grid/DataGrid.h"
#include "library/TGageChoice.h"
#include "mainwindow/TForm1.h"
#include "schema/DemoSchema.h"

#include <QAction>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QTimer>
#include <QToolButton>
#include <QtTest>

using namespace morvale;
using test::TestDatabases;

// A start on databases where one of the three tables cannot be opened: the error is shown, the start goes on
// without data, and every command a user can reach afterwards leaves the program running and the databases
// as they were.
class TestStartUpMissingTable : public QObject
{
    Q_OBJECT
private slots:
    void startsWithoutData_data();
    void startsWithoutData();
};

namespace {

// What the commands could change, read from the tables under their present names.
QString statuses(TestDatabases& db, const QString& programs, const QString& gages, const QString& library)
{
    using Database = TestDatabases::Database;
    const QVariant p = db.scalar(Database::PartPrograms,
                                 QStringLiteral("select sum(P_ID * 100 + P_CHECKED_OUT) from %1").arg(programs));
    const QVariant g = db.scalar(Database::PartPrograms,
                                 QStringLiteral("select sum(S_COUNTER * 100 + CheckedOut) + sum(T_LINK) from %1")
                                     .arg(gages));
    const QVariant l = db.scalar(Database::GageLibrary,
                                 QStringLiteral("select sum(gage_id * 100 + CheckedOut) + sum(CheckedOutKit) from %1")
                                     .arg(library));
    return QStringLiteral("%1/%2/%3").arg(p.toLongLong()).arg(g.toLongLong()).arg(l.toLongLong());
}

} // namespace

void TestStartUpMissingTable::startsWithoutData_data()
{
    test::addBackendColumn();
    QTest::addColumn<QString>("table");
    for (const QString& b : test::backendTags()) {
        test::newBackendRow(b, "programs") << QStringLiteral("programs");
        test::newBackendRow(b, "gages") << QStringLiteral("gages");
        test::newBackendRow(b, "gagemaster") << QStringLiteral("gagemaster");
    }
}

void TestStartUpMissingTable::startsWithoutData()
{
    QFETCH(QString, backend);
    QFETCH(QString, table);
    TestDatabases db;
    QVERIFY2(db.create(backend), qPrintable(db.errorText()));

    QString programs = QStringLiteral("programs");
    QString gages = DemoSchema::kitLineTable(db.backend());
    QString library = DemoSchema::libraryTable(db.backend());
    QString& away = table == QLatin1String("programs") ? programs : table == QLatin1String("gages") ? gages : library;
    const auto database = &away == &library ? TestDatabases::Database::GageLibrary
                                            : TestDatabases::Database::PartPrograms;
    QVERIFY(db.exec(database, QStringLiteral("ALTER TABLE %1 RENAME TO %1_away").arg(away)));
    away += QStringLiteral("_away");
    const QString before = statuses(db, programs, gages, library);

    Program program;
    program.userDataDir = db.userDataDir();
    const AppConfig& c = db.config();
    const QByteArray ini = QStringLiteral("[Databases]\nUseMySQL=%1\nMySQLHost=%2\nMySQLPort=%3\nMySQLUser=%4\n"
                                          "MySQLPassword=%5\nRefreshConnection=1\n")
                               .arg(c.UseMySQL ? 1 : 0)
                               .arg(c.MySQLHost)
                               .arg(c.MySQLPort)
                               .arg(c.MySQLUser, c.MySQLPassword)
                               .toUtf8();
    {
        QFile file(program.configFilePath());
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(ini);
    }

    ModalScript script;
    test::RecordingPrompt prompt;
    prompt.answers = {true, true, true, true};
    StartUp startUp(program);
    startUp.createWindows(&prompt);

    // The error names the table that is missing; the start went on and every window exists.
    QVERIFY(!script.texts().isEmpty());
    QVERIFY2(script.texts().first().contains(table, Qt::CaseInsensitive), qPrintable(script.texts().first()));
    for (const QString& text : script.texts())
        QVERIFY2(text.contains(table, Qt::CaseInsensitive), qPrintable(text));
    TForm1* form = startUp.mainWindow();
    QVERIFY(!form->creationCompleted());
    QVERIFY(!program.mainWindowReady);
    QVERIFY(form->ui().statusPanels[0]->text().isEmpty());
    QVERIFY(!form->ui().Timer1->isActive());
    QVERIFY(startUp.settings() && startUp.gageChoice() && startUp.printReport() && startUp.about()
            && startUp.singleImage() && startUp.findGage());
    const qsizetype startBoxes = script.texts().size();

    // Everything a user can click in the main window.
    const MainWindowUi& ui = form->ui();
    ui.AdvEditBtn1->setText(QStringLiteral("100"));
    ui.AdvEditBtn1Button->trigger();
    for (QToolButton* button : {ui.AdvToolBarButton2, ui.AdvToolBarButton3, ui.AdvToolBarButton4,
                                ui.AdvToolBarButton5, ui.AdvToolBarButton6})
        button->click();
    for (QAction* item : {ui.Refresh1, ui.FindGage1, ui.PrintReport1, ui.PreviewReport1, ui.EditReport1,
                          ui.GroupBy1, ui.Filter1, ui.ResetColumns1, ui.ResetGroups1})
        item->trigger();
    // The empty grids: a filter typed, a drop-down filter chosen, a column sorted.
    DataGrid* master = form->masterGrid();
    const QString machine = QStringLiteral("cxGrid1DBTableView1T_MACHINE");
    master->setFilterRowText(machine, QStringLiteral("M1"));
    QVERIFY(master->dropDownItems(machine).isEmpty());
    master->setDropDownFilter(machine, DataGrid::DropDownItem{QStringLiteral("M1"), QStringLiteral("M1"), false});
    master->sortBy(QStringLiteral("cxGrid1DBTableView1P_PART_NUMBER"), SortOrder::Descending);
    form->kitGrid()->sortBy(QStringLiteral("cxGrid2DBTableView1GageSN"), SortOrder::Ascending);
    if (form->openMasterPopup(QPoint(10, 10))) {
        ui.TePopupMenu2->hide();
        for (QAction* item : {ui.CustomItem3, ui.CustomItem4, ui.CustomItem5, ui.CustomItem6})
            item->trigger();
    }
    QVERIFY(form->openKitPopup(QPoint(10, 10)));
    ui.TePopupMenu1->hide();
    ui.CustomItem1->trigger(); // Choose Alternate
    ui.CustomItem2->trigger(); // Show Picture
    form->Timer1Timer();

    // The alternates window's button and popup items, as if it had been shown.
    TGageChoice* choice = startUp.gageChoice();
    choice->substituteButton()->click();
    for (int item = 1; item <= 5; ++item)
        choice->popupItem(item)->trigger();

    // Nothing new went wrong; a box shown now can only be the missing table again (the alternates window's
    // Refresh tries the library once more).
    for (qsizetype i = startBoxes; i < script.texts().size(); ++i)
        QVERIFY2(script.texts().at(i).contains(table, Qt::CaseInsensitive), qPrintable(script.texts().at(i)));
    // No data command acted on rows the user cannot see: Find Gage and the picture window never opened, and
    // no notice or question came. The report commands need no data: the Choose Report dialog opened for each
    // of the four (and was cancelled).
    QCOMPARE(script.openings(), script.texts().size() + 4);
    QVERIFY2(prompt.messages.isEmpty(), qPrintable(prompt.messages.join(QLatin1Char('|'))));
    QVERIFY(prompt.questions.isEmpty());
    QCOMPARE(statuses(db, programs, gages, library), before);

    // The program ends normally and leaves the configuration file as it was.
    QTimer::singleShot(0, form, [form] { form->close(); });
    QCOMPARE(startUp.run(), 0);
    QFile file(program.configFilePath());
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), ini);
}

QTEST_MAIN(TestStartUpMissingTable)
#include "tst_startup_missingtable.moc"
