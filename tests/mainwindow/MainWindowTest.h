/*
 * Shared helpers and the slot list for the main window's test program, whose slots are defined
 * across several files by subject. The helpers in mainwindowtest find window parts by object name
 * and report whether they are enabled. They also build ini section names for the two grid views,
 * add read-only data rows, script the Choose Report dialog, and give the path of the ini copy
 * beside the executable.
 */
#pragma once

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

namespace mainwindowtest {

// Ini section names of the master (programs) grid view and the kit grid view as stored layouts
// write them.
inline const QString kMasterView = QStringLiteral("Form1.cxGrid1DBTableView1: TcxGridDBTableView");
inline const QString kKitView = QStringLiteral("Form1.cxGrid2DBTableView1: TcxGridDBTableView");

// Section of one master-grid column: "GageSN" gives
// "Form1.cxGrid1DBTableView1/cxGrid1DBTableView1GageSN: TcxGridDBColumn".
inline QString masterColumnSection(const QString& column)
{
    return QStringLiteral("Form1.cxGrid1DBTableView1/cxGrid1DBTableView1%1: TcxGridDBColumn").arg(column);
}

// The menu item, toolbar button or other part of the window with that object name, as a QObject.
inline QObject* part(TForm1& form, const QString& name)
{
    QObject* found = form.findChild<QObject*>(name);
    if (!found)
        qWarning("no part named %s", qPrintable(name));
    return found;
}

// Menu items and toolbar commands are QActions, and other parts are treated as widgets.
inline bool isEnabled(TForm1& form, const QString& name)
{
    QObject* object = part(form, name);
    if (auto* action = qobject_cast<QAction*>(object))
        return action->isEnabled();
    return static_cast<QWidget*>(object)->isEnabled();
}

// The rows of a test that runs once in read-only mode and once not.
inline void addReadOnlyRows()
{
    QTest::addColumn<bool>("readOnly");
    QTest::newRow("read-only") << true;
    QTest::newRow("read and write") << false;
}

// A step of a ModalScript for the Choose Report window: notes the caption of its OK button and presses it.
inline ModalScript::Step pressChooseReportOk(QStringList& captions)
{
    // The step captures the list by reference, so the list must outlive the script that runs it.
    return [&captions](QWidget* window) {
        auto* ok = window->findChild<QPushButton*>(QStringLiteral("TeButton1"));
        captions << ok->text();
        ok->click();
    };
}

inline QString defaultLayoutCopy()
{
    // The same file that TGageChoice reads its layout from, in the executable's directory.
    return QCoreApplication::applicationDirPath() + QStringLiteral("/Morvale.ini");
}

} // namespace mainwindowtest

using namespace mainwindowtest;

// The main window's tests, one program from several files by subject.
class TestMainWindow : public QObject
{
    Q_OBJECT
private slots:
    // QTest runs cleanup after every test function.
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
