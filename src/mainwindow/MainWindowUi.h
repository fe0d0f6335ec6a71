#pragma once

#include <array>

class QAction;
class QLabel;
class QLineEdit;
class QMainWindow;
class QMenu;
class QMenuBar;
class QStatusBar;
class QTimer;
class QToolBar;
class QToolButton;

namespace morvale {

// The main window's menus, toolbars, popup menus, status bar and timer, each object named after its
// component. Building them wires nothing: the window connects the handlers.
struct MainWindowUi
{
    // Menu bar
    QMenuBar* AdvMainMenu1 = nullptr;
    QMenu* File1 = nullptr;
    QAction* Settings1 = nullptr;   // "Settings..."
    QAction* EditReport1 = nullptr; // "Edit Report..."
    QAction* Exit1 = nullptr;       // "E&xit"
    QMenu* Edit1 = nullptr;
    QMenu* View1 = nullptr;
    QAction* ResetColumns1 = nullptr;
    QAction* GroupBy1 = nullptr; // carries a tick
    QAction* Filter1 = nullptr;  // "Filter Row Box"
    QAction* Refresh1 = nullptr;
    QAction* PreviewReport1 = nullptr;
    QAction* PrintReport1 = nullptr;
    QAction* FindGage1 = nullptr;
    QAction* ResetGroups1 = nullptr;
    QMenu* Help1 = nullptr;
    QAction* About1 = nullptr;

    // Toolbars, side by side: AdvToolBar2 on the left, AdvToolBar1 on the right.
    QToolBar* AdvToolBar2 = nullptr;
    QLabel* Label1 = nullptr;          // "Locate Part #:"
    QLineEdit* AdvEditBtn1 = nullptr;  // the part-number box
    QAction* AdvEditBtn1Button = nullptr; // the small button at its right end
    QToolButton* AdvToolBarButton2 = nullptr; // "Check Out"
    QToolButton* AdvToolBarButton3 = nullptr; // "Check In"
    QToolButton* AdvToolBarButton4 = nullptr; // "Print Kit"
    QToolBar* AdvToolBar1 = nullptr;
    QToolButton* AdvToolBarButton5 = nullptr; // "Filter"
    QToolButton* AdvToolBarButton6 = nullptr; // "Refesh"

    // Popup menus of the master grid (kit location) and of the kit grid.
    QMenu* TePopupMenu2 = nullptr;
    QAction* CustomItem3 = nullptr; // "To Machine"
    QAction* CustomItem4 = nullptr; // "To Machine Incomplete"
    QAction* CustomItem5 = nullptr; // "To Crib"
    QAction* CustomItem6 = nullptr; // "To Crib Incomplete"
    QMenu* TePopupMenu1 = nullptr;
    QAction* CustomItem1 = nullptr; // "Choose Alternate"
    QAction* CustomItem2 = nullptr; // "Show Picture"

    QStatusBar* AdvOfficeStatusBar1 = nullptr;
    std::array<QLabel*, 4> statusPanels{}; // 80, 100, 130 and 50 pixels wide

    QTimer* Timer1 = nullptr;

    // Builds everything into window (menu bar, toolbars and status bar installed; popup menus owned).
    void setupUi(QMainWindow* window);
};

} // namespace morvale
