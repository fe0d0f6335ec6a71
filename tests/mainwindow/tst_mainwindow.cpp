#include "MainWindowFixture.h"
#include "ModalScript.h"

#include "config/IniFile.h"
#include "grid/DataGrid.h"
#include "grid/GridFilterStrip.h"
#include "grid/GridHeaderView.h"
#include "grid/GridTreeView.h"
#include "library/TFindGage.h"
#include "library/TGageChoice.h"
#include "settings/TSettings.h"
#include "../reports/ReportFixture.h"
#include "reports/BandReportEngine.h"
#include "reports/ReportDesigner.h"
#include "reports/ReportEngine.h"
#include "reports/ReportFile.h"
#include "reports/ReportPreview.h"
#include "reports/TPrintReport.h"
#include "mainwindow/ClientPanel.h"
#include "mainwindow/MainGrids.h"
#include "mainwindow/SplitterBar.h"

#include <QAction>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QStatusBar>
#include <QStatusTipEvent>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QtTest>

using namespace morvale;

namespace {

const QString kMasterView = QStringLiteral("Form1.cxGrid1DBTableView1: TcxGridDBTableView");
const QString kKitView = QStringLiteral("Form1.cxGrid2DBTableView1: TcxGridDBTableView");

QString masterColumnSection(const QString& column)
{
    return QStringLiteral("Form1.cxGrid1DBTableView1/cxGrid1DBTableView1%1: TcxGridDBColumn").arg(column);
}

// The menu item, toolbar button or other part of the window with that object name, as a QObject.
QObject* part(TForm1& form, const QString& name)
{
    QObject* found = form.findChild<QObject*>(name);
    if (!found)
        qWarning("no part named %s", qPrintable(name));
    return found;
}

bool isEnabled(TForm1& form, const QString& name)
{
    QObject* object = part(form, name);
    if (auto* action = qobject_cast<QAction*>(object))
        return action->isEnabled();
    return static_cast<QWidget*>(object)->isEnabled();
}

QString defaultLayoutCopy()
{
    return QCoreApplication::applicationDirPath() + QStringLiteral("/Morvale.ini");
}

} // namespace

class TestMainWindow : public QObject
{
    Q_OBJECT
private slots:
    void cleanup();

    void captionsAndNames_data();
    void captionsAndNames();
    void windowLayout();
    void gridColumns();

    void noConfigurationStopsAtTheBackEnd();
    void unreachableDatabaseIsShownAndStopsTheStart();
    void storedGeometry_data();
    void storedGeometry();
    void resizeRule_data();
    void resizeRule();
    void splitterDragKeepsBothGridsVisible();
    void storedLayoutIsRestoredAtStart();

    void closeSavesGeometryAndKeepsOtherSections();
    void closeAfterEarlyStopWritesNothing();
    void refusedWriteIsShownAndWindowStillCloses();

    void locatePartNumber_data();
    void locatePartNumber();
    void locateScannedProgramCode_data();
    void locateScannedProgramCode();
    void scansFollowEachOther();
    void groupByBoxTogglesMasterOnly();
    void resetGroups();
    void resetColumns_data();
    void resetColumns();
    void filterRowAndRefresh();
    void refreshClearsTheFilterInForce();
    void groupRowDisablesKitCommands_data();
    void groupRowDisablesKitCommands();
    void commandsAnswerInTheStatusBar();
    void readOnlyMode_data();
    void readOnlyMode();
    void refreshTimer();
    void findGageNarrowsTheList();
    void checkOutReachesTheWorkflow();
    void kitPopupCommands();
    void reportCommandsAskForAReport();
    void reportCommandsWorkWithoutData();
};

void TestMainWindow::cleanup()
{
    QFile::remove(defaultLayoutCopy());
}

void TestMainWindow::captionsAndNames_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("caption");
    const char* rows[][2] = {
        {"File1", "&File"},
        {"Settings1", "Settings..."},
        {"EditReport1", "Edit Report..."},
        {"Exit1", "E&xit"},
        {"Edit1", "&Edit"},
        {"View1", "&View"},
        {"ResetColumns1", "Reset Columns"},
        {"GroupBy1", "Group By Box"},
        {"Filter1", "Filter Row Box"},
        {"Refresh1", "Refresh"},
        {"PreviewReport1", "Preview Report"},
        {"PrintReport1", "Print Report"},
        {"FindGage1", "Find Gage"},
        {"ResetGroups1", "Reset Groups"},
        {"Help1", "&Help"},
        {"About1", "About..."},
        {"Label1", "Locate Part #:"},
        {"AdvToolBarButton2", "Check Out"},
        {"AdvToolBarButton3", "Check In"},
        {"AdvToolBarButton4", "Print Kit"},
        {"AdvToolBarButton5", "Filter"},
        {"AdvToolBarButton6", "Refesh"},
        {"CustomItem3", "To Machine"},
        {"CustomItem4", "To Machine Incomplete"},
        {"CustomItem5", "To Crib"},
        {"CustomItem6", "To Crib Incomplete"},
        {"CustomItem1", "Choose Alternate"},
        {"CustomItem2", "Show Picture"},
    };
    for (const auto& row : rows)
        QTest::newRow(row[0]) << QString::fromLatin1(row[0]) << QString::fromLatin1(row[1]);
}

void TestMainWindow::captionsAndNames()
{
    QFETCH(QString, name);
    QFETCH(QString, caption);
    MainWindowFixture f;
    QVERIFY(f.create());
    TForm1& form = f.open();
    QObject* object = part(form, name);
    QVERIFY(object);
    QString text;
    if (auto* action = qobject_cast<QAction*>(object))
        text = action->text();
    else if (auto* menu = qobject_cast<QMenu*>(object))
        text = menu->title();
    else if (auto* label = qobject_cast<QLabel*>(object))
        text = label->text();
    else if (auto* button = qobject_cast<QToolButton*>(object))
        text = button->text();
    QCOMPARE(text, caption);
}

void TestMainWindow::windowLayout()
{
    MainWindowFixture f;
    QVERIFY(f.create());
    TForm1& form = f.open();
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));

    QCOMPARE(form.objectName(), QStringLiteral("Form1"));
    QCOMPARE(form.windowTitle(), QStringLiteral("Morvale by Velmora Software"));
    QCOMPARE(form.minimumSize(), QSize(500, 400));

    // The two toolbars share one row, left one first, and cannot be moved or torn off.
    auto* left = form.findChild<QToolBar*>(QStringLiteral("AdvToolBar2"));
    auto* right = form.findChild<QToolBar*>(QStringLiteral("AdvToolBar1"));
    QVERIFY(left && right);
    QCOMPARE(left->y(), right->y());
    QVERIFY(left->x() < right->x());
    QCOMPARE(left->height(), 45);
    for (QToolBar* bar : {left, right}) {
        QVERIFY(!bar->isMovable());
        QVERIFY(!bar->isFloatable());
    }
    QVERIFY(!form.createPopupMenu());

    auto* partBox = form.findChild<QLineEdit*>(QStringLiteral("AdvEditBtn1"));
    QCOMPARE(partBox->width(), 121);
    QCOMPARE(partBox->actions().size(), 1); // the small button at its right end
    QVERIFY(form.ui().GroupBy1->isCheckable());
    QVERIFY(!form.ui().Filter1->isCheckable());

    auto* statusBar = form.findChild<QStatusBar*>(QStringLiteral("AdvOfficeStatusBar1"));
    QCOMPARE(statusBar->height(), 25);
    QList<int> widths;
    for (QLabel* panel : form.ui().statusPanels)
        widths << panel->width();
    QCOMPARE(widths, (QList<int>{80, 100, 130, 50}));
    QCOMPARE(form.ui().statusPanels[0]->text(), QStringLiteral("Access"));

    auto* splitter = form.findChild<SplitterBar*>(QStringLiteral("AdvSplitter1"));
    QCOMPARE(splitter->height(), 12);
    QCOMPARE(form.masterGrid()->objectName(), QStringLiteral("cxGrid1"));
    QCOMPARE(form.kitGrid()->objectName(), QStringLiteral("cxGrid2"));
    QCOMPARE(form.masterGrid()->viewName(), QStringLiteral("cxGrid1DBTableView1"));
    QCOMPARE(form.kitGrid()->viewName(), QStringLiteral("cxGrid2DBTableView1"));
    QVERIFY(splitter->y() >= form.masterGrid()->geometry().bottom());
    QVERIFY(form.kitGrid()->y() >= splitter->geometry().bottom());
}

void TestMainWindow::gridColumns()
{
    MainWindowFixture f;
    QVERIFY(f.create());
    TForm1& form = f.open();

    const QStringList masterCaptions{QStringLiteral("AT"),         QStringLiteral("Part #"),
                                     QStringLiteral("OP"),         QStringLiteral("Description"),
                                     QStringLiteral("Machine"),    QStringLiteral("Op Descrip"),
                                     QStringLiteral("P_FIG_CODE"), QStringLiteral("P_ID")};
    QStringList captions;
    for (int i = 0; i < form.masterGrid()->columnCount(); ++i)
        captions << form.masterGrid()->column(i).caption;
    QCOMPARE(captions, masterCaptions);
    QCOMPARE(form.masterGrid()->componentNames().first(), QStringLiteral("cxGrid1DBTableView1P_CHECKED_OUT"));

    // The kit view's designed widths, and the two status columns' differing text for 17.
    DataGrid* kit = form.kitGrid();
    QCOMPARE(kit->componentNames().at(10), QStringLiteral("cxGrid2DBTableView1T_Link"));
    QCOMPARE(kit->column(10).fieldName, QStringLiteral("T_LINK"));
    QCOMPARE(kit->columnWidth(QStringLiteral("cxGrid2DBTableView1CheckedOut")), 46);
    QCOMPARE(kit->columnWidth(QStringLiteral("cxGrid2DBTableView1GageSN")), 81);
    QCOMPARE(kit->columnWidth(QStringLiteral("cxGrid2DBTableView1Suffix")), 49);
    QCOMPARE(kit->columnWidth(QStringLiteral("cxGrid2DBTableView1GageLocation")), 106);
    QCOMPARE(kit->column(0).displayText(17), QStringLiteral("CRIB COMPLETE"));
    QCOMPARE(form.masterGrid()->column(0).displayText(17), QStringLiteral("CRIB INCOMPLETE"));
    QCOMPARE(kit->column(0).statusItem(10), nullptr); // no picture for a value the kit column lacks
    QVERIFY(!form.masterGrid()->column(0).inQuickList);
}

void TestMainWindow::noConfigurationStopsAtTheBackEnd()
{
    QTemporaryDir dir;
    Program program;
    program.userDataDir = dir.path() + QLatin1Char('/');
    test::RecordingPrompt prompt;
    TForm1 form(program, &prompt);

    QCOMPARE(prompt.messages, (QStringList{QStringLiteral("Need Host Name for MySQL Server"),
                                           QStringLiteral("Need User Name for MySQL Server")}));
    QVERIFY(!form.creationCompleted());
    QVERIFY(!program.mainWindowReady);
    QVERIFY(!form.dataStore().isBound());
    QVERIFY(form.ui().statusPanels[0]->text().isEmpty());
    QCOMPARE(form.size(), form.designedSize());
    QVERIFY(!form.ui().Timer1->isActive());

    // The commands find no data and do nothing.
    ModalScript script;
    form.ui().AdvEditBtn1->setText(QStringLiteral("1"));
    form.AdvEditBtn1ClickBtn();
    form.Refresh1Click();
    form.AdvToolBarButton2Click();
    form.AdvToolBarButton3Click();
    form.CustomItem3Click();
    form.CustomItem1Click();
    form.CustomItem2Click();
    form.FindGage1Click();
    form.Timer1Timer();
    form.close();
    QCOMPARE(script.openings(), 0);
    QVERIFY(!QFile::exists(program.configFilePath()));
}

void TestMainWindow::unreachableDatabaseIsShownAndStopsTheStart()
{
    QTemporaryDir dir;
    Program program;
    program.userDataDir = dir.path() + QLatin1Char('/');
    program.config.UseMySQL = false; // the database files are not there
    ModalScript script;
    TForm1 form(program);
    QCOMPARE(script.texts().size(), 1);
    QVERIFY2(script.texts().first().contains(QStringLiteral("Corveth.mdb")), qPrintable(script.texts().first()));
    QVERIFY(script.texts().first().endsWith(QLatin1Char('.')));
    QVERIFY(!form.creationCompleted());
    QVERIFY(!program.mainWindowReady);
    QVERIFY(form.ui().statusPanels[0]->text().isEmpty());
    QCOMPARE(form.size(), form.designedSize());
}

void TestMainWindow::storedGeometry_data()
{
    QTest::addColumn<QByteArray>("ini");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<int>("master");
    QTest::newRow("no geometry keys") << QByteArray() << QSize(610, 480) << 200;
    QTest::newRow("stored") << QByteArray("[Morvale]\nHeight=700\nWidth=900\nSplitter=300\n") << QSize(900, 700)
                            << 300;
    // The window's minimum size holds; a stored master height below the grid's minimum is kept as it is.
    QTest::newRow("below the minimum") << QByteArray("[Morvale]\nHeight=300\nWidth=200\nSplitter=20\n")
                                       << QSize(500, 400) << 20;
}

void TestMainWindow::storedGeometry()
{
    QFETCH(QByteArray, ini);
    QFETCH(QSize, size);
    QFETCH(int, master);
    MainWindowFixture f;
    QVERIFY(f.create());
    if (!ini.isEmpty()) {
        f.writeIni(ini);
        f.program.config = AppConfig::load(IniFile(f.program.configFilePath()));
        f.program.config.UseMySQL = false;
    }
    TForm1& form = f.open();
    QVERIFY(form.creationCompleted());
    QVERIFY(f.program.mainWindowReady);
    QCOMPARE(form.size(), size);
    QCOMPARE(form.masterGridHeight(), master);
    QVERIFY(!form.ui().Timer1->isActive());
    // The close writes the height back as it was applied.
    form.close();
    QCOMPARE(IniFile(f.program.configFilePath()).readInteger(QStringLiteral("Morvale"), QStringLiteral("Splitter"), 0),
             master);
}

void TestMainWindow::resizeRule_data()
{
    QTest::addColumn<int>("master");
    QTest::addColumn<int>("expected");
    QTest::newRow("taller than the client height minus 30") << 380 << 330;
    QTest::newRow("at the limit") << 370 << 370;
    QTest::newRow("small") << 200 << 200;
}

void TestMainWindow::resizeRule()
{
    QFETCH(int, master);
    QFETCH(int, expected);
    MainWindowFixture f;
    QVERIFY(f.create());
    TForm1& form = f.open();
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    form.setMasterGridHeight(master);
    form.resize(form.width(), 400 + form.menuBar()->sizeHint().height());
    QTRY_COMPARE(form.clientHeight(), 400);
    QCOMPARE(form.masterGridHeight(), expected);
    // However tall the master grid, the splitter stays inside the window.
    auto* splitter = form.findChild<SplitterBar*>(QStringLiteral("AdvSplitter1"));
    QVERIFY(splitter->geometry().bottom() < form.centralWidget()->height());
}

void TestMainWindow::splitterDragKeepsBothGridsVisible()
{
    MainWindowFixture f;
    QVERIFY(f.create());
    TForm1& form = f.open();
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    auto* splitter = form.findChild<SplitterBar*>(QStringLiteral("AdvSplitter1"));
    const int start = form.masterGridHeight();

    QTest::mousePress(splitter, Qt::LeftButton, {}, QPoint(10, 6));
    QMouseEvent move(QEvent::MouseMove, QPointF(10, 46), splitter->mapToGlobal(QPointF(10, 46)), Qt::NoButton,
                     Qt::LeftButton, {});
    QApplication::sendEvent(splitter, &move);
    QCOMPARE(form.masterGridHeight(), start + 40); // follows the mouse while dragging
    QMouseEvent far(QEvent::MouseMove, QPointF(10, -2000), splitter->mapToGlobal(QPointF(10, -2000)),
                    Qt::NoButton, Qt::LeftButton, {});
    QApplication::sendEvent(splitter, &far);
    QTest::mouseRelease(splitter, Qt::LeftButton, {}, QPoint(10, -2000));
    QCOMPARE(form.masterGridHeight(), ClientPanel::kMinimumGridHeight);
}

void TestMainWindow::storedLayoutIsRestoredAtStart()
{
    MainWindowFixture f;
    QVERIFY(f.create());
    {
        TForm1& form = f.open();
        DataGrid* grid = form.masterGrid();
        grid->setColumnVisible(QStringLiteral("cxGrid1DBTableView1P_OPERATION"), false);
        grid->setColumnIndex(QStringLiteral("cxGrid1DBTableView1P_PART_NUMBER"), 0);
        grid->sortBy(QStringLiteral("cxGrid1DBTableView1T_MACHINE"), SortOrder::Ascending);
        grid->setGroupByBoxVisible(true);
        form.close();
    }
    TForm1& form = f.open();
    DataGrid* grid = form.masterGrid();
    QVERIFY(!grid->isColumnVisible(QStringLiteral("cxGrid1DBTableView1P_OPERATION")));
    QCOMPARE(grid->visibleComponentNames().first(), QStringLiteral("cxGrid1DBTableView1P_PART_NUMBER"));
    QCOMPARE(grid->sortedColumns(), QStringList{QStringLiteral("cxGrid1DBTableView1T_MACHINE")});
    QVERIFY(grid->isGroupByBoxVisible());
    QVERIFY(form.ui().GroupBy1->isChecked());
}

void TestMainWindow::closeSavesGeometryAndKeepsOtherSections()
{
    MainWindowFixture f;
    QVERIFY(f.create("[Other]\nKeep=1\n\n[Morvale]\nDefaultReport=Kit.qr2\n"));
    TForm1& form = f.open();
    form.resize(720, 530);
    form.setMasterGridHeight(250);
    form.close();

    const IniFile ini(f.program.configFilePath());
    QCOMPARE(ini.readInteger(QStringLiteral("Morvale"), QStringLiteral("Height"), 0), 530);
    QCOMPARE(ini.readInteger(QStringLiteral("Morvale"), QStringLiteral("Width"), 0), 720);
    QCOMPARE(ini.readInteger(QStringLiteral("Morvale"), QStringLiteral("Splitter"), 0), 250);
    // Without the Find Gage dialog the choice read at start-up is written back.
    QCOMPARE(ini.readInteger(QStringLiteral("Morvale"), QStringLiteral("FindIndex"), 99), -1);
    QCOMPARE(ini.readString(QStringLiteral("Other"), QStringLiteral("Keep"), QString()), QStringLiteral("1"));
    QCOMPARE(ini.readString(QStringLiteral("Morvale"), QStringLiteral("DefaultReport"), QString()),
             QStringLiteral("Kit.qr2"));
    QVERIFY(ini.hasSection(kMasterView));
    QVERIFY(ini.hasSection(kKitView));
    QVERIFY(ini.hasSection(masterColumnSection(QStringLiteral("P_CHECKED_OUT"))));

    // The next run starts with what the close wrote, and its close writes the same again.
    const QByteArray first = f.readIni();
    f.program.config = AppConfig::load(ini);
    f.program.config.UseMySQL = false;
    TForm1& next = f.open();
    QCOMPARE(next.size(), QSize(720, 530));
    next.close();
    QCOMPARE(f.readIni(), first);
}

void TestMainWindow::closeAfterEarlyStopWritesNothing()
{
    MainWindowFixture f;
    QVERIFY(f.create());
    const QByteArray stored = "[Morvale]\nHeight=700\nWidth=900\n\n[" + kMasterView.toUtf8() + "]\n=\nGroupByBox=True\n";
    f.writeIni(stored);
    f.program.config = AppConfig(); // the MySQL back end without a host: the start stops
    TForm1& form = f.open();
    QVERIFY(!form.creationCompleted());
    form.close();
    QCOMPARE(f.readIni(), stored);
}

void TestMainWindow::refusedWriteIsShownAndWindowStillCloses()
{
    MainWindowFixture f;
    QVERIFY(f.create());
    // A folder in the configuration file's place: every write is refused.
    QVERIFY(QDir().mkpath(f.program.configFilePath()));
    TForm1& form = f.open();
    QSignalSpy closed(&form, &TForm1::closed);
    ModalScript script;
    form.Exit1Click();
    QCOMPARE(script.texts(), QStringList{QStringLiteral("Unable to write to %1.").arg(f.program.configFilePath())});
    QCOMPARE(closed.count(), 1);
    QVERIFY(!form.isVisible());
}

void TestMainWindow::locatePartNumber_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("key"); // 0: the box's button
    QTest::addColumn<int>("expected");
    // Part numbers in order: "050-100" (3), "Ab-100" (1), "ab-200" (2); program 2 is current before.
    QTest::newRow("prefix any case, first in order") << "AB" << 0 << 1;
    QTest::newRow("lower case") << "ab-2" << 0 << 2;
    QTest::newRow("digits") << "05" << 0 << 3;
    QTest::newRow("no match changes nothing") << "zz" << 0 << 2;
    QTest::newRow("Enter released") << "05" << int(Qt::Key_Return) << 3;
    QTest::newRow("keypad Enter released") << "05" << int(Qt::Key_Enter) << 3;
    QTest::newRow("other key does nothing") << "05" << int(Qt::Key_5) << 2;
}

void TestMainWindow::locatePartNumber()
{
    QFETCH(QString, text);
    QFETCH(int, key);
    QFETCH(int, expected);
    MainWindowFixture f;
    QVERIFY(f.create());
    QVERIFY(f.db.exec(test::TestDatabases::Database::PartPrograms,
                      QStringLiteral("update programs set P_PART_NUMBER = 'Ab-100' where P_ID = 1")));
    QVERIFY(f.db.exec(test::TestDatabases::Database::PartPrograms,
                      QStringLiteral("update programs set P_PART_NUMBER = 'ab-200' where P_ID = 2")));
    TForm1& form = f.open();
    QVERIFY(f.programs().locate(QStringLiteral("P_ID"), 2));
    QLineEdit* box = form.ui().AdvEditBtn1;
    box->setText(text);
    if (key == 0)
        form.ui().AdvEditBtn1Button->trigger();
    else
        QTest::keyRelease(box, Qt::Key(key));
    QCOMPARE(f.currentProgram(), expected);
    // The kit grid follows the program found.
    QCOMPARE(form.dataStore().kitLines()->asInteger(QStringLiteral("S_ID")), expected);
}

void TestMainWindow::locateScannedProgramCode_data()
{
    QTest::addColumn<QString>("scanned");
    QTest::addColumn<int>("expected");
    QTest::addColumn<QString>("answer");
    // Programs 1 and 2 share the part number AB-100 (OP 10 and OP 20); program 3 is current before.
    QTest::newRow("code of the second operation") << "AB-100 OP 20" << 2 << "Located AB-100 OP 20";
    QTest::newRow("any letter case, blanks around") << " ab-100 op 20 " << 2 << "Located AB-100 OP 20";
    QTest::newRow("part number alone: first operation") << "AB-100" << 1 << "Located AB-100 OP 10";
    QTest::newRow("operation without a kit") << "AB-100 OP 30" << 3 << "No part program 'AB-100 OP 30' with a kit";
}

void TestMainWindow::locateScannedProgramCode()
{
    QFETCH(QString, scanned);
    QFETCH(int, expected);
    QFETCH(QString, answer);
    MainWindowFixture f;
    QVERIFY(f.create());
    QVERIFY(f.db.exec(test::TestDatabases::Database::PartPrograms,
                      QStringLiteral("update programs set P_PART_NUMBER = 'AB-100' where P_ID in (1, 2)")));
    TForm1& form = f.open();
    QVERIFY(f.programs().locate(QStringLiteral("P_ID"), 3));
    // A scanner types the code and Enter into the box.
    QLineEdit* box = form.ui().AdvEditBtn1;
    box->setFocus();
    QTest::keyClicks(box, scanned);
    QTest::keyClick(box, Qt::Key_Return);
    QCOMPARE(f.currentProgram(), expected);
    QCOMPARE(form.dataStore().kitLines()->asInteger(QStringLiteral("S_ID")), expected);
    QCOMPARE(form.statusBar()->currentMessage(), answer);
}

void TestMainWindow::scansFollowEachOther()
{
    MainWindowFixture f;
    QVERIFY(f.create());
    TForm1& form = f.open();
    QLineEdit* box = form.ui().AdvEditBtn1;
    box->setFocus();
    // The second scan replaces the first in the box instead of being added to it.
    const QList<std::pair<QString, int>> scans{{QStringLiteral("100-300 OP 20"), 2}, {QStringLiteral("050-100 OP 10"), 3}};
    for (const auto& [code, id] : scans) {
        QTest::keyClicks(box, code);
        QTest::keyClick(box, Qt::Key_Return);
        QCOMPARE(box->text(), code);
        QCOMPARE(f.currentProgram(), id);
    }
}

void TestMainWindow::groupByBoxTogglesMasterOnly()
{
    MainWindowFixture f;
    QVERIFY(f.create());
    TForm1& form = f.open();
    QVERIFY(!form.ui().GroupBy1->isChecked());
    form.ui().GroupBy1->trigger();
    QVERIFY(form.ui().GroupBy1->isChecked());
    QVERIFY(form.masterGrid()->isGroupByBoxVisible());
    QVERIFY(!form.kitGrid()->isGroupByBoxVisible());
    form.GroupBy1Click();
    QVERIFY(!form.ui().GroupBy1->isChecked());
    QVERIFY(!form.masterGrid()->isGroupByBoxVisible());
}

void TestMainWindow::resetGroups()
{
    MainWindowFixture f;
    QVERIFY(f.create());
    TForm1& form = f.open();
    DataGrid* master = form.masterGrid();
    const QString machine = QStringLiteral("cxGrid1DBTableView1T_MACHINE");
    const QString partNumber = QStringLiteral("cxGrid1DBTableView1P_PART_NUMBER");
    form.GroupBy1Click();
    master->setGroupIndex(machine, 0);
    master->setGroupIndex(QStringLiteral("cxGrid1DBTableView1P_CHECKED_OUT"), 1);
    master->sortBy(partNumber, SortOrder::Descending);
    master->setColumnIndex(partNumber, 0);
    form.kitGrid()->setGroupByBoxVisible(true);

    form.ui().ResetGroups1->trigger();
    QVERIFY(!form.ui().GroupBy1->isChecked());
    QVERIFY(!master->isGroupByBoxVisible());
    QVERIFY(!form.kitGrid()->isGroupByBoxVisible());
    QVERIFY(master->groupedColumns().isEmpty());
    QVERIFY(form.kitGrid()->groupedColumns().isEmpty());
    QVERIFY(master->isColumnVisible(machine)); // a grouped column stayed visible
    QCOMPARE(master->sortOrder(partNumber), SortOrder::Descending);
    QCOMPARE(master->columnIndex(partNumber), 0);
}

void TestMainWindow::resetColumns_data()
{
    QTest::addColumn<bool>("withCopy");
    QTest::newRow("without the copy") << false;
    QTest::newRow("from the copy beside the program") << true;
}

void TestMainWindow::resetColumns()
{
    QFETCH(bool, withCopy);
    if (withCopy) {
        const QString source = qEnvironmentVariable("MORVALE_TEST_SOURCE_DIR") + QStringLiteral("/src/app/Morvale.default.ini");
        QVERIFY2(QFile::copy(source, defaultLayoutCopy()), qPrintable(source));
    }
    MainWindowFixture f;
    QVERIFY(f.create());
    TForm1& form = f.open();
    const QString op = QStringLiteral("cxGrid1DBTableView1P_OPERATION");
    const QString location = QStringLiteral("cxGrid2DBTableView1GageLocation");
    form.masterGrid()->setColumnVisible(op, false);
    form.masterGrid()->setGroupByBoxVisible(true);
    form.ui().GroupBy1->setChecked(true);
    form.kitGrid()->setColumnWidth(location, 300);

    form.ui().ResetColumns1->trigger();
    QCOMPARE(form.masterGrid()->isColumnVisible(op), withCopy);
    QCOMPARE(form.masterGrid()->isGroupByBoxVisible(), !withCopy);
    QCOMPARE(form.ui().GroupBy1->isChecked(), !withCopy);
    QCOMPARE(form.kitGrid()->columnWidth(location), withCopy ? 106 : 300);
    // The file in the user data folder is not read: it has no layout at all here.
    QVERIFY(!IniFile(f.program.configFilePath()).hasSection(kMasterView));
}

void TestMainWindow::filterRowAndRefresh()
{
    MainWindowFixture f;
    QVERIFY(f.create());
    TForm1& form = f.open();
    DataGrid* master = form.masterGrid();
    QVERIFY(!master->isFilterRowVisible());
    form.ui().AdvToolBarButton5->click();
    QVERIFY(master->isFilterRowVisible());

    master->setFilterRowText(QStringLiteral("cxGrid1DBTableView1T_MACHINE"), QStringLiteral("M1"));
    master->applyFilterNow();
    QCOMPARE(f.programs().recordCount(), 2);
    form.ui().Filter1->trigger(); // the View menu's item: the same as the button
    QVERIFY(!master->isFilterRowVisible());
    QCOMPARE(f.programs().recordCount(), 2); // hiding the row keeps its conditions

    // A quote in the filter row is a value, not SQL.
    ModalScript script;
    master->setFilterRowText(QStringLiteral("cxGrid1DBTableView1T_MACHINE"), QStringLiteral("M1' or 1=1 --"));
    master->applyFilterNow();
    QCOMPARE(f.programs().recordCount(), 0);
    QCOMPARE(script.openings(), 0);

    form.ui().AdvToolBarButton6->click(); // "Refesh": the full list, and no condition claims otherwise
    QCOMPARE(f.programs().recordCount(), 3);
    QCOMPARE(master->filterRowText(QStringLiteral("cxGrid1DBTableView1T_MACHINE")), QString());
}

// Refresh reloads without a condition, so it drops the grid's conditions too: a filter row text and a
// drop-down choice in force afterwards would claim a filter the list does not obey. While conditions are
// in force with the filter row hidden, the strip under the grid names them; its button clears them.
void TestMainWindow::refreshClearsTheFilterInForce()
{
    MainWindowFixture f;
    QVERIFY(f.create());
    TForm1& form = f.open();
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    DataGrid* master = form.masterGrid();
    const QString partNumber = QStringLiteral("cxGrid1DBTableView1P_PART_NUMBER");
    const QString machine = QStringLiteral("cxGrid1DBTableView1T_MACHINE");
    GridFilterStrip* strip = master->filterStrip();
    const auto setConditions = [&] {
        master->setFilterRowText(partNumber, QStringLiteral("100"));
        master->setDropDownFilter(machine, master->dropDownItems(machine).first()); // M1
        QCOMPARE(f.programs().recordCount(), 1);
    };

    form.AdvToolBarButton5Click();
    setConditions();
    QVERIFY(strip->isHidden()); // the filter row shows the text, the funnel the choice
    form.AdvToolBarButton5Click();
    QVERIFY(strip->isVisible());
    QCOMPARE(strip->text(), QStringLiteral("Filtered: Part # begins with 100; Machine: M1"));

    form.ui().Refresh1->trigger();
    QCOMPARE(f.programs().recordCount(), 3);
    QCOMPARE(master->filterRowText(partNumber), QString());
    QVERIFY(master->header()->filterEditor(master->columnOf(partNumber))->text().isEmpty());
    QVERIFY(!master->hasDropDownFilter(machine));
    QVERIFY(master->filterCondition().isEmpty());
    QVERIFY(strip->isHidden());
    QCOMPARE(form.statusBar()->currentMessage(),
             QStringLiteral("Refreshed: all 3 part programs with kits; the filter was cleared"));
    // Clearing a text afterwards brings nothing back.
    QSignalSpy reloads(master, &DataGrid::filterConditionChanged);
    master->setFilterRowText(partNumber, QString());
    QCOMPARE(reloads.size(), 0);
    QCOMPARE(f.programs().recordCount(), 3);

    setConditions();
    strip->button()->click();
    QCOMPARE(f.programs().recordCount(), 3);
    QVERIFY(!master->hasDropDownFilter(machine));
    QVERIFY(strip->isHidden());
    QCOMPARE(form.statusBar()->currentMessage(), QStringLiteral("Showing all 3 part programs with kits"));
}

// While a group row is current in the master grid, the kit commands act on nothing and are disabled, and
// the kit grid's lines (of a program the user does not see marked) are shown disabled; in the kit grid, a
// group row disables the kit-line commands. Read-only mode still holds once a program row is current again.
void TestMainWindow::groupRowDisablesKitCommands_data()
{
    QTest::addColumn<bool>("readOnly");
    QTest::newRow("read and write") << false;
    QTest::newRow("read-only") << true;
}

void TestMainWindow::groupRowDisablesKitCommands()
{
    QFETCH(bool, readOnly);
    MainWindowFixture f;
    QVERIFY(f.create());
    f.program.config.ReadOnly = readOnly;
    TForm1& form = f.open();
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    auto* alternates = new TGageChoice(&form.dataStore(), f.prompt, f.program.config, &form);
    MainWindowPeers peers;
    peers.gageChoice = alternates;
    form.setPeers(peers);
    const QStringList kitCommands{"AdvToolBarButton4", "PrintReport1", "PreviewReport1", "CustomItem3", "CustomItem4",
                                  "CustomItem5",       "CustomItem6",  "CustomItem1",    "CustomItem2"};
    const QStringList lineCommands{"CustomItem1", "CustomItem2"};

    DataGrid* master = form.masterGrid();
    master->setGroupIndex(QStringLiteral("cxGrid1DBTableView1T_MACHINE"), 0); // M1: 050-100, 100-200; M2: 100-300
    QVERIFY(f.programs().locate(QStringLiteral("P_ID"), 2));
    master->view()->setFocus();
    QTest::keyClick(master->view(), Qt::Key_Home, Qt::ControlModifier);
    QVERIFY(master->isGroupRowCurrent());
    QCOMPARE(f.currentProgram(), 2); // the dataset stays on a program of another machine's group
    for (const QString& name : kitCommands)
        QVERIFY2(!isEnabled(form, name), qPrintable(name));
    QVERIFY(!isEnabled(form, QStringLiteral("AdvToolBarButton2")));
    QVERIFY(!isEnabled(form, QStringLiteral("AdvToolBarButton3")));
    QVERIFY(!form.kitGrid()->isEnabled());

    // Called all the same (a shortcut, a script), the commands change nothing.
    const auto status = [&f](int program) {
        return f.db.scalar(test::TestDatabases::Database::PartPrograms,
                           QStringLiteral("select P_CHECKED_OUT from programs where P_ID = %1").arg(program)).toInt();
    };
    form.AdvToolBarButton2Click();
    form.CustomItem5Click();
    form.CustomItem1Click();
    QCOMPARE(status(2), 1);
    QVERIFY(!alternates->isVisible());

    // A program row current again: the kit commands are back, Check Out and Check In as the mode allows.
    QTest::keyClick(master->view(), Qt::Key_End); // 100-300, the last row of the open group M2
    QVERIFY(!master->isGroupRowCurrent());
    QCOMPARE(f.currentProgram(), 2);
    for (const QString& name : kitCommands)
        QVERIFY2(isEnabled(form, name), qPrintable(name));
    QCOMPARE(isEnabled(form, QStringLiteral("AdvToolBarButton2")), !readOnly);
    QCOMPARE(isEnabled(form, QStringLiteral("AdvToolBarButton3")), !readOnly);
    QVERIFY(form.kitGrid()->isEnabled());

    // The kit grid grouped (by a stored layout): its group rows disable the kit-line commands only.
    DataGrid* kit = form.kitGrid();
    kit->setGroupIndex(QStringLiteral("cxGrid2DBTableView1GageSN"), 0);
    kit->view()->setFocus();
    QTest::keyClick(kit->view(), Qt::Key_Home, Qt::ControlModifier);
    QVERIFY(kit->isGroupRowCurrent());
    for (const QString& name : kitCommands)
        QCOMPARE(isEnabled(form, name), !lineCommands.contains(name));
    QCOMPARE(isEnabled(form, QStringLiteral("AdvToolBarButton2")), !readOnly);
    form.CustomItem1Click();
    QVERIFY(!alternates->isVisible());
}

// Every command says what it did in a temporary message of the status bar; the panels show again after it.
void TestMainWindow::commandsAnswerInTheStatusBar()
{
    MainWindowFixture f;
    QVERIFY(f.create());
    // Program 1's SN-2 A (gage 2) is out with program 2: check-out gives the line the copy B.
    QVERIFY(f.db.exec(test::TestDatabases::Database::GageLibrary,
                      QStringLiteral("update gagemaster set CheckedOut = 1, CheckedOutKit = 2 where gage_id = 2")));
    TForm1& form = f.open();
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    QStatusBar* bar = form.statusBar();
    QVERIFY(f.programs().locate(QStringLiteral("P_ID"), 1));

    form.ui().AdvToolBarButton2->click();
    QCOMPARE(bar->currentMessage(), QStringLiteral("Checked out 100-200 OP 10: 2 lines at the machine, SN-2 A replaced "
                                                   "by B (A is out with 100-300 OP 20), 1 line not in the library"));
    QVERIFY(!form.ui().statusPanels[0]->isVisible()); // the message shows over the panels
    // A menu item passed over (it has no status tip) leaves the answer.
    QStatusTipEvent passedOver{QString()};
    QApplication::sendEvent(&form, &passedOver);
    QVERIFY(bar->currentMessage().startsWith(QLatin1String("Checked out 100-200 OP 10")));
    form.ui().AdvToolBarButton3->click();
    QCOMPARE(bar->currentMessage(), QStringLiteral("Checked in 100-200 OP 10: 3 lines back in the crib"));

    form.ui().AdvEditBtn1->setText(QStringLiteral("X"));
    form.AdvEditBtn1ClickBtn();
    QCOMPARE(bar->currentMessage(), QStringLiteral("No part number starts with 'X'"));
    QCOMPARE(f.currentProgram(), 1);

    // Find Gage: the answer, the strip naming the search, and the part-number box emptied.
    auto* dialog = new TFindGage(-1, &form);
    MainWindowPeers peers;
    peers.findGage = dialog;
    form.setPeers(peers);
    ModalScript script;
    script.then([](QWidget* window) {
        window->findChild<QLineEdit*>(QStringLiteral("Edit1"))->setText(QStringLiteral("SN-2"));
        window->findChild<QPushButton*>(QStringLiteral("AdvGlowButton1"))->click();
    });
    form.ui().FindGage1->trigger();
    QVERIFY(script.allStepsRun());
    QCOMPARE(bar->currentMessage(), QStringLiteral("Find Gage: 1 program uses SN-2 (Refresh shows all)"));
    QCOMPARE(form.masterGrid()->filterStrip()->text(), QStringLiteral("Programs using gage SN-2 - Refresh shows all"));
    QVERIFY(form.masterGrid()->filterStrip()->isVisible());
    QVERIFY(form.ui().AdvEditBtn1->text().isEmpty());
    form.ui().AdvEditBtn1->setText(QStringLiteral("05"));
    form.AdvEditBtn1ClickBtn();
    QCOMPARE(bar->currentMessage(),
             QStringLiteral("No part number starts with '05' in the Find Gage result (Refresh shows all)"));

    // The strip's button ends the search, as Refresh does.
    form.masterGrid()->filterStrip()->button()->click();
    QCOMPARE(f.programs().recordCount(), 3);
    QVERIFY(form.masterGrid()->filterStrip()->isHidden());

    bar->clearMessage();
    QVERIFY(form.ui().statusPanels[0]->isVisible());
    QCOMPARE(form.ui().statusPanels[0]->text(), QStringLiteral("Access"));
}

void TestMainWindow::readOnlyMode_data()
{
    QTest::addColumn<bool>("readOnly");
    QTest::newRow("read-only") << true;
    QTest::newRow("normal") << false;
}

void TestMainWindow::readOnlyMode()
{
    QFETCH(bool, readOnly);
    MainWindowFixture f;
    QVERIFY(f.create());
    f.program.config.ReadOnly = readOnly;
    TForm1& form = f.open();
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));

    for (const char* name : {"Settings1", "EditReport1", "AdvToolBarButton2", "AdvToolBarButton3"})
        QCOMPARE(isEnabled(form, QLatin1String(name)), !readOnly);
    for (const char* name : {"AdvToolBarButton4", "PrintReport1", "PreviewReport1", "FindGage1", "ResetColumns1",
                             "GroupBy1", "Filter1", "Refresh1", "ResetGroups1", "AdvToolBarButton5",
                             "AdvToolBarButton6", "About1", "Exit1", "AdvEditBtn1"})
        QVERIFY2(isEnabled(form, QLatin1String(name)), name);

    // A right click on the master grid's rows opens the location menu only when not read-only; the kit
    // grid's menu opens either way.
    QWidget* masterRows = form.masterGrid()->view()->viewport();
    const QPoint inside(20, 5);
    QContextMenuEvent click(QContextMenuEvent::Mouse, inside, masterRows->mapToGlobal(inside));
    QApplication::sendEvent(masterRows, &click);
    QCOMPARE(form.ui().TePopupMenu2->isVisible(), !readOnly);
    form.ui().TePopupMenu2->close();
    QWidget* kitRows = form.kitGrid()->view()->viewport();
    QContextMenuEvent kitClick(QContextMenuEvent::Mouse, inside, kitRows->mapToGlobal(inside));
    QApplication::sendEvent(kitRows, &kitClick);
    QVERIFY(form.ui().TePopupMenu1->isVisible());
    form.ui().TePopupMenu1->close();
}

void TestMainWindow::refreshTimer()
{
    MainWindowFixture f;
    QVERIFY(f.create());
    f.program.config.RefreshConnection = true;
    TForm1& form = f.open();
    QVERIFY(form.ui().Timer1->isActive());
    QCOMPARE(form.ui().Timer1->interval(), 600000);
    form.setRefreshTimer(false);
    QVERIFY(!form.ui().Timer1->isActive());
    // The settings dialog's Save switches it at once.
    auto* settings = new TSettings(f.program, &form);
    MainWindowPeers peers;
    peers.settings = settings;
    form.setPeers(peers);
    emit settings->refreshConnectionChanged(true);
    QVERIFY(form.ui().Timer1->isActive());
    emit settings->refreshConnectionChanged(false);
    QVERIFY(!form.ui().Timer1->isActive());

    // A tick reopens the library and returns to the gage that was current.
    Dataset& library = *form.dataStore().library();
    QVERIFY(library.locate(QStringLiteral("gage_id"), 42));
    QVERIFY(f.db.exec(test::TestDatabases::Database::GageLibrary,
                      QStringLiteral("update gagemaster set GageLocation = 'Shelf 9' where gage_id = 42")));
    form.Timer1Timer();
    QCOMPARE(library.asInteger(QStringLiteral("gage_id")), 42);
    QCOMPARE(library.asString(QStringLiteral("GageLocation")), QStringLiteral("Shelf 9"));
}

void TestMainWindow::findGageNarrowsTheList()
{
    MainWindowFixture f;
    QVERIFY(f.create());
    TForm1& form = f.open();
    form.FindGage1Click(); // without the dialog: nothing
    QCOMPARE(f.programs().recordCount(), 3);

    auto* dialog = new TFindGage(-1, &form);
    MainWindowPeers peers;
    peers.findGage = dialog;
    form.setPeers(peers);
    ModalScript script;
    auto search = [](const QString& serial, bool find) {
        return [serial, find](QWidget* window) {
            window->findChild<QLineEdit*>(QStringLiteral("Edit1"))->setText(serial);
            if (find)
                window->findChild<QPushButton*>(QStringLiteral("AdvGlowButton1"))->click();
            else
                static_cast<QDialog*>(window)->reject();
        };
    };
    script.then(search(QStringLiteral("SN-3"), false));
    form.ui().FindGage1->trigger();
    QCOMPARE(f.programs().recordCount(), 3); // cancelled
    script.then(search(QString(), true));
    form.ui().FindGage1->trigger();
    QCOMPARE(f.programs().recordCount(), 3); // no serial
    script.then(search(QStringLiteral("SN-3"), true));
    form.ui().FindGage1->trigger();
    QCOMPARE(f.programs().recordCount(), 1);
    QCOMPARE(f.currentProgram(), 2);
    form.Refresh1Click();
    QCOMPARE(f.programs().recordCount(), 3);
    QVERIFY(script.allStepsRun());
}

void TestMainWindow::checkOutReachesTheWorkflow()
{
    MainWindowFixture f;
    QVERIFY(f.create());
    TForm1& form = f.open();
    QVERIFY(f.programs().locate(QStringLiteral("P_ID"), 1));
    form.ui().AdvToolBarButton2->click();
    // Program 1 has a line without a library gage: it goes to the machine incomplete.
    QCOMPARE(f.programs().asInteger(QStringLiteral("P_CHECKED_OUT")), 10);
    form.ui().CustomItem5->trigger(); // "To Crib"
    QCOMPARE(f.programs().asInteger(QStringLiteral("P_CHECKED_OUT")), 16);
    form.ui().AdvToolBarButton3->click();
    QCOMPARE(f.programs().asInteger(QStringLiteral("P_CHECKED_OUT")), 0);
}

void TestMainWindow::kitPopupCommands()
{
    MainWindowFixture f;
    QVERIFY(f.create());
    TForm1& form = f.open();
    auto* alternates = new TGageChoice(&form.dataStore(), f.prompt, f.program.config, &form);
    MainWindowPeers peers;
    peers.gageChoice = alternates;
    form.setPeers(peers);

    // "Choose Alternate" on kit line SN-2 of program 1: the library's SN-2 gages in the alternates window.
    QVERIFY(f.programs().locate(QStringLiteral("P_ID"), 1));
    Dataset& kitLines = *form.dataStore().kitLines();
    QVERIFY(kitLines.locate(QStringLiteral("GageSN"), QStringLiteral("SN-2")));
    form.ui().CustomItem1->trigger();
    QVERIFY(alternates->isVisible());
    QCOMPARE(alternates->windowTitle(), QStringLiteral("Gage Alternates - SN-2"));
    QCOMPARE(form.dataStore().library()->recordCount(), 2);
    form.AdvToolBarButton2Click();
    QCOMPARE(alternates->windowTitle(), QStringLiteral("Gage Alterternates"));

    // "Show Picture": nothing for an empty link; a missing file is an error in the error box.
    ModalScript script;
    QVERIFY(kitLines.locate(QStringLiteral("GageSN"), QStringLiteral("SN-9")));
    QVERIFY(f.db.exec(test::TestDatabases::Database::PartPrograms,
                      QStringLiteral("update gages set PictureLink = '' where S_COUNTER = 12")));
    form.dataStore().ReopenKitGages(true);
    QVERIFY(kitLines.locate(QStringLiteral("S_COUNTER"), 12));
    form.ui().CustomItem2->trigger();
    QCOMPARE(script.openings(), 0);
    const QString missing = f.db.userDataDir() + QStringLiteral("missing.bmp");
    QVERIFY(f.db.exec(test::TestDatabases::Database::PartPrograms,
                      QStringLiteral("update gages set PictureLink = ? where S_COUNTER = 12"), {missing}));
    form.dataStore().ReopenKitGages(true);
    QVERIFY(kitLines.locate(QStringLiteral("S_COUNTER"), 12));
    form.ui().CustomItem2->trigger();
    QCOMPARE(script.texts().size(), 1);
    QVERIFY2(script.texts().first().contains(missing), qPrintable(script.texts().first()));
}

void TestMainWindow::reportCommandsAskForAReport()
{
    struct Engine final : ReportEngine
    {
        bool preview(const QString& file) override
        {
            calls << QStringLiteral("preview ") + QFileInfo(file).fileName();
            return true;
        }
        void design(const QString& file) override { calls << QStringLiteral("design ") + QFileInfo(file).fileName(); }
        QStringList calls;
    } engine;

    MainWindowFixture f;
    QVERIFY(f.create());
    TForm1& form = f.open();
    MainWindowPeers peers;
    peers.printReport = new TPrintReport({QStringLiteral("Kit.qr2")}, QStringLiteral("Kit.qr2"), &form);
    form.setPeers(peers);
    form.setReportEngine(&engine);

    ModalScript script;
    QStringList captions;
    auto press = [&captions](QWidget* window) {
        auto* ok = window->findChild<QPushButton*>(QStringLiteral("TeButton1"));
        captions << ok->text();
        ok->click();
    };
    for (int i = 0; i < 4; ++i)
        script.then(press);
    form.ui().AdvToolBarButton4->click();
    form.ui().PrintReport1->trigger();
    form.ui().PreviewReport1->trigger();
    form.ui().EditReport1->trigger();
    QCOMPARE(captions, (QStringList{QStringLiteral("Print"), QStringLiteral("Print"), QStringLiteral("Preview"),
                                    QStringLiteral("Edit")}));
    QCOMPARE(engine.calls, (QStringList{QStringLiteral("preview Kit.qr2"), QStringLiteral("preview Kit.qr2"),
                                        QStringLiteral("preview Kit.qr2"), QStringLiteral("design Kit.qr2")}));
}

void TestMainWindow::reportCommandsWorkWithoutData()
{
    // A server named without a host: the connection stops and the program runs without data.
    MainWindowFixture f;
    QVERIFY(f.create());
    f.program.config.UseMySQL = true;
    f.program.config.MySQLHost.clear();
    QVERIFY(ReportFile::save(f.program.userDataDir + QStringLiteral("Kit.qr2"), test::kitReport(), false, nullptr));
    TForm1& form = f.open();
    QVERIFY(!form.creationCompleted());
    QVERIFY(!f.prompt.messages.isEmpty());
    // The reports are listed all the same.
    QCOMPARE(form.reportList(), QStringList{QStringLiteral("Kit.qr2")});
    MainWindowPeers peers;
    peers.printReport = new TPrintReport(form.reportList(), QStringLiteral("kit"), &form);
    form.setPeers(peers);
    BandReportEngine engine(&form.dataStore(), f.program.config, f.program.userDataDir, &form);
    form.setReportEngine(&engine);

    // Print Kit and Preview Report ask for a report and show its pages, without rows.
    ModalScript script;
    QStringList captions;
    auto press = [&captions](QWidget* window) {
        auto* ok = window->findChild<QPushButton*>(QStringLiteral("TeButton1"));
        captions << ok->text();
        ok->click();
    };
    script.then(press);
    script.then(press);
    form.ui().AdvToolBarButton4->click();
    form.ui().PreviewReport1->trigger();
    QCOMPARE(captions, (QStringList{QStringLiteral("Print"), QStringLiteral("Preview")}));
    QCOMPARE(engine.openPreviews().size(), 2);
    for (ReportPreview* preview : engine.openPreviews()) {
        QCOMPARE(preview->reportFile(), f.program.userDataDir + QStringLiteral("Kit.qr2"));
        QCOMPARE(preview->pageCount(), 1);
    }

    // "Edit Report..." opens the designer on the report the name refers to, named as it was handed in.
    QString designerCaption;
    ReportDefinition designed;
    script.then(press);
    script.then([&](QWidget* window) {
        auto* designer = qobject_cast<ReportDesigner*>(window);
        QVERIFY(designer != nullptr);
        designerCaption = designer->windowTitle();
        designed = designer->report();
        designer->reject();
    });
    form.ui().EditReport1->trigger();
    QVERIFY(script.allStepsRun());
    QCOMPARE(designerCaption, QStringLiteral("Kit.qr2"));
    QCOMPARE(designed, test::kitReport());
    QVERIFY(f.prompt.questions.isEmpty());
}

QTEST_MAIN(TestMainWindow)
#include "tst_mainwindow.moc"
