#pragma once

#include "mainwindow/MainWindowPeers.h"
#include "mainwindow/MainWindowUi.h"
#include "workflow/KitCommandSummary.h"

#include <QMainWindow>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

namespace morvale {

class ClientPanel;
class CommandAvailability;
class DataGrid;
class DataStore;
class KitLineCommands;
class KitWorkflow;
class ProgramList;
class ReportCommands;
class ReportEngine;
class TeMessageBox;
class UserPrompt;
struct Program;

// The main window: the master grid of part programs with kits, the kit grid of the current program's
// lines, and the menus, toolbars and popup menus that reach every command. Handlers carry the names of
// the events they answer; each is one call into the data or workflow layer, with errors shown in the
// error box. Every command says what it did in a temporary message of the status bar. When the start
// stopped at the connection (a MySQL value missing, a database, table or privilege
// that could not be reached) the grids stay empty and the data commands do nothing, whichever datasets were
// bound before the failure: they would act on rows the user cannot see.
class TForm1 final : public QMainWindow
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TForm1)
public:
    // Builds the window and runs FormCreate. prompt answers the window's own notices; by default its
    // message box TeMessage1.
    explicit TForm1(Program& program, UserPrompt* prompt = nullptr, QWidget* parent = nullptr);
    ~TForm1() override;

    // True when every creation step ran (the back end connected and the stored layout and geometry were
    // applied); false when the start stopped at the connection.
    bool creationCompleted() const { return m_creationCompleted; }

    void setPeers(const MainWindowPeers& peers);
    const MainWindowPeers& peers() const { return m_peers; }
    void setReportEngine(ReportEngine* engine);

    DataStore& dataStore() const { return *m_store; }
    KitWorkflow* workflow() const { return m_workflow.get(); }
    UserPrompt& prompt() const { return *m_prompt; }
    DataGrid* masterGrid() const { return m_masterGrid; }
    DataGrid* kitGrid() const { return m_kitGrid; }
    const MainWindowUi& ui() const { return m_ui; }
    // FileListBox1: the report files of the user data folder, listed at start-up.
    const QStringList& reportList() const { return m_reportList; }

    int masterGridHeight() const;
    void setMasterGridHeight(int height);
    // The client height of the resize rule: the window's height below the menu bar.
    int clientHeight() const;
    // The size the window has before the stored geometry is applied.
    QSize designedSize() const;

    // Creation and life of the window.
    void FormCreate();
    void FormResize();
    // The close-time save: geometry and the Find Gage choice, then the three grid layouts. Skipped when
    // the creation stopped early, so the stored geometry and layouts are not replaced by the designed ones.
    // A refused write is shown and the window still closes.
    void FormClose();
    void Exit1Click();

    // Commands on the grids.
    void AdvEditBtn1ClickBtn();
    void AdvEditBtn1KeyUp(int key);
    void GroupBy1Click();
    void Filter1Click();
    void AdvToolBarButton5Click();
    void ResetColumns1Click();
    void ResetGroups1Click();
    void Refresh1Click();
    void cxGrid1DBTableView1DataControllerFilterBeforeChange(const QString& condition);
    void Timer1Timer();
    void setRefreshTimer(bool on);

    // Commands that open other windows.
    void AdvToolBarButton1Click(); // "Settings..."
    void About1Click();
    void FindGage1Click();
    void CustomItem1Click(); // "Choose Alternate"
    void CustomItem2Click(); // "Show Picture"

    // Kit workflow.
    void AdvToolBarButton2Click(); // "Check Out"
    void AdvToolBarButton3Click(); // "Check In"
    void CustomItem3Click();       // "To Machine"
    void CustomItem4Click();       // "To Machine Incomplete"
    void CustomItem5Click();       // "To Crib"
    void CustomItem6Click();       // "To Crib Incomplete"

    // Reports.
    void PrintKitClick();
    void PreviewReport1Click();
    void EditReport1Click();

    // The popup menus, as a right click on their grid opens them; false when the menu stays shut.
    bool openMasterPopup(const QPoint& globalPos);
    bool openKitPopup(const QPoint& globalPos);

    // No menu to hide the toolbars: they stay where they are.
    QMenu* createPopupMenu() override;

    // How long a command's answer stays in the status bar, unless the next command replaces it.
    static constexpr int kAnswerMs = 15000;
    // Shows what a command did in the status bar; an empty text only takes the last answer away.
    void answer(const QString& text);

signals:
    // The window has closed (after its close-time save); the program ends.
    void closed();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    bool event(QEvent* event) override;

private:
    void connectHandlers();
    bool runGuarded(const std::function<void()>& action);
    // Runs a command that gives its answer: the last answer goes first, and an error ends it in the box.
    void runAnswered(const std::function<QString()>& command);
    void runWorkflow(std::optional<KitCommandSummary> (KitWorkflow::*command)());
    // False when the file is not there.
    bool restoreLayouts(const QString& iniPath);
    void syncGroupByTick();
    void applyReadOnly();

    Program& m_program;
    MainWindowUi m_ui;
    TeMessageBox* m_messageBox = nullptr; // TeMessage1
    UserPrompt* m_prompt = nullptr;
    DataStore* m_store = nullptr;
    DataGrid* m_masterGrid = nullptr; // cxGrid1
    DataGrid* m_kitGrid = nullptr;    // cxGrid2
    ClientPanel* m_client = nullptr;
    CommandAvailability* m_commands = nullptr;
    std::unique_ptr<KitWorkflow> m_workflow;
    std::unique_ptr<ProgramList> m_programList;
    std::unique_ptr<KitLineCommands> m_kitLineCommands;
    std::unique_ptr<ReportCommands> m_reports;
    ReportEngine* m_reportEngine = nullptr;
    MainWindowPeers m_peers;
    QStringList m_reportList;
    bool m_creationCompleted = false;
    bool m_readOnlyApplied = false;
    bool m_masterFilterOn = false;
    bool m_shownOnce = false;
    bool m_closing = false;
};

} // namespace morvale
