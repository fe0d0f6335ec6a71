/*
 * Builds the report designer's menu bar and tool bar and keeps their actions in step with the
 * designer. The constructor builds the File, Edit, Insert, Arrange and View menus first, because
 * buildToolBar reuses actions they keep in members (save, delete, insert, grid, preview, script);
 * then it adds the band and dataset menus, enabled by the program's report settings. action()
 * parents each action to the designer and registers it there so its shortcut works. update()
 * enables the editing and arranging actions from the selection and clipboard and mirrors the grid
 * settings; showZoom() mirrors the view's zoom into the zoom combo.
 */
#include "reports/DesignerActions.h"

#include "reports/DesignerBandMenu.h"
#include "reports/DesignerClipboard.h"
#include "reports/DesignerDatasetMenus.h"
#include "reports/DesignerView.h"
#include "reports/ReportDesigner.h"
#include "reports/ReportSettings.h"

#include <QAction>
#include <QClipboard>
#include <QComboBox>
#include <QGuiApplication>
#include <QMenu>
#include <QMenuBar>
#include <QToolBar>
#include <QUndoStack>

namespace morvale {

namespace {

// Item data of the two fit entries in the zoom combo; the combo's handler and showZoom find these
// entries by these values.
constexpr int kPageWidth = -1;
constexpr int kWholePage = -2;

QString millimetres(double size)
{
    // QString::number drops trailing zeros, so 2.5 gives "2.5 mm" and 5.0 gives "5 mm".
    return QObject::tr("%1 mm").arg(QString::number(size));
}

} // namespace

DesignerActions::DesignerActions(ReportDesigner& designer, DesignerView& view)
    : QObject(&designer),
      m_designer(designer),
      m_view(view),
      m_menuBar(new QMenuBar(&designer)),
      m_toolBar(new QToolBar(&designer))
{
    m_menuBar->setObjectName(QStringLiteral("DesignerMenuBar"));
    m_toolBar->setObjectName(QStringLiteral("DesignerToolBar"));
    buildFileMenu();
    buildEditMenu();
    buildInsertMenu();
    buildArrangeMenu();
    buildViewMenu();

    const ReportSettings& settings = ReportSettings::program();
    auto* bands = new DesignerBandMenu(m_designer);
    // The band menu rebuilds its entries each time it opens, so they reflect the report at that
    // moment.
    connect(bands, &QMenu::aboutToShow, bands, &DesignerBandMenu::update);
    // Menus the settings forbid stay on the bar but disabled; the Query menu needs both dataset
    // and SQL editing allowed.
    m_menuBar->addMenu(bands)->setEnabled(settings.allowBlockEdit);
    DesignerDatasetMenus* datasets = m_designer.datasetMenus();
    m_menuBar->addMenu(datasets->tableMenu())->setEnabled(settings.allowDatasetEdit);
    m_menuBar->addMenu(datasets->queryMenu())->setEnabled(settings.allowDatasetEdit && settings.allowSqlEdit);

    buildToolBar();
    connect(&m_view, &DesignerView::zoomChanged, this, &DesignerActions::showZoom);
    // Paste depends on the clipboard, so update() also runs whenever its content changes, not only
    // on selection changes.
    connect(QGuiApplication::clipboard(), &QClipboard::dataChanged, this, &DesignerActions::update);
}

QAction* DesignerActions::action(const QString& name, const QString& text, const QKeySequence& key)
{
    auto* created = new QAction(text, &m_designer);
    created->setObjectName(name);
    created->setShortcut(key);
    // The designer's keys work wherever the focus is in it; text boxes keep their own (copy, paste, undo).
    created->setShortcutContext(Qt::WindowShortcut);
    // Registering the action with the designer gives the window shortcut a widget to act in,
    // whichever menu or bar shows it.
    m_designer.addAction(created);
    return created;
}

void DesignerActions::buildFileMenu()
{
    QMenu* menu = m_menuBar->addMenu(tr("&File"));
    menu->setObjectName(QStringLiteral("FileMenu"));
    QAction* create = action(QStringLiteral("NewAction"), tr("&New"), QKeySequence::New);
    connect(create, &QAction::triggered, &m_designer, [this] { m_designer.newReport(); });
    QAction* open = action(QStringLiteral("OpenAction"), tr("&Open..."), QKeySequence::Open);
    connect(open, &QAction::triggered, &m_designer, [this] { m_designer.askOpen(); });
    // Save, Preview and Script are kept in members because the tool bar shows them too.
    m_save = action(QStringLiteral("SaveAction"), tr("&Save"), QKeySequence::Save);
    connect(m_save, &QAction::triggered, &m_designer, [this] { m_designer.save(); });
    QAction* saveAs = action(QStringLiteral("SaveAsAction"), tr("Save &As..."), QKeySequence::SaveAs);
    connect(saveAs, &QAction::triggered, &m_designer, [this] { m_designer.askSaveAs(); });
    m_preview = action(QStringLiteral("PreviewAction"), tr("Pre&view"), QKeySequence(Qt::CTRL | Qt::Key_P));
    m_preview->setToolTip(tr("Runs the report as it stands in the designer, without saving it"));
    connect(m_preview, &QAction::triggered, &m_designer, [this] { m_designer.preview(); });
    m_script = action(QStringLiteral("ReportScriptAction"), tr("Report S&cript..."));
    // Program settings can forbid script editing; the action then stays in the menu, disabled.
    m_script->setEnabled(ReportSettings::program().allowScriptEdit);
    connect(m_script, &QAction::triggered, &m_designer, [this] { m_designer.editReportScript(); });
    QAction* close = action(QStringLiteral("CloseAction"), tr("&Close"));
    connect(close, &QAction::triggered, &m_designer, &ReportDesigner::reject);
    menu->addActions({create, open, m_save, saveAs});
    menu->addSeparator();
    menu->addActions({m_preview, m_script});
    menu->addSeparator();
    menu->addAction(close);
}

void DesignerActions::buildEditMenu()
{
    QMenu* menu = m_menuBar->addMenu(tr("&Edit"));
    menu->setObjectName(QStringLiteral("EditMenu"));
    QUndoStack* undo = m_designer.undoStack();
    // QUndoStack's own actions follow the stack, adding the text of the next step to their caption
    // and enabling themselves; only names and shortcuts are set here.
    m_undo = undo->createUndoAction(&m_designer, tr("Undo"));
    m_undo->setObjectName(QStringLiteral("UndoAction"));
    m_undo->setShortcut(QKeySequence::Undo);
    m_redo = undo->createRedoAction(&m_designer, tr("Redo"));
    m_redo->setObjectName(QStringLiteral("RedoAction"));
    m_redo->setShortcut(QKeySequence::Redo);
    // Added to the designer like the other actions so their shortcuts reach it.
    m_designer.addAction(m_undo);
    m_designer.addAction(m_redo);
    m_cut = action(QStringLiteral("CutAction"), tr("Cu&t"), QKeySequence::Cut);
    connect(m_cut, &QAction::triggered, &m_designer, [this] { m_designer.cutSelected(); });
    m_copy = action(QStringLiteral("CopyAction"), tr("&Copy"), QKeySequence::Copy);
    connect(m_copy, &QAction::triggered, &m_designer, [this] { m_designer.copySelected(); });
    m_paste = action(QStringLiteral("PasteAction"), tr("&Paste"), QKeySequence::Paste);
    connect(m_paste, &QAction::triggered, &m_designer, [this] { m_designer.paste(); });
    m_duplicate = action(QStringLiteral("DuplicateAction"), tr("D&uplicate"), QKeySequence(Qt::CTRL | Qt::Key_D));
    connect(m_duplicate, &QAction::triggered, &m_designer, [this] { m_designer.duplicateSelected(); });
    m_delete = action(QStringLiteral("DeleteAction"), tr("&Delete"), QKeySequence::Delete);
    connect(m_delete, &QAction::triggered, &m_designer, [this] { m_designer.deleteSelected(); });
    QAction* all = action(QStringLiteral("SelectAllAction"), tr("Select &All"), QKeySequence::SelectAll);
    connect(all, &QAction::triggered, &m_designer, [this] { m_designer.selectAll(); });
    menu->addActions({m_undo, m_redo});
    menu->addSeparator();
    menu->addActions({m_cut, m_copy, m_paste, m_duplicate, m_delete});
    menu->addSeparator();
    menu->addAction(all);
}

void DesignerActions::buildInsertMenu()
{
    QMenu* menu = m_menuBar->addMenu(tr("&Insert"));
    menu->setObjectName(QStringLiteral("InsertMenu"));
    // Pairs each element kind with its visible caption; the object name comes from elementKindName
    // instead.
    const QList<QPair<ReportElement::Kind, QString>> kinds{
        {ReportElement::Kind::Text, tr("Text")},         {ReportElement::Kind::Field, tr("Field")},
        {ReportElement::Kind::Expression, tr("Expression")}, {ReportElement::Kind::System, tr("System")},
        {ReportElement::Kind::HorizontalLine, tr("Line")}, {ReportElement::Kind::VerticalLine, tr("Vertical Line")},
        {ReportElement::Kind::Box, tr("Box")},           {ReportElement::Kind::Picture, tr("Picture")},
        {ReportElement::Kind::Barcode, tr("Barcode")}};
    for (const auto& [kind, text] : kinds) {
        QString name = elementKindName(kind);
        // Capitalises the kind name's first letter to form the object name, e.g. a kind named
        // "box" gives "AddBoxAction".
        name[0] = name[0].toUpper();
        QAction* add = action(QStringLiteral("Add%1Action").arg(name), text);
        add->setToolTip(tr("Adds a %1 to the selected band").arg(text.toLower()));
        // kind is captured by value, so each action adds its own kind to the designer.
        connect(add, &QAction::triggered, &m_designer, [this, kind] { m_designer.addElement(kind); });
        menu->addAction(add);
        // m_insert is reused as the tool bar's insert buttons.
        m_insert.append(add);
    }
}

void DesignerActions::buildArrangeMenu()
{
    QMenu* menu = m_menuBar->addMenu(tr("&Arrange"));
    menu->setObjectName(QStringLiteral("ArrangeMenu"));
    for (DesignerArrange::How how : DesignerArrange::all()) {
        // Separators before these two split the menu into groups, in the order
        // DesignerArrange::all() gives.
        if (how == DesignerArrange::How::SameWidth || how == DesignerArrange::How::DistributeAcross)
            menu->addSeparator();
        QAction* arrange = action(DesignerArrange::objectName(how), DesignerArrange::caption(how));
        connect(arrange, &QAction::triggered, &m_designer, [this, how] { m_designer.arrangeSelected(how); });
        menu->addAction(arrange);
        // Kept with its How so update() can enable it against that arrangement's minimum
        // selection.
        m_arrange.append({how, arrange});
    }
}

void DesignerActions::buildViewMenu()
{
    QMenu* menu = m_menuBar->addMenu(tr("&View"));
    menu->setObjectName(QStringLiteral("ViewMenu"));
    QAction* in = action(QStringLiteral("ZoomInAction"), tr("Zoom &In"), QKeySequence::ZoomIn);
    connect(in, &QAction::triggered, &m_view, &DesignerView::zoomIn);
    QAction* out = action(QStringLiteral("ZoomOutAction"), tr("Zoom &Out"), QKeySequence::ZoomOut);
    connect(out, &QAction::triggered, &m_view, &DesignerView::zoomOut);
    QAction* real = action(QStringLiteral("ZoomRealAction"), tr("&Real Size"), QKeySequence(Qt::CTRL | Qt::Key_0));
    // Real size is zoom 100, and it is not one of the view's fit modes.
    connect(real, &QAction::triggered, &m_view, [this] { m_view.setZoom(100); });
    QAction* width = action(QStringLiteral("FitWidthAction"), tr("Page &Width"));
    connect(width, &QAction::triggered, &m_view, &DesignerView::fitWidth);
    QAction* page = action(QStringLiteral("FitPageAction"), tr("&Whole Page"));
    connect(page, &QAction::triggered, &m_view, &DesignerView::fitPage);
    menu->addActions({in, out, real, width, page});
    menu->addSeparator();
    m_gridOn = action(QStringLiteral("GridAction"), tr("&Grid"), QKeySequence(Qt::CTRL | Qt::Key_G));
    m_gridOn->setCheckable(true);
    m_gridOn->setToolTip(tr("Shows the grid and snaps elements to it"));
    // Copies the grid, changes only on and writes it back, so the size is kept; update() sets the
    // check with signals blocked, so this does not run again.
    connect(m_gridOn, &QAction::toggled, &m_designer, [this](bool on) {
        DesignerGrid grid = m_designer.grid();
        grid.on = on;
        m_designer.setGrid(grid);
    });
    menu->addAction(m_gridOn);
    QMenu* sizes = menu->addMenu(tr("Grid &Size"));
    for (double size : DesignerGrid::sizes()) {
        QAction* choice = sizes->addAction(millimetres(size));
        // The size times ten avoids a dot in the object name, e.g. 2.5 mm gives "GridSize_25".
        choice->setObjectName(QStringLiteral("GridSize_%1").arg(QString::number(size * 10)));
        choice->setCheckable(true);
        // Uses triggered, not toggled; update() then checks the one item that matches the grid
        // size.
        connect(choice, &QAction::triggered, &m_designer, [this, size] {
            DesignerGrid grid = m_designer.grid();
            grid.size = size;
            m_designer.setGrid(grid);
        });
        m_gridSizes.append(choice);
    }
}

void DesignerActions::buildToolBar()
{
    m_toolBar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    m_toolBar->addAction(m_save);
    // On the tool bar Undo and Redo keep their short names (so the bar does not shift); the step they undo
    // or redo is in their tip, as in the Edit menu.
    QUndoStack* stack = m_designer.undoStack();
    QAction* undo = m_toolBar->addAction(tr("Undo"), stack, &QUndoStack::undo);
    QAction* redo = m_toolBar->addAction(tr("Redo"), stack, &QUndoStack::redo);
    // Disabled at first because canUndoChanged and canRedoChanged fire only when the state
    // changes.
    undo->setEnabled(false);
    redo->setEnabled(false);
    connect(stack, &QUndoStack::canUndoChanged, undo, &QAction::setEnabled);
    connect(stack, &QUndoStack::canRedoChanged, redo, &QAction::setEnabled);
    // The tip takes the stack's text of the next step, e.g. "Undo Move".
    connect(stack, &QUndoStack::undoTextChanged, undo, [undo](const QString& text) { undo->setToolTip(tr("Undo %1").arg(text)); });
    connect(stack, &QUndoStack::redoTextChanged, redo, [redo](const QString& text) { redo->setToolTip(tr("Redo %1").arg(text)); });
    m_toolBar->addSeparator();
    m_toolBar->addActions(m_insert);
    m_toolBar->addSeparator();
    m_toolBar->addAction(m_delete);
    m_toolBar->addSeparator();
    m_toolBar->addAction(m_gridOn);
    m_gridSizeBox = new QComboBox(m_toolBar);
    m_gridSizeBox->setObjectName(QStringLiteral("GridSizeCombo"));
    m_gridSizeBox->setToolTip(tr("Grid size, also the step of the arrow keys (Shift: 0.1 mm)"));
    for (double size : DesignerGrid::sizes())
        m_gridSizeBox->addItem(millimetres(size), size);
    // activated fires only on a user choice, so update() setting the index does not write the grid
    // back.
    connect(m_gridSizeBox, &QComboBox::activated, this, [this](int index) {
        DesignerGrid grid = m_designer.grid();
        grid.size = m_gridSizeBox->itemData(index).toDouble();
        m_designer.setGrid(grid);
    });
    m_toolBar->addWidget(m_gridSizeBox);
    m_toolBar->addSeparator();
    m_zoomBox = new QComboBox(m_toolBar);
    m_zoomBox->setObjectName(QStringLiteral("ZoomCombo"));
    // Editable so a percent can be typed; NoInsert keeps typed values out of the list.
    m_zoomBox->setEditable(true);
    m_zoomBox->setInsertPolicy(QComboBox::NoInsert);
    m_zoomBox->addItem(tr("Page Width"), kPageWidth);
    m_zoomBox->addItem(tr("Whole Page"), kWholePage);
    for (int step : DesignerView::zoomSteps())
        m_zoomBox->addItem(QStringLiteral("%1%").arg(step), step);
    m_zoomBox->setMinimumContentsLength(10);
    connect(m_zoomBox, &QComboBox::textActivated, this, [this](const QString& text) {
        // Typed text that matches no item gives data 0 and goes to the percent parsing: "150 %"
        // becomes 150, while unparsable text or a value of 0 or less is ignored.
        const int index = m_zoomBox->findText(text);
        const int data = index >= 0 ? m_zoomBox->itemData(index).toInt() : 0;
        if (data == kPageWidth) {
            m_view.fitWidth();
        } else if (data == kWholePage) {
            m_view.fitPage();
        } else {
            bool ok = false;
            // remove() changes its string, hence the copy of the const text.
            const double percent = QString(text).remove(QLatin1Char('%')).trimmed().toDouble(&ok);
            if (ok && percent > 0)
                m_view.setZoom(percent);
        }
        // Resets the combo to the view's real state, which also replaces text that was not
        // accepted.
        showZoom();
    });
    m_toolBar->addWidget(m_zoomBox);
    m_toolBar->addSeparator();
    m_toolBar->addActions({m_preview, m_script});
    // Shows the starting zoom once the combo is filled.
    showZoom();
}

void DesignerActions::showZoom()
{
    // Guards calls made before buildToolBar has created the combo.
    if (m_zoomBox == nullptr)
        return;
    // Blocks the combo's signals while it is set from the view, so nothing is sent back to the
    // view.
    const QSignalBlocker quiet(m_zoomBox);
    if (m_view.fit() == DesignerView::Fit::Width)
        m_zoomBox->setCurrentIndex(m_zoomBox->findData(kPageWidth));
    else if (m_view.fit() == DesignerView::Fit::Page)
        m_zoomBox->setCurrentIndex(m_zoomBox->findData(kWholePage));
    else
        m_zoomBox->setEditText(QStringLiteral("%1%").arg(qRound(m_view.zoom())));
}

void DesignerActions::setPreviewEnabled(bool on)
{
    m_preview->setEnabled(on);
}

void DesignerActions::update()
{
    const int selected = int(m_designer.selectedElements().size());
    for (QAction* a : {m_cut, m_copy, m_duplicate, m_delete})
        a->setEnabled(selected > 0);
    m_paste->setEnabled(DesignerClipboard::hasElements());
    for (const auto& [how, a] : std::as_const(m_arrange))
        a->setEnabled(selected >= DesignerArrange::minimumCount(how));
    const DesignerGrid& grid = m_designer.grid();
    {
        // Blocks toggled so mirroring the grid does not call setGrid again.
        const QSignalBlocker quiet(m_gridOn);
        m_gridOn->setChecked(grid.on);
    }
    const QList<double> sizes = DesignerGrid::sizes();
    for (qsizetype i = 0; i < sizes.size(); ++i)
        m_gridSizes[i]->setChecked(qFuzzyCompare(sizes[i], grid.size));
    // A grid size that is not offered leaves the combo on its previous entry.
    const int index = m_gridSizeBox->findData(grid.size);
    if (index >= 0)
        m_gridSizeBox->setCurrentIndex(index);
}

} // namespace morvale
