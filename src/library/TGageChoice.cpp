#include "library/TGageChoice.h"

#include "config/AppConfig.h"
#include "config/IniFile.h"
#include "config/ProgramFiles.h"
#include "data/DataStore.h"
#include "grid/DataGrid.h"
#include "grid/GridLayoutStore.h"
#include "grid/GridTreeView.h"
#include "grid/RowIndicator.h"
#include "library/TSingleImage.h"
#include "ui/ErrorBox.h"
#include "ui/ScreenCentering.h"
#include "ui/StatusImages.h"
#include "ui/ToolBarButton.h"
#include "workflow/GageAlternates.h"

#include <QAction>
#include <QMenu>
#include <QScreen>
#include <QStyle>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace morvale {

namespace {

QToolButton* addButton(QToolBar* bar, const char* name, const QString& caption, int picture)
{
    return addToolBarButton(bar, name, caption, picture, Qt::ToolButtonTextBesideIcon);
}

GridColumn column(const char* component, const char* field, const QString& caption)
{
    GridColumn c;
    c.componentName = QStringLiteral("cxGrid1DBTableView1") + QLatin1String(component);
    c.fieldName = QLatin1String(field);
    c.caption = caption;
    return c;
}

} // namespace

TGageChoice::TGageChoice(DataStore* store, UserPrompt& prompt, const AppConfig& config, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                          | Qt::WindowCloseButtonHint | Qt::WindowStaysOnTopHint),
      m_store(store), m_prompt(prompt), m_config(config)
{
    setObjectName(QLatin1String(FormName));
    setWindowTitle(GageAlternates::initialCaption());

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    buildToolBar();
    layout->addWidget(m_toolBar);
    buildGrid();
    layout->addWidget(m_grid, 1);
    buildPopupMenu();

    new ScreenCentering(this);

    // A start that stopped part-way binds only the datasets opened before the failure: the grid shows the
    // library when it is bound, and the gage commands, which need all three, exist only when they are.
    Dataset* library = m_store ? m_store->library() : nullptr;
    if (library && m_store->programs() && m_store->kitLines() && m_store->partProgramConnection()) {
        m_alternates = std::make_unique<GageAlternates>(*m_store->programs(), *m_store->kitLines(), *library,
                                                        *m_store->partProgramConnection(), m_prompt);
        m_alternates->setCaptionHandler([this](const QString& caption) { setCaption(caption); });
    }
    m_grid->setDataset(library);
    if (Dataset* kitLines = m_store ? m_store->kitLines() : nullptr) {
        connect(kitLines, &Dataset::currentRowChanged, this, &TGageChoice::markLinkedGage);
        connect(kitLines, &Dataset::rowsChanged, this, &TGageChoice::markLinkedGage);
        connect(kitLines, &Dataset::rowUpdated, this, &TGageChoice::markLinkedGage);
    }
    markLinkedGage();
    FormCreate();
    resize(firstSize());
}

QSize TGageChoice::firstSize() const
{
    const GridTreeView* view = m_grid->view();
    int columns = 0;
    for (const QString& component : m_grid->visibleComponentNames())
        columns += m_grid->columnWidth(component);
    const int width = columns + (m_grid->isRowIndicatorVisible() ? RowIndicator::IndicatorWidth : 0)
                      + 2 * view->frameWidth() + style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this) + 4;
    int widest = width;
    if (const QScreen* screen = this->screen())
        widest = screen->availableGeometry().width() - (frameGeometry().width() - geometry().width());
    return {std::clamp(width, kInitialClientSize.width(), std::max(kInitialClientSize.width(), widest)),
            kInitialClientSize.height()};
}

void TGageChoice::markLinkedGage()
{
    Dataset* kitLines = m_store ? m_store->kitLines() : nullptr;
    QVariant link;
    if (kitLines && kitLines->isActive() && !kitLines->isEmpty() && kitLines->hasField(QStringLiteral("T_LINK")))
        link = kitLines->asInteger(QStringLiteral("T_LINK"));
    m_grid->setRowMark(QStringLiteral("gage_id"), link, QLatin1String(kLinkedNote));
}

TGageChoice::~TGageChoice()
{
    m_grid->setDataset(nullptr);
}

void TGageChoice::buildToolBar()
{
    m_toolBar = new QToolBar(this);
    m_toolBar->setObjectName(QStringLiteral("AdvToolBar1"));
    m_toolBar->setMovable(false);
    m_toolBar->setFloatable(false);
    m_toolBar->setIconSize(QSize(20, 20));
    m_exitButton = addButton(m_toolBar, "AdvToolBarButton1", QStringLiteral("Exit"), StatusImages::ExitDoor);
    m_toolBar->addSeparator();
    m_substituteButton =
        addButton(m_toolBar, "AdvToolBarButton2", QStringLiteral("Substitute"), StatusImages::Substitute);
    m_exitButton->setToolTip(QStringLiteral("Close the Gage Alternates window"));
    m_substituteButton->setToolTip(QStringLiteral("Put the selected library gage on the current kit line"));
    connect(m_exitButton, &QToolButton::clicked, this, &TGageChoice::AdvToolBarButton1Click);
    connect(m_substituteButton, &QToolButton::clicked, this, &TGageChoice::AdvToolBarButton2Click);
    // After the buttons: the toolbar's layout sets its own minimum while items are added.
    m_toolBar->setFixedHeight(kToolBandHeight);
}

void TGageChoice::buildGrid()
{
    m_grid = new DataGrid(QStringLiteral("cxGrid1"), QStringLiteral("cxGrid1DBTableView1"), this);

    GridColumn in = column("CheckedOut", "CheckedOut", QStringLiteral("IN"));
    in.headerAlignment = Qt::AlignHCenter;
    in.alignmentHorz = AlignmentHorz::Center;
    in.statusItems = {
        {0, QStringLiteral("IN"), StatusImages::House},
        {1, QStringLiteral("OUT"), StatusImages::Cross},
        {15, QStringLiteral("Calibration"), StatusImages::Wrench},
        {18, QStringLiteral("PERMANENT"), StatusImages::PermanentGear},
        {10, QStringLiteral("Machine Incomplete"), StatusImages::MachineIncompletePin},
        {16, QStringLiteral("CRIB"), StatusImages::CribTray},
        {17, QStringLiteral("CRIB INCOMPLETE"), StatusImages::CribIncompleteTray},
    };
    m_grid->setColumns({
        in,
        column("Gage_ID", "gage_id", QStringLiteral("gage_id")),
        column("GageSN", "GageSN", QStringLiteral("GageSN")),
        column("Suffix", "Suffix", QStringLiteral("Suffix")),
        column("GageDescription", "GageDescription", QStringLiteral("Description")),
        column("GageLocation", "GageLocation", QStringLiteral("Location")),
        column("PictureLink", "PictureLink", QStringLiteral("PictureLink")),
        column("Active", "Active", QStringLiteral("Active")),
        column("CheckedOutKit", "CheckedOutKit", QStringLiteral("Kit#")),
        column("Machine", "Machine", QStringLiteral("Machine")),
    });
    m_grid->setRowIndicatorVisible(true);
    m_grid->setGroupingAllowed(false);
    m_grid->setGroupByBoxVisible(false);
}

void TGageChoice::buildPopupMenu()
{
    m_popupMenu = new QMenu(this);
    m_popupMenu->setObjectName(QStringLiteral("TePopupMenu1"));
    const struct
    {
        const char* caption;
        void (TGageChoice::*handler)();
    } items[] = {
        {"Jump to Kit", &TGageChoice::CustomItem1Click}, {"Check-In", &TGageChoice::CustomItem2Click},
        {"Check-Out", &TGageChoice::CustomItem3Click},   {"Picture", &TGageChoice::CustomItem4Click},
        {"Refresh", &TGageChoice::CustomItem5Click},
    };
    for (int i = 0; i < 5; ++i) {
        QAction* action = m_popupMenu->addAction(QLatin1String(items[i].caption));
        action->setObjectName(QStringLiteral("CustomItem%1").arg(i + 1));
        connect(action, &QAction::triggered, this, items[i].handler);
        m_items[i] = action;
    }
    connect(m_grid, &DataGrid::rowContextMenuRequested, this,
            [this](const QPoint& globalPos) { m_popupMenu->popup(globalPos); });
}

void TGageChoice::FormCreate()
{
    // The layout of the default-layout copy that comes with the program, not the user's file: the window
    // starts the same each run.
    const IniFile defaults(ProgramFiles::ofRunningProgram().defaultLayoutFile());
    restoreLayout(defaults);

    if (Dataset* library = m_store ? m_store->library() : nullptr) {
        ErrorBox::runGuarded(this, [library] { library->open(); });
        // A library that cannot be read at the start (the main window's start stopped there too) leaves the
        // window without commands for the run, as the main window's data commands are.
        if (!library->isActive())
            m_alternates.reset();
    }

    if (m_config.ReadOnly) {
        m_substituteButton->setEnabled(false);
        for (int i = 0; i < 3; ++i)
            m_items[i]->setEnabled(false);
    }
}

QAction* TGageChoice::popupItem(int number) const
{
    return number >= 1 && number <= 5 ? m_items[number - 1] : nullptr;
}

void TGageChoice::storeLayout(IniFile& file) const
{
    GridLayoutStore::store(*m_grid, file, QLatin1String(FormName));
}

bool TGageChoice::restoreLayout(const IniFile& file)
{
    return GridLayoutStore::restore(*m_grid, file, QLatin1String(FormName));
}

void TGageChoice::showAlternates()
{
    show();
    raise();
    activateWindow();
}

void TGageChoice::setCaption(const QString& caption)
{
    setWindowTitle(caption);
}

void TGageChoice::run(const std::function<void(GageAlternates&)>& command)
{
    if (!m_alternates)
        return;
    emit answered(QString());
    if (ErrorBox::runGuarded(this, [&] { command(*m_alternates); }) && !m_alternates->lastSummary().isEmpty())
        emit answered(m_alternates->lastSummary());
}

void TGageChoice::AdvToolBarButton1Click()
{
    hide();
}

void TGageChoice::AdvToolBarButton2Click()
{
    run([](GageAlternates& alternates) { alternates.substitute(); });
}

void TGageChoice::CustomItem1Click()
{
    run([](GageAlternates& alternates) { alternates.jumpToKit(); });
}

void TGageChoice::CustomItem2Click()
{
    run([](GageAlternates& alternates) { alternates.checkInGage(); });
}

void TGageChoice::CustomItem3Click()
{
    run([](GageAlternates& alternates) { alternates.checkOutGage(); });
}

void TGageChoice::CustomItem4Click()
{
    Dataset* library = m_store ? m_store->library() : nullptr;
    if (!library)
        return;
    emit answered(QString());
    ErrorBox::runGuarded(this, [this, library] { emit answered(showPictureOfCurrentRow(*library, m_config)); });
}

void TGageChoice::CustomItem5Click()
{
    run([](GageAlternates& alternates) { alternates.refresh(); });
}

} // namespace morvale
