/*
 * Main window controller: the constructor builds the UI, the grids, the client panel and command
 * availability, connects handlers, then runs FormCreate, which connects the back end and creates
 * the workflow, program list and kit line command objects. When the connection fails these stay
 * null and m_creationCompleted stays false; every data handler checks one or the other before
 * acting. Commands go through runAnswered, which clears the last answer, runs the command under
 * ErrorBox and shows its text in the status bar. Windows made later are handed in through
 * setPeers; the destructor tears down in the reverse order of dependence, and closing saves
 * geometry and layouts once.
 */
#include "mainwindow/TForm1.h"

#include "config/Program.h"
#include "config/ProgramFiles.h"
#include "data/DataStore.h"
#include "grid/DataGrid.h"
#include "library/TGageChoice.h"
#include "mainwindow/ClientPanel.h"
#include "mainwindow/CommandAvailability.h"
#include "mainwindow/KitLineCommands.h"
#include "mainwindow/MainGrids.h"
#include "mainwindow/MainWindowStore.h"
#include "mainwindow/ProgramList.h"
#include "reports/ReportCommands.h"
#include "reports/ReportFiles.h"
#include "reports/TPrintReport.h"
#include "ui/ErrorBox.h"
#include "ui/TeMessageBox.h"
#include "about/TAbout.h"
#include "settings/TSettings.h"
#include "library/TFindGage.h"
#include "library/TSingleImage.h"
#include "workflow/KitWorkflow.h"

#include <QAction>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QScreen>
#include <QStatusBar>
#include <QStatusTipEvent>
#include <QTimer>
#include <QToolButton>

namespace morvale {

namespace {

constexpr int kMinimumWidth = 500;
constexpr int kMinimumHeight = 400;
constexpr int kDesignedClientWidth = 594;
constexpr int kDesignedClientHeight = 625;
constexpr int kDesignedMasterHeight = 216;
// A QTimer interval in milliseconds: 600000 ms is ten minutes between library refreshes.
constexpr int kRefreshInterval = 600000;

} // namespace

TForm1::TForm1(Program& program, UserPrompt* prompt, QWidget* parent)
    : QMainWindow(parent), m_program(program)
{
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(tr("Morvale by Velmora Software"));
    // The UI is built first because CommandAvailability and connectHandlers use its pointers.
    m_ui.setupUi(this);

    m_messageBox = new TeMessageBox(this);
    // The window's own message box, owned through its parent, answers when no prompt is given.
    m_prompt = prompt ? prompt : m_messageBox;
    m_store = new DataStore(this);

    m_masterGrid = MainGrids::createMasterGrid(this);
    m_kitGrid = MainGrids::createKitGrid(this);
    m_client = new ClientPanel(m_masterGrid, m_kitGrid, this);
    m_client->setMasterHeight(kDesignedMasterHeight);
    setCentralWidget(m_client);
    m_commands = new CommandAvailability(m_ui, *m_masterGrid, *m_kitGrid, this);

    setMinimumSize(kMinimumWidth, kMinimumHeight);
    // designedSize adds the menu bar's height, so the area below it is 594 × 625 before the stored
    // geometry applies.
    resize(designedSize());
    // Set here so the timer has its interval even when FormCreate returns at the connection.
    m_ui.Timer1->setInterval(kRefreshInterval);

    // Handlers are connected before FormCreate; signals raised during creation reach them, and
    // their guards keep them idle until creation completes.
    connectHandlers();
    FormCreate();
}

TForm1::~TForm1()
{
    // The windows made after this one work on its datasets: they go first, then the grids let go of the
    // datasets, then the data store closes them.
    const QWidget* const owned[] = {m_peers.findGage,    m_peers.singleImage, m_peers.about,
                                    m_peers.printReport, m_peers.gageChoice,  m_peers.settings};
    for (const QWidget* window : owned) {
        // Only windows parented to this one are deleted here; the others have another owner.
        if (window && window->parent() == this)
            delete window;
    }
    // These objects hold references to the store's datasets, so they go before the store.
    m_reports.reset();
    m_programList.reset();
    m_kitLineCommands.reset();
    m_workflow.reset();
    m_masterGrid->setDataset(nullptr);
    m_kitGrid->setDataset(nullptr);
    // Deleted explicitly so the datasets close now, after both grids have let go of them.
    delete m_store;
}

QSize TForm1::designedSize() const
{
    return {kDesignedClientWidth, kDesignedClientHeight + menuBar()->sizeHint().height()};
}

int TForm1::clientHeight() const
{
    return height() - menuBar()->sizeHint().height();
}

int TForm1::masterGridHeight() const
{
    return m_client->masterHeight();
}

void TForm1::setMasterGridHeight(int height)
{
    m_client->setMasterHeight(height);
}

void TForm1::connectHandlers()
{
    connect(m_ui.Exit1, &QAction::triggered, this, &TForm1::Exit1Click);
    connect(m_ui.Settings1, &QAction::triggered, this, &TForm1::AdvToolBarButton1Click);
    connect(m_ui.EditReport1, &QAction::triggered, this, &TForm1::EditReport1Click);
    connect(m_ui.ResetColumns1, &QAction::triggered, this, &TForm1::ResetColumns1Click);
    connect(m_ui.GroupBy1, &QAction::triggered, this, [this] {
        // The item's own check toggle is undone: the handler reverses the tick itself.
        m_ui.GroupBy1->setChecked(!m_ui.GroupBy1->isChecked());
        GroupBy1Click();
    });
    connect(m_ui.Filter1, &QAction::triggered, this, &TForm1::Filter1Click);
    connect(m_ui.Refresh1, &QAction::triggered, this, &TForm1::Refresh1Click);
    connect(m_ui.PreviewReport1, &QAction::triggered, this, &TForm1::PreviewReport1Click);
    connect(m_ui.PrintReport1, &QAction::triggered, this, &TForm1::PrintKitClick);
    connect(m_ui.FindGage1, &QAction::triggered, this, &TForm1::FindGage1Click);
    connect(m_ui.ResetGroups1, &QAction::triggered, this, &TForm1::ResetGroups1Click);
    connect(m_ui.About1, &QAction::triggered, this, &TForm1::About1Click);

    connect(m_ui.AdvEditBtn1Button, &QAction::triggered, this, &TForm1::AdvEditBtn1ClickBtn);
    m_ui.AdvEditBtn1->installEventFilter(this);
    connect(m_ui.AdvToolBarButton2, &QToolButton::clicked, this, &TForm1::AdvToolBarButton2Click);
    connect(m_ui.AdvToolBarButton3, &QToolButton::clicked, this, &TForm1::AdvToolBarButton3Click);
    connect(m_ui.AdvToolBarButton4, &QToolButton::clicked, this, &TForm1::PrintKitClick);
    connect(m_ui.AdvToolBarButton5, &QToolButton::clicked, this, &TForm1::AdvToolBarButton5Click);
    connect(m_ui.AdvToolBarButton6, &QToolButton::clicked, this, &TForm1::Refresh1Click);

    connect(m_ui.CustomItem1, &QAction::triggered, this, &TForm1::CustomItem1Click);
    connect(m_ui.CustomItem2, &QAction::triggered, this, &TForm1::CustomItem2Click);
    connect(m_ui.CustomItem3, &QAction::triggered, this, &TForm1::CustomItem3Click);
    connect(m_ui.CustomItem4, &QAction::triggered, this, &TForm1::CustomItem4Click);
    connect(m_ui.CustomItem5, &QAction::triggered, this, &TForm1::CustomItem5Click);
    connect(m_ui.CustomItem6, &QAction::triggered, this, &TForm1::CustomItem6Click);

    connect(m_ui.Timer1, &QTimer::timeout, this, &TForm1::Timer1Timer);
    // When the group-by box is shown or hidden from the grid itself, the menu tick follows.
    connect(m_masterGrid, &DataGrid::groupByBoxVisibilityChanged, m_ui.GroupBy1, &QAction::setChecked);

    connect(m_masterGrid, &DataGrid::rowContextMenuRequested, this, &TForm1::openMasterPopup);
    connect(m_kitGrid, &DataGrid::rowContextMenuRequested, this, &TForm1::openKitPopup);
    connect(m_masterGrid, &DataGrid::filterConditionChanged, this,
            &TForm1::cxGrid1DBTableView1DataControllerFilterBeforeChange);
}

bool TForm1::runGuarded(const std::function<void()>& action)
{
    return ErrorBox::runGuarded(this, action);
}

void TForm1::answer(const QString& text)
{
    // A non-empty answer stays kAnswerMs (15 s) unless the next command replaces it.
    if (text.isEmpty())
        m_ui.AdvOfficeStatusBar1->clearMessage();
    else
        m_ui.AdvOfficeStatusBar1->showMessage(text, kAnswerMs);
}

void TForm1::runAnswered(const std::function<QString()>& command)
{
    // Cleared first, so a command that fails leaves no earlier answer beside its error box.
    answer(QString());
    QString text;
    // The text is shown only when runGuarded reports that the command finished.
    if (runGuarded([&] { text = command(); }))
        answer(text);
}

// ---- creation ------------------------------------------------------------------------------------------

void TForm1::FormCreate()
{
    // A configuration file that could not be read is named before anything is done on the defaults.
    const bool configUnreadable = !m_program.configUnreadable.isEmpty();
    if (configUnreadable)
        m_prompt->message(m_program.configUnreadable
                          + QStringLiteral(" Morvale starts with its default settings, read-only."));

    // 1. Connect the back end and open the datasets; a missing MySQL value or an error ends the creation.
    bool connected = false;
    runGuarded([this, &connected] {
        // connected is set only on a Connected result; any other result, or a call that does not
        // finish, leaves it false.
        connected = m_store->connectBackend(m_program.config, m_program.userDataDir, *m_prompt)
                    == DataStore::ConnectResult::Connected;
    });
    // Returning here leaves m_workflow, m_programList and m_kitLineCommands null and
    // m_creationCompleted false, and binds no dataset to either grid in this function.
    if (!connected) {
        // The report commands still work without data, so the Choose Report dialog still lists the reports.
        m_reportList = reportFileList(m_program.userDataDir);
        // The settings dialog shows the defaults then; its Save must not write them over the unread file.
        if (configUnreadable)
            applyReadOnly();
        return;
    }
    m_ui.statusPanels[0]->setText(m_store->backendName());
    // Refresh, the grid's filter, Find Gage and the refresh timer read on a thread of their own, so that the
    // window never stops answering on a large crib.
    m_store->setReadInBackground(true, [this](bool on) { m_prompt->setBusy(on); });
    m_masterGrid->setDataset(m_store->programs());
    m_kitGrid->setDataset(m_store->kitLines());
    // KitWorkflow holds references to the store's datasets and connection, hence the destructor's
    // order.
    m_workflow = std::make_unique<KitWorkflow>(*m_store->programs(), *m_store->kitLines(), *m_store->library(),
                                               *m_store->partProgramConnection(), *m_prompt, m_program.config);
    m_programList = std::make_unique<ProgramList>(*m_store, *m_masterGrid);
    // Made after the workflow because it shares the workflow's alternates.
    m_kitLineCommands = std::make_unique<KitLineCommands>(*m_store->kitLines(), m_workflow->alternates(),
                                                          m_program.config);

    // 2. The stored layouts of the master view, then the kit view.
    restoreLayouts(m_program.configFilePath());
    // 3. The master grid's filter takes effect.
    m_masterFilterOn = true;
    // 4. The report list of the user data folder.
    m_reportList = reportFileList(m_program.userDataDir);
    // 5.
    m_program.mainWindowReady = true;
    // 6. The stored geometry; the minimum size holds.
    resize(width(), m_program.config.Height);
    resize(m_program.config.Width, height());
    setMasterGridHeight(m_program.config.Splitter);
    // 7.
    syncGroupByTick();
    // 8.
    m_ui.Timer1->setInterval(kRefreshInterval);
    // The timer runs only when the RefreshConnection setting is on; the settings window can change
    // it later through setRefreshTimer.
    setRefreshTimer(m_program.config.RefreshConnection);
    // 9.
    if (m_program.config.ReadOnly)
        applyReadOnly();
    // Set last: every handler guarded by creationCompleted stays idle until every step above has
    // run.
    m_creationCompleted = true;
}

bool TForm1::restoreLayouts(const QString& iniPath)
{
    bool found = false;
    // found stays false when the file is missing or the restore does not finish.
    runGuarded([&] { found = MainWindowStore::restoreLayouts(*m_masterGrid, *m_kitGrid, iniPath); });
    return found;
}

void TForm1::syncGroupByTick()
{
    m_ui.GroupBy1->setChecked(m_masterGrid->isGroupByBoxVisible());
}

void TForm1::applyReadOnly()
{
    m_ui.Settings1->setEnabled(false);
    m_ui.EditReport1->setEnabled(false);
    m_commands->setReadOnly(true); // "Check Out" and "Check In"
    // openMasterPopup reads this to keep the kit location menu shut.
    m_readOnlyApplied = true;
}

void TForm1::setRefreshTimer(bool on)
{
    if (on)
        m_ui.Timer1->start();
    else
        m_ui.Timer1->stop();
}

void TForm1::setPeers(const MainWindowPeers& peers)
{
    m_peers = peers;
    // The report commands are rebuilt for the new print window and given the engine set earlier,
    // so setReportEngine may come before or after this call.
    m_reports.reset();
    if (m_peers.printReport) {
        m_reports = std::make_unique<ReportCommands>(*m_peers.printReport, m_program.userDataDir);
        m_reports->setEngine(m_reportEngine);
    }
    if (m_peers.settings)
        connect(m_peers.settings, &TSettings::refreshConnectionChanged, this, &TForm1::setRefreshTimer,
                Qt::UniqueConnection);
    if (m_workflow) {
        // Check-out, check-in and Choose Alternate give the alternates window its caption.
        QPointer<TGageChoice> window = m_peers.gageChoice;
        m_workflow->setCaptionHandler([window](const QString& caption) {
            if (window)
                window->setCaption(caption);
        });
    }
    // The alternates window's commands answer here too: the kit grid shows what they changed.
    if (m_peers.gageChoice)
        connect(m_peers.gageChoice, &TGageChoice::answered, this, &TForm1::answer, Qt::UniqueConnection);
}

void TForm1::setReportEngine(ReportEngine* engine)
{
    // Kept so ReportCommands created later by setPeers receive it too.
    m_reportEngine = engine;
    if (m_reports)
        m_reports->setEngine(engine);
}

// ---- size, show and close ------------------------------------------------------------------------------

void TForm1::FormResize()
{
    const int h = clientHeight();
    // With a client height of 600, a master height of 575 exceeds 570 and is cut to 530, leaving
    // room below for the bar and the kit grid.
    if (masterGridHeight() > h - 30)
        setMasterGridHeight(h - 70);
}

void TForm1::resizeEvent(QResizeEvent* event)
{
    QMainWindow::resizeEvent(event);
    FormResize();
}

void TForm1::showEvent(QShowEvent* event)
{
    // Only the first show centers the window; later shows keep where the user put it.
    if (!m_shownOnce) {
        m_shownOnce = true;
        if (QScreen* screen = this->screen()) {
            // frameGeometry includes the title bar, so the whole window is centered in the
            // screen's available area.
            QRect frame = frameGeometry();
            frame.moveCenter(screen->availableGeometry().center());
            move(frame.topLeft());
        }
    }
    QMainWindow::showEvent(event);
}

void TForm1::closeEvent(QCloseEvent* event)
{
    // m_closing lets the save run at most once, however many close events arrive; the close itself
    // is always accepted.
    if (!m_closing) {
        m_closing = true;
        FormClose();
    }
    event->accept();
    QMainWindow::closeEvent(event);
    emit closed();
}

void TForm1::FormClose()
{
    // After an early stop the stored geometry and layouts are kept instead of being replaced by
    // the designed ones.
    if (!m_creationCompleted)
        return;
    const MainWindowStore::Geometry geometry{
        height(), width(), masterGridHeight(),
        m_peers.findGage ? m_peers.findGage->lookInIndex() : m_program.config.FindIndex};
    runGuarded([&] {
        MainWindowStore::save(m_program.configFilePath(), geometry, *m_masterGrid, *m_kitGrid, m_peers.gageChoice);
    });
}

void TForm1::Exit1Click()
{
    close();
}

QMenu* TForm1::createPopupMenu()
{
    // The toolbars stay where they are: no menu to hide them.
    return nullptr;
}

bool TForm1::event(QEvent* event)
{
    // Menu items without a status tip would clear a command's answer as the pointer passes over them;
    // the answer stays until the next command or its time is up.
    if (event->type() == QEvent::StatusTip && static_cast<QStatusTipEvent*>(event)->tip().isEmpty())
        return true;
    return QMainWindow::event(event);
}

bool TForm1::eventFilter(QObject* watched, QEvent* event)
{
    // Key release is watched and the event is passed on, so the box still receives every key.
    if (watched == m_ui.AdvEditBtn1 && event->type() == QEvent::KeyRelease)
        AdvEditBtn1KeyUp(static_cast<QKeyEvent*>(event)->key());
    return QMainWindow::eventFilter(watched, event);
}

// ---- grid commands -------------------------------------------------------------------------------------

void TForm1::AdvEditBtn1ClickBtn()
{
    if (!m_creationCompleted)
        return;
    const QString text = m_ui.AdvEditBtn1->text();
    // The box's text is copied before the command runs, so the lookup reads a fixed value.
    runAnswered([&] { return m_programList->locate(text); });
}

void TForm1::AdvEditBtn1KeyUp(int key)
{
    // Both the main Return key and the keypad Enter trigger the lookup.
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        AdvEditBtn1ClickBtn();
        // A scanner types its code and Enter: the next scan replaces this one instead of adding to it.
        m_ui.AdvEditBtn1->selectAll();
    }
}

void TForm1::GroupBy1Click()
{
    m_ui.GroupBy1->setChecked(!m_ui.GroupBy1->isChecked());
    // The grid's group-by box follows the tick just set.
    m_masterGrid->setGroupByBoxVisible(m_ui.GroupBy1->isChecked());
}

void TForm1::Filter1Click()
{
    m_masterGrid->toggleFilterRow();
}

void TForm1::AdvToolBarButton5Click()
{
    Filter1Click();
}

void TForm1::ResetColumns1Click()
{
    const bool found = restoreLayouts(ProgramFiles::ofRunningProgram().defaultLayoutFile());
    // A restored layout may show or hide the group-by box, so the tick is read back from the grid.
    syncGroupByTick();
    answer(found ? tr("Columns reset to the default layout")
                 : tr("The default layout that comes with Morvale is missing: the columns are as they were"));
}

void TForm1::ResetGroups1Click()
{
    // The tick is cleared directly alongside resetting both grids' groups.
    m_ui.GroupBy1->setChecked(false);
    m_masterGrid->resetGroups();
    m_kitGrid->resetGroups();
    answer(tr("Groups reset: no column is grouped"));
}

void TForm1::Refresh1Click()
{
    if (!m_creationCompleted)
        return;
    runAnswered([this] { return m_programList->refresh(m_program.mainWindowReady); });
}

void TForm1::cxGrid1DBTableView1DataControllerFilterBeforeChange(const QString& condition)
{
    // Filter changes before creation completes, or before step 3 of FormCreate, are ignored.
    if (!m_creationCompleted || !m_masterFilterOn)
        return;
    runAnswered([&] { return m_programList->applyFilter(condition); });
}

void TForm1::Timer1Timer()
{
    if (!m_creationCompleted)
        return;
    // The timer's refresh shows no answer; only an error appears, in the box.
    runGuarded([this] { m_store->refreshLibrary(); });
}

// ---- popup menus ---------------------------------------------------------------------------------------

bool TForm1::openMasterPopup(const QPoint& globalPos)
{
    // In read-only mode the master grid's menu of kit moves stays shut and the caller is told so.
    if (m_readOnlyApplied)
        return false;
    m_ui.TePopupMenu2->popup(globalPos);
    return true;
}

bool TForm1::openKitPopup(const QPoint& globalPos)
{
    // The kit menu always opens; its two items check availability themselves.
    m_ui.TePopupMenu1->popup(globalPos);
    return true;
}

// ---- other windows ------------------------------------------------------------------------------------

void TForm1::AdvToolBarButton1Click()
{
    if (m_peers.settings)
        m_peers.settings->exec();
}

void TForm1::About1Click()
{
    if (m_peers.about)
        m_peers.about->exec();
}

void TForm1::FindGage1Click()
{
    if (!m_creationCompleted || !m_peers.findGage)
        return;
    // Nothing happens unless the dialog is accepted and gives a non-empty statement.
    if (m_peers.findGage->exec() != QDialog::Accepted)
        return;
    const TFindGage& dialog = *m_peers.findGage;
    const QString statement = dialog.statement();
    if (statement.isEmpty())
        return;
    // A search result is no list to look a part number up in by what the box held before.
    m_ui.AdvEditBtn1->clear();
    runAnswered([&] {
        return m_programList->findGage(statement, dialog.serial(), dialog.suffix(), dialog.lookInIndex());
    });
}

void TForm1::CustomItem1Click()
{
    // Choose Alternate also needs the alternates window; Show Picture passes the image window as
    // it is, which may be null.
    if (!m_kitLineCommands || !m_peers.gageChoice || !m_commands->kitLineCommandsAllowed())
        return;
    runAnswered([this] { return m_kitLineCommands->chooseAlternate(*m_peers.gageChoice); });
}

void TForm1::CustomItem2Click()
{
    if (!m_kitLineCommands || !m_commands->kitLineCommandsAllowed())
        return;
    runAnswered([this] { return m_kitLineCommands->showPicture(m_peers.singleImage); });
}

// ---- kit workflow --------------------------------------------------------------------------------------

void TForm1::runWorkflow(std::optional<KitCommandSummary> (KitWorkflow::*command)())
{
    if (!m_workflow || !m_commands->kitCommandsAllowed())
        return;
    runAnswered([this, command] {
        // Calls the chosen workflow member; no summary means no program was current, and that is
        // the answer shown.
        const std::optional<KitCommandSummary> summary = (m_workflow.get()->*command)();
        return summary ? summary->text() : tr("No part program is selected");
    });
}

void TForm1::AdvToolBarButton2Click()
{
    runWorkflow(&KitWorkflow::checkOut);
}

void TForm1::AdvToolBarButton3Click()
{
    runWorkflow(&KitWorkflow::checkIn);
}

void TForm1::CustomItem3Click()
{
    runWorkflow(&KitWorkflow::toMachine);
}

void TForm1::CustomItem4Click()
{
    runWorkflow(&KitWorkflow::toMachineIncomplete);
}

void TForm1::CustomItem5Click()
{
    runWorkflow(&KitWorkflow::toCrib);
}

void TForm1::CustomItem6Click()
{
    runWorkflow(&KitWorkflow::toCribIncomplete);
}

// ---- reports -------------------------------------------------------------------------------------------

// The report commands also run without data: a report then prints its pages without rows, and the designer
// works on report files alone.

void TForm1::PrintKitClick()
{
    // The report commands need only the report object and kit availability, not a completed
    // creation.
    if (m_reports && m_commands->kitCommandsAllowed())
        runGuarded([this] { m_reports->print(); });
}

void TForm1::PreviewReport1Click()
{
    if (m_reports && m_commands->kitCommandsAllowed())
        runGuarded([this] { m_reports->preview(); });
}

void TForm1::EditReport1Click()
{
    // Edit Report is disabled in read-only mode, so testing isEnabled keeps the designer shut
    // there too.
    if (m_reports && m_ui.EditReport1->isEnabled())
        runGuarded([this] { m_reports->edit(); });
}

} // namespace morvale
