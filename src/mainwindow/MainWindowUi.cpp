/*
 * Builds every widget and action of the main window in code: the menu bar with File, Edit, View
 * and Help, two fixed toolbars, two popup menus, a status bar of four fixed-width panels and a
 * timer. Each is given an object name and stored in a MainWindowUi member. Callers read those
 * members afterwards, as CommandAvailability does to enable items, so setupUi must run before
 * anything uses them. The toolbar tooltips read the shortcuts of PrintReport1 and Refresh1, so
 * those actions are created first.
 */
#include "mainwindow/MainWindowUi.h"

#include "ui/StatusImages.h"
#include "ui/ToolBarButton.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QStatusBar>
#include <QStyle>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>

namespace morvale {

namespace {

QAction* addItem(QMenu* menu, const char* name, const QString& caption)
{
    QAction* action = menu->addAction(caption);
    // The object name is the given name as Latin-1 text, matching the member the caller stores the
    // action in.
    action->setObjectName(QLatin1String(name));
    return action;
}

// The bar cannot be moved or floated and is 45 pixels high; bars added later go after earlier ones
// in the top area, so AdvToolBar2 comes before AdvToolBar1.
QToolBar* makeToolBar(QMainWindow* window, const char* name)
{
    auto* bar = new QToolBar(window);
    bar->setObjectName(QLatin1String(name));
    bar->setMovable(false);
    bar->setFloatable(false);
    bar->setFixedHeight(45);
    bar->setIconSize(QSize(20, 20));
    window->addToolBar(Qt::TopToolBarArea, bar);
    return bar;
}

QToolButton* addButton(QToolBar* bar, const char* name, const QString& caption, int picture)
{
    // Caption under the picture: both toolbars fit side by side in the smallest window.
    return addToolBarButton(bar, name, caption, picture, Qt::ToolButtonTextUnderIcon);
}

} // namespace

void MainWindowUi::setupUi(QMainWindow* window)
{
    // Every caption below is translated in QMainWindow's context.
    auto tr = [](const char* text) { return QMainWindow::tr(text); };

    AdvMainMenu1 = new QMenuBar(window);
    AdvMainMenu1->setObjectName(QStringLiteral("AdvMainMenu1"));
    window->setMenuBar(AdvMainMenu1);

    // Menu titles carry mnemonics (Alt+F opens File); the captions shown stay the same.
    File1 = AdvMainMenu1->addMenu(tr("&File"));
    File1->setObjectName(QStringLiteral("File1"));
    Settings1 = addItem(File1, "Settings1", tr("Settings..."));
    Settings1->setIcon(StatusImages::icon(StatusImages::SettingsCog));
    EditReport1 = addItem(File1, "EditReport1", tr("Edit Report..."));
    Exit1 = addItem(File1, "Exit1", tr("E&xit"));
    // The desktop's standard keys, shown beside the items.
    Exit1->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));

    Edit1 = AdvMainMenu1->addMenu(tr("&Edit"));
    Edit1->setObjectName(QStringLiteral("Edit1"));

    View1 = AdvMainMenu1->addMenu(tr("&View"));
    View1->setObjectName(QStringLiteral("View1"));
    ResetColumns1 = addItem(View1, "ResetColumns1", tr("Reset Columns"));
    GroupBy1 = addItem(View1, "GroupBy1", tr("Group By Box"));
    // Group By Box is the only checkable item; its check state is not set here.
    GroupBy1->setCheckable(true);
    Filter1 = addItem(View1, "Filter1", tr("Filter Row Box"));
    Refresh1 = addItem(View1, "Refresh1", tr("Refresh"));
    Refresh1->setShortcut(QKeySequence(Qt::Key_F5));
    PreviewReport1 = addItem(View1, "PreviewReport1", tr("Preview Report"));
    PrintReport1 = addItem(View1, "PrintReport1", tr("Print Report"));
    PrintReport1->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_P));
    FindGage1 = addItem(View1, "FindGage1", tr("Find Gage"));
    FindGage1->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_F));
    // The separator's action gets its own object name, like the items.
    View1->addSeparator()->setObjectName(QStringLiteral("N1"));
    ResetGroups1 = addItem(View1, "ResetGroups1", tr("Reset Groups"));

    Help1 = AdvMainMenu1->addMenu(tr("&Help"));
    Help1->setObjectName(QStringLiteral("Help1"));
    About1 = addItem(Help1, "About1", tr("About..."));

    AdvToolBar2 = makeToolBar(window, "AdvToolBar2");
    Label1 = new QLabel(tr("Locate Part #:"), AdvToolBar2);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setWordWrap(true);
    // The width is measured from "Locate " plus 4 pixels, so with word wrap the rest of the
    // caption wraps below it.
    Label1->setFixedWidth(Label1->fontMetrics().horizontalAdvance(QStringLiteral("Locate ")) + 4);
    Label1->setContentsMargins(4, 0, 2, 0);
    AdvToolBar2->addWidget(Label1);
    AdvEditBtn1 = new QLineEdit(AdvToolBar2);
    AdvEditBtn1->setObjectName(QStringLiteral("AdvEditBtn1"));
    AdvEditBtn1->setFixedWidth(121);
    // The trailing arrow is an action inside the line edit, kept in its own member so that a click
    // on it can be connected apart from the edit itself.
    AdvEditBtn1Button = AdvEditBtn1->addAction(window->style()->standardIcon(QStyle::SP_ArrowRight),
                                               QLineEdit::TrailingPosition);
    AdvEditBtn1Button->setObjectName(QStringLiteral("AdvEditBtn1Button"));
    AdvEditBtn1Button->setToolTip(tr("Locate Part #"));
    AdvToolBar2->addWidget(AdvEditBtn1);
    AdvToolBarButton2 = addButton(AdvToolBar2, "AdvToolBarButton2", tr("Check Out"), StatusImages::CheckOut);
    AdvToolBar2->addSeparator();
    AdvToolBarButton3 = addButton(AdvToolBar2, "AdvToolBarButton3", tr("Check In"), StatusImages::CheckIn);
    AdvToolBar2->addSeparator();
    AdvToolBarButton4 = addButton(AdvToolBar2, "AdvToolBarButton4", tr("Print Kit"), StatusImages::Printer);
    AdvToolBar2->addSeparator();

    AdvToolBar1 = makeToolBar(window, "AdvToolBar1");
    AdvToolBarButton5 = addButton(AdvToolBar1, "AdvToolBarButton5", tr("Filter"), StatusImages::Filter);
    AdvToolBar1->addSeparator();
    AdvToolBarButton6 = addButton(AdvToolBar1, "AdvToolBarButton6", tr("Refesh"), StatusImages::Refresh);

    AdvEditBtn1->setToolTip(tr("Type a part number and press Enter to select its part program"));
    AdvToolBarButton2->setToolTip(tr("Check the selected part program's kit out to its machine"));
    AdvToolBarButton3->setToolTip(tr("Check the selected part program's kit in to the crib"));
    // The shortcut text is read from PrintReport1 in the platform's native form, for example
    // Ctrl+P on Windows, so PrintReport1 must already have its shortcut here.
    AdvToolBarButton4->setToolTip(tr("Print a kit report of the selected part program (%1)")
                                      .arg(PrintReport1->shortcut().toString(QKeySequence::NativeText)));
    AdvToolBarButton5->setToolTip(tr("Show or hide the filter row of the part programs"));
    AdvToolBarButton6->setToolTip(tr("Read the part programs and kits again (%1)")
                                      .arg(Refresh1->shortcut().toString(QKeySequence::NativeText)));

    // Parented to the window but attached to no widget; this menu holds the four location items,
    // and TePopupMenu1 holds the two kit-line items.
    TePopupMenu2 = new QMenu(window);
    TePopupMenu2->setObjectName(QStringLiteral("TePopupMenu2"));
    CustomItem3 = addItem(TePopupMenu2, "CustomItem3", tr("To Machine"));
    CustomItem4 = addItem(TePopupMenu2, "CustomItem4", tr("To Machine Incomplete"));
    CustomItem5 = addItem(TePopupMenu2, "CustomItem5", tr("To Crib"));
    CustomItem6 = addItem(TePopupMenu2, "CustomItem6", tr("To Crib Incomplete"));

    TePopupMenu1 = new QMenu(window);
    TePopupMenu1->setObjectName(QStringLiteral("TePopupMenu1"));
    CustomItem1 = addItem(TePopupMenu1, "CustomItem1", tr("Choose Alternate"));
    CustomItem2 = addItem(TePopupMenu1, "CustomItem2", tr("Show Picture"));

    AdvOfficeStatusBar1 = new QStatusBar(window);
    AdvOfficeStatusBar1->setObjectName(QStringLiteral("AdvOfficeStatusBar1"));
    AdvOfficeStatusBar1->setFixedHeight(25);
    AdvOfficeStatusBar1->setSizeGripEnabled(true);
    // Four panels of 80, 100, 130 and 50 pixels, named Panel1 to Panel4 from i + 1 and kept in
    // statusPanels in the same order; statusPanels must hold at least four entries.
    constexpr std::array<int, 4> panelWidths{80, 100, 130, 50};
    for (std::size_t i = 0; i < panelWidths.size(); ++i) {
        auto* panel = new QLabel(AdvOfficeStatusBar1);
        panel->setObjectName(QStringLiteral("AdvOfficeStatusBar1Panel%1").arg(i + 1));
        panel->setFixedWidth(panelWidths[i]);
        panel->setFrameShape(QFrame::StyledPanel);
        panel->setFrameShadow(QFrame::Sunken);
        panel->setContentsMargins(3, 0, 3, 0);
        AdvOfficeStatusBar1->addWidget(panel);
        statusPanels[i] = panel;
    }
    window->setStatusBar(AdvOfficeStatusBar1);

    // Created idle: no interval and no connection are set here.
    Timer1 = new QTimer(window);
    Timer1->setObjectName(QStringLiteral("Timer1"));
}

} // namespace morvale
