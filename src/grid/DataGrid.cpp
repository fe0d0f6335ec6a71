#include "grid/DataGrid.h"

#include "data/Dataset.h"
#include "grid/DatasetModel.h"
#include "grid/GridFilterStrip.h"
#include "grid/GridHeaderView.h"
#include "grid/GridItemDelegate.h"
#include "grid/GridTreeView.h"
#include "grid/GridViewModel.h"
#include "grid/GroupByBox.h"
#include "grid/RowIndicator.h"
#include "ui/ErrorBox.h"

#include <QHBoxLayout>
#include <QMenu>
#include <QScrollBar>
#include <QShortcut>
#include <QVBoxLayout>

#include <algorithm>

namespace morvale {

namespace {
const GridColumn& noColumn()
{
    static const GridColumn empty;
    return empty;
}
} // namespace

DataGrid::DataGrid(const QString& gridName, const QString& viewName, QWidget* parent)
    : QWidget(parent)
{
    setObjectName(gridName);
    m_model = new DatasetModel(this);
    m_viewModel = new GridViewModel(this);
    m_viewModel->setSourceModel(m_model);

    m_groupByBox = new GroupByBox(this);
    m_groupByBox->setObjectName(viewName + QStringLiteral("GroupByBox"));
    m_groupByBox->hide();

    m_view = new GridTreeView(this);
    m_view->setObjectName(viewName);
    m_header = new GridHeaderView(m_view);
    m_header->setObjectName(viewName + QStringLiteral("Header"));
    m_view->setHeader(m_header);
    m_header->applyGridSettings();
    m_view->setItemDelegate(new GridItemDelegate(m_view));
    m_view->setModel(m_viewModel);

    m_rowIndicator = new RowIndicator(m_view, this);
    m_rowIndicator->setObjectName(viewName + QStringLiteral("RowIndicator"));
    m_rowIndicator->hide();

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_groupByBox);
    auto* rows = new QHBoxLayout;
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(0);
    rows->addWidget(m_rowIndicator);
    rows->addWidget(m_view, 1);
    layout->addLayout(rows, 1);
    m_filterStrip = new GridFilterStrip(viewName + QStringLiteral("FilterStrip"), this);
    m_filterStrip->hide();
    layout->addWidget(m_filterStrip);
    m_filter = new GridFilter(m_model, m_header, this);

    connect(m_view->selectionModel(), &QItemSelectionModel::currentChanged, this, [this](const QModelIndex& current) {
        onViewCurrentChanged(current);
        updateGroupRowCurrent();
    });
    connect(m_viewModel, &QAbstractItemModel::modelReset, this, [this] {
        syncCurrentFromDataset();
        updateGroupRowCurrent();
    });
    connect(m_viewModel, &QAbstractItemModel::layoutChanged, this, [this] {
        if (m_view->currentIndex().isValid())
            m_view->scrollTo(m_view->currentIndex());
        updateGroupRowCurrent();
    });

    connect(m_header, &GridHeaderView::sortClicked, this, &DataGrid::onSortClicked);
    connect(m_header, &GridHeaderView::filterTextEdited, m_filter, &GridFilter::entryEdited);
    connect(m_header, &GridHeaderView::filterTextCommitted, this, [this] { applyFilterNow(); });
    connect(m_filter, &GridFilter::stateChanged, this, &DataGrid::updateHeaderStates);
    connect(m_filter, &GridFilter::conditionChanged, this, [this](const QString& condition) {
        // A new condition rebuilds the rows from the whole list: a search noted before is over.
        m_filterNote.clear();
        updateFilterStrip();
        emit filterConditionChanged(condition);
    });
    connect(m_filterStrip, &GridFilterStrip::buttonClicked, this, &DataGrid::onStripButtonClicked);
    connect(m_header, &GridHeaderView::dropDownClicked, this, &DataGrid::onDropDownClicked);
    connect(m_header, &GridHeaderView::columnDragMoved, this, &DataGrid::onColumnDragMoved);
    connect(m_header, &GridHeaderView::columnDropped, this, &DataGrid::onColumnDropped);
    connect(m_header, &GridHeaderView::columnDragCancelled, this, [this] { m_groupByBox->setDropHighlight(false); });
    connect(m_header, &QHeaderView::sectionResized, this, [this](int logicalIndex, int, int size) {
        if (size > 0 && logicalIndex < m_states.size() && !m_header->isSectionHidden(logicalIndex))
            m_states[logicalIndex].width = size;
    });
    m_header->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(m_header, &QWidget::customContextMenuRequested, this, &DataGrid::onHeaderContextMenu);
    m_view->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(m_view, &QWidget::customContextMenuRequested, this, &DataGrid::onRowContextMenu);
    // The keyboard opens the row popup with the Menu key (the platform sends it as a context menu) and
    // with Shift+F10, at the current row.
    new QShortcut(QKeySequence(Qt::SHIFT | Qt::Key_F10), m_view, this, [this] {
        const QModelIndex current = m_view->currentIndex();
        onRowContextMenu(current.isValid() ? m_view->visualRect(current).center() : QPoint(0, 0));
    }, Qt::WidgetShortcut);
    connect(m_view->horizontalScrollBar(), &QScrollBar::valueChanged, m_header, &GridHeaderView::positionEditors);

    connect(m_groupByBox, &GroupByBox::ungroupRequested, this,
            [this](const QString& component) { setGroupIndex(component, -1); });
    connect(m_groupByBox, &GroupByBox::orderToggleRequested, this, [this](const QString& component) {
        setSortOrder(component, sortOrder(component) == SortOrder::Descending ? SortOrder::Ascending
                                                                              : SortOrder::Descending);
    });
}

DataGrid::~DataGrid() = default;

QString DataGrid::viewName() const
{
    return m_view->objectName();
}

void DataGrid::setColumns(const QVector<GridColumn>& columns)
{
    m_sortColumns.clear();
    m_groupColumns.clear();
    m_viewModel->setKeys({}, {});
    m_model->setColumns(columns);
    m_states = QVector<ColumnState>(columns.size());
    for (int i = 0; i < columns.size(); ++i) {
        m_states[i].width = defaultWidth(columns.at(i));
        m_header->showSection(i);
        const int visual = m_header->visualIndex(i);
        if (visual != i)
            m_header->moveSection(visual, i);
        m_header->resizeSection(i, m_states.at(i).width);
    }
    m_filter->resetColumns(static_cast<int>(columns.size()));
    updateFilterStrip();
    applyKeys();
}

int DataGrid::columnCount() const
{
    return static_cast<int>(m_model->columns().size());
}

const GridColumn& DataGrid::column(int logicalIndex) const
{
    return logicalIndex >= 0 && logicalIndex < columnCount() ? m_model->column(logicalIndex) : noColumn();
}

int DataGrid::columnOf(const QString& componentName) const
{
    return m_model->columnOf(componentName);
}

QStringList DataGrid::componentNames() const
{
    QStringList names;
    for (const GridColumn& c : m_model->columns())
        names << c.componentName;
    return names;
}

QStringList DataGrid::visibleComponentNames() const
{
    QStringList names;
    for (int visual = 0; visual < m_header->count(); ++visual) {
        const int logicalIndex = m_header->logicalIndex(visual);
        if (!m_header->isSectionHidden(logicalIndex))
            names << column(logicalIndex).componentName;
    }
    return names;
}

void DataGrid::addUnboundColumn(const QString& componentName)
{
    if (componentName.isEmpty() || columnOf(componentName) >= 0)
        return;
    GridColumn c;
    c.componentName = componentName;
    m_model->appendColumn(c);
    ColumnState state;
    state.width = defaultWidth(c);
    m_states.append(state);
    m_filter->appendColumn();
    m_header->resizeSection(columnCount() - 1, state.width);
    updateHeaderStates();
}

void DataGrid::setDataset(Dataset* dataset)
{
    if (m_dataset)
        disconnect(m_dataset, nullptr, this, nullptr);
    m_dataset = dataset;
    m_model->setDataset(dataset);
    if (m_dataset)
        connect(m_dataset, &Dataset::currentRowChanged, this, &DataGrid::onDatasetRowChanged);
    syncCurrentFromDataset();
}

Dataset* DataGrid::dataset() const
{
    return m_dataset;
}

void DataGrid::setSortByDisplayText(bool on)
{
    m_viewModel->setCompareDisplayText(on);
}

bool DataGrid::sortByDisplayText() const
{
    return m_viewModel->compareDisplayText();
}

void DataGrid::setGroupingAllowed(bool on)
{
    m_groupingAllowed = on;
}

void DataGrid::setRowIndicatorVisible(bool visible)
{
    m_rowIndicator->setVisible(visible);
}

bool DataGrid::isRowIndicatorVisible() const
{
    return !m_rowIndicator->isHidden();
}

void DataGrid::setRowMark(const QString& fieldName, const QVariant& value, const QString& note)
{
    m_model->setRowMark(fieldName, value, note);
}

int DataGrid::requireColumn(const QString& componentName) const
{
    return m_model->columnOf(componentName);
}

int DataGrid::defaultWidth(const GridColumn& c) const
{
    if (c.width > 0)
        return c.width;
    const int text = m_header->fontMetrics().horizontalAdvance(c.caption) + 24 + (c.hasFilterDropDown ? 14 : 0);
    return qMax(64, text);
}

bool DataGrid::isColumnVisible(const QString& componentName) const
{
    const int l = requireColumn(componentName);
    return l >= 0 && !m_header->isSectionHidden(l);
}

void DataGrid::setColumnVisible(const QString& componentName, bool visible)
{
    const int l = requireColumn(componentName);
    if (l < 0 || visible == !m_header->isSectionHidden(l))
        return;
    if (visible) {
        m_header->showSection(l);
        m_header->resizeSection(l, m_states.at(l).width);
    } else {
        m_header->hideSection(l);
    }
    m_header->positionEditors();
}

int DataGrid::columnWidth(const QString& componentName) const
{
    const int l = requireColumn(componentName);
    return l >= 0 ? m_states.at(l).width : 0;
}

void DataGrid::setColumnWidth(const QString& componentName, int width)
{
    const int l = requireColumn(componentName);
    if (l < 0 || width <= 0)
        return;
    m_states[l].width = width;
    if (!m_header->isSectionHidden(l))
        m_header->resizeSection(l, width);
}

int DataGrid::columnIndex(const QString& componentName) const
{
    const int l = requireColumn(componentName);
    return l >= 0 ? m_header->visualIndex(l) : -1;
}

void DataGrid::setColumnIndex(const QString& componentName, int index)
{
    const int l = requireColumn(componentName);
    if (l < 0)
        return;
    const int to = std::clamp(index, 0, columnCount() - 1);
    const int from = m_header->visualIndex(l);
    if (from != to)
        m_header->moveSection(from, to);
}

AlignmentHorz DataGrid::alignmentHorz(const QString& componentName) const
{
    return column(requireColumn(componentName)).alignmentHorz;
}

void DataGrid::setAlignmentHorz(const QString& componentName, AlignmentHorz alignment)
{
    const int l = requireColumn(componentName);
    if (l < 0)
        return;
    m_model->setColumnAlignment(l, alignment);
    m_view->viewport()->update();
}

SortOrder DataGrid::sortOrder(const QString& componentName) const
{
    const int l = requireColumn(componentName);
    return l >= 0 ? m_states.at(l).sortOrder : SortOrder::None;
}

int DataGrid::sortIndex(const QString& componentName) const
{
    const int l = requireColumn(componentName);
    return l >= 0 ? static_cast<int>(m_sortColumns.indexOf(l)) : -1;
}

void DataGrid::setSortOrder(const QString& componentName, SortOrder order)
{
    const int l = requireColumn(componentName);
    if (l < 0)
        return;
    m_states[l].sortOrder = order;
    if (order == SortOrder::None)
        m_sortColumns.removeAll(l);
    else if (!m_sortColumns.contains(l))
        m_sortColumns.append(l);
    applyKeys();
}

void DataGrid::setSortIndex(const QString& componentName, int index)
{
    const int l = requireColumn(componentName);
    if (l < 0 || !m_sortColumns.contains(l))
        return;
    m_sortColumns.removeAll(l);
    m_sortColumns.insert(std::clamp(index, 0, static_cast<int>(m_sortColumns.size())), l);
    applyKeys();
}

void DataGrid::sortBy(const QString& componentName, SortOrder order)
{
    const int l = requireColumn(componentName);
    if (l < 0)
        return;
    beginLayoutUpdate();
    const QVector<int> sorted = m_sortColumns;
    for (int c : sorted) {
        if (c != l && !m_groupColumns.contains(c)) {
            m_states[c].sortOrder = SortOrder::None;
            m_sortColumns.removeAll(c);
        }
    }
    setSortOrder(componentName, order);
    endLayoutUpdate();
}

void DataGrid::clearSorting()
{
    for (int c : std::as_const(m_sortColumns))
        m_states[c].sortOrder = SortOrder::None;
    m_sortColumns.clear();
    applyKeys();
}

QStringList DataGrid::sortedColumns() const
{
    QStringList names;
    for (int c : m_sortColumns)
        names << column(c).componentName;
    return names;
}

int DataGrid::groupIndex(const QString& componentName) const
{
    const int l = requireColumn(componentName);
    return l >= 0 ? static_cast<int>(m_groupColumns.indexOf(l)) : -1;
}

void DataGrid::setGroupIndex(const QString& componentName, int index)
{
    const int l = requireColumn(componentName);
    if (l < 0)
        return;
    if (index < 0) {
        if (!m_groupColumns.removeAll(l))
            return;
    } else {
        if (!m_groupColumns.contains(l))
            m_states[l].wasVisibleBeforeGrouping = !m_header->isSectionHidden(l);
        m_groupColumns.removeAll(l);
        m_groupColumns.insert(std::clamp(index, 0, static_cast<int>(m_groupColumns.size())), l);
    }
    applyKeys();
}

QStringList DataGrid::groupedColumns() const
{
    QStringList names;
    for (int c : m_groupColumns)
        names << column(c).componentName;
    return names;
}

bool DataGrid::wasVisibleBeforeGrouping(const QString& componentName) const
{
    const int l = requireColumn(componentName);
    return l >= 0 ? m_states.at(l).wasVisibleBeforeGrouping : true;
}

void DataGrid::setWasVisibleBeforeGrouping(const QString& componentName, bool visible)
{
    const int l = requireColumn(componentName);
    if (l >= 0)
        m_states[l].wasVisibleBeforeGrouping = visible;
}

void DataGrid::ungroupAll()
{
    beginLayoutUpdate();
    while (!m_groupColumns.isEmpty())
        setGroupIndex(column(m_groupColumns.first()).componentName, -1);
    endLayoutUpdate();
}

void DataGrid::setGroupByBoxVisible(bool visible)
{
    if (visible == isGroupByBoxVisible())
        return;
    m_groupByBox->setVisible(visible);
    emit groupByBoxVisibilityChanged(visible);
}

bool DataGrid::isGroupByBoxVisible() const
{
    return !m_groupByBox->isHidden();
}

void DataGrid::resetGroups()
{
    setGroupByBoxVisible(false);
    ungroupAll();
}

void DataGrid::setFilterRowVisible(bool visible)
{
    m_header->setFilterRowVisible(visible);
    updateFilterStrip();
}

bool DataGrid::isFilterRowVisible() const
{
    return m_header->isFilterRowVisible();
}

void DataGrid::toggleFilterRow()
{
    setFilterRowVisible(!isFilterRowVisible());
}

QString DataGrid::filterRowText(const QString& componentName) const
{
    return m_filter->entry(requireColumn(componentName));
}

void DataGrid::setFilterRowText(const QString& componentName, const QString& text)
{
    m_filter->setEntry(requireColumn(componentName), text);
}

QVector<DataGrid::DropDownItem> DataGrid::dropDownItems(const QString& componentName) const
{
    return m_filter->dropDownItems(requireColumn(componentName));
}

void DataGrid::setDropDownFilter(const QString& componentName, const DropDownItem& item)
{
    m_filter->setDropDown(requireColumn(componentName), item);
}

void DataGrid::clearDropDownFilter(const QString& componentName)
{
    m_filter->clearDropDown(requireColumn(componentName));
}

bool DataGrid::hasDropDownFilter(const QString& componentName) const
{
    return m_filter->hasDropDown(requireColumn(componentName));
}

QString DataGrid::filterCondition() const
{
    return m_filter->condition();
}

QString DataGrid::filterDescription() const
{
    return m_filter->description();
}

void DataGrid::applyFilterNow()
{
    m_filter->applyNow();
}

void DataGrid::clearFilter()
{
    m_filter->clear();
    updateFilterStrip();
}

void DataGrid::setFilterNote(const QString& note)
{
    m_filterNote = note;
    updateFilterStrip();
}

void DataGrid::updateFilterStrip()
{
    if (!m_filterNote.isEmpty()) {
        m_filterStrip->setText(m_filterNote, tr("Show All"));
        m_filterStrip->show();
        return;
    }
    const QString description = m_filter->description();
    if (description.isEmpty() || isFilterRowVisible()) {
        m_filterStrip->hide();
        return;
    }
    m_filterStrip->setText(tr("Filtered: %1").arg(description), tr("Clear Filter"));
    m_filterStrip->show();
}

void DataGrid::onStripButtonClicked()
{
    // The whole list again: nothing filters, and the owner reloads with the empty condition.
    m_filter->clear();
    m_filterNote.clear();
    updateFilterStrip();
    emit filterConditionChanged(QString());
}

void DataGrid::beginLayoutUpdate()
{
    ++m_updateDepth;
}

void DataGrid::endLayoutUpdate()
{
    if (m_updateDepth > 0 && --m_updateDepth == 0 && m_keysPending)
        applyKeys();
}

QMenu* DataGrid::createColumnQuickList(QWidget* parent)
{
    auto* menu = new QMenu(parent);
    menu->setObjectName(viewName() + QStringLiteral("QuickList"));
    const bool lastOne = visibleColumnCount() <= 1;
    for (int visual = 0; visual < m_header->count(); ++visual) {
        const int l = m_header->logicalIndex(visual);
        const GridColumn& c = column(l);
        if (!c.inQuickList)
            continue;
        QAction* action = menu->addAction(c.listName());
        action->setObjectName(c.componentName);
        action->setCheckable(true);
        const bool shown = !m_header->isSectionHidden(l);
        action->setChecked(shown);
        action->setEnabled(!(shown && lastOne)); // the grid keeps one column
        const QString component = c.componentName;
        connect(action, &QAction::toggled, this, [this, component](bool on) { setColumnVisible(component, on); });
    }
    return menu;
}

QMenu* DataGrid::createDropDownMenu(const QString& componentName, QWidget* parent)
{
    return m_filter->createDropDownMenu(requireColumn(componentName), parent);
}

void DataGrid::applyKeys()
{
    if (m_updateDepth > 0) {
        m_keysPending = true;
        return;
    }
    m_keysPending = false;
    QVector<GridViewModel::Key> groups;
    for (int c : std::as_const(m_groupColumns)) {
        const SortOrder order = m_states.at(c).sortOrder == SortOrder::Descending ? SortOrder::Descending
                                                                                  : SortOrder::Ascending;
        groups << GridViewModel::Key{c, order};
    }
    QVector<GridViewModel::Key> sorts;
    for (int c : std::as_const(m_sortColumns))
        sorts << GridViewModel::Key{c, m_states.at(c).sortOrder};
    m_view->setRootIsDecorated(!groups.isEmpty());
    m_viewModel->setKeys(groups, sorts);
    updateHeaderStates();
    updateGroupByBox();
}

void DataGrid::updateHeaderStates()
{
    for (int l = 0; l < columnCount(); ++l) {
        SortOrder shown = m_states.at(l).sortOrder;
        if (shown == SortOrder::None && m_groupColumns.contains(l))
            shown = SortOrder::Ascending;
        m_header->setSectionSortOrder(l, shown);
        m_header->setSectionDropDown(l, column(l).hasFilterDropDown, m_filter->hasDropDown(l));
    }
}

void DataGrid::updateGroupByBox()
{
    QVector<GroupByBox::Item> items;
    for (int c : std::as_const(m_groupColumns)) {
        const SortOrder order = m_states.at(c).sortOrder == SortOrder::Descending ? SortOrder::Descending
                                                                                  : SortOrder::Ascending;
        items << GroupByBox::Item{column(c).componentName, column(c).caption, order};
    }
    m_groupByBox->setItems(items);
}

void DataGrid::syncCurrentFromDataset()
{
    const int row = m_dataset && m_dataset->isActive() ? m_dataset->recNo() : -1;
    int columnIndex = 0;
    for (int visual = 0; visual < m_header->count(); ++visual) {
        if (!m_header->isSectionHidden(m_header->logicalIndex(visual))) {
            columnIndex = m_header->logicalIndex(visual);
            break;
        }
    }
    const QModelIndex index = row >= 0 && row < m_model->rowCount() ? m_viewModel->mapFromSource(row, columnIndex)
                                                                    : QModelIndex();
    m_syncing = true;
    if (index.isValid()) {
        m_view->selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect
                                                             | QItemSelectionModel::Rows);
        m_view->scrollTo(index);
    } else {
        m_view->selectionModel()->clear();
    }
    m_syncing = false;
}

void DataGrid::updateGroupRowCurrent()
{
    const bool onGroup = m_viewModel->isGroupRow(m_view->currentIndex());
    if (onGroup == m_groupRowCurrent)
        return;
    m_groupRowCurrent = onGroup;
    emit groupRowCurrentChanged(onGroup);
}

void DataGrid::onViewCurrentChanged(const QModelIndex& current)
{
    if (m_syncing || !m_dataset || !m_dataset->isActive())
        return;
    const int row = m_viewModel->sourceRow(current);
    if (row < 0 || row == m_dataset->recNo())
        return;
    m_syncing = true;
    const bool moved = ErrorBox::runGuarded(this, [this, row] { m_dataset->setRecNo(row); });
    m_syncing = false;
    if (!moved)
        syncCurrentFromDataset(); // show the row the dataset really is on
}

void DataGrid::onDatasetRowChanged(int row)
{
    Q_UNUSED(row)
    if (m_syncing || !m_dataset || m_model->rowCount() != m_dataset->recordCount())
        return; // rows are being replaced; the reset that follows shows the current row
    syncCurrentFromDataset();
}

void DataGrid::onSortClicked(int logicalIndex, Qt::KeyboardModifiers modifiers)
{
    if (logicalIndex < 0 || logicalIndex >= columnCount())
        return;
    const QString component = column(logicalIndex).componentName;
    if (modifiers & Qt::ControlModifier) {
        setSortOrder(component, SortOrder::None);
        return;
    }
    const SortOrder next = m_states.at(logicalIndex).sortOrder == SortOrder::Ascending ? SortOrder::Descending
                                                                                       : SortOrder::Ascending;
    if ((modifiers & Qt::ShiftModifier) || m_groupColumns.contains(logicalIndex))
        setSortOrder(component, next);
    else
        sortBy(component, next);
}

void DataGrid::onDropDownClicked(int logicalIndex, const QPoint& globalPos)
{
    QMenu* menu = createDropDownMenu(column(logicalIndex).componentName, this);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(globalPos);
}

bool DataGrid::overGroupByBox(const QPoint& globalPos) const
{
    return isGroupByBoxVisible() && m_groupByBox->rect().contains(m_groupByBox->mapFromGlobal(globalPos));
}

bool DataGrid::overHeader(const QPoint& globalPos) const
{
    return m_header->rect().contains(m_header->mapFromGlobal(globalPos));
}

int DataGrid::visibleColumnCount() const
{
    int count = 0;
    for (int l = 0; l < m_header->count(); ++l) {
        if (!m_header->isSectionHidden(l))
            ++count;
    }
    return count;
}

void DataGrid::onColumnDragMoved(int logicalIndex, const QPoint& globalPos)
{
    Q_UNUSED(logicalIndex)
    const bool box = overGroupByBox(globalPos);
    m_groupByBox->setDropHighlight(box && m_groupingAllowed);
    m_header->setDragWillHide(!box && !overHeader(globalPos) && visibleColumnCount() > 1);
}

void DataGrid::onColumnDropped(int logicalIndex, const QPoint& globalPos)
{
    m_groupByBox->setDropHighlight(false);
    if (logicalIndex < 0 || logicalIndex >= columnCount())
        return;
    const QString component = column(logicalIndex).componentName;
    if (overGroupByBox(globalPos)) {
        if (m_groupingAllowed)
            setGroupIndex(component, m_groupByBox->levelAt(globalPos));
        return;
    }
    if (overHeader(globalPos)) {
        int to = m_header->visualIndexAt(m_header->viewport()->mapFromGlobal(globalPos).x());
        if (to < 0)
            to = m_header->count() - 1;
        setColumnIndex(component, to);
        return;
    }
    if (visibleColumnCount() > 1)
        setColumnVisible(component, false);
}

void DataGrid::onHeaderContextMenu(const QPoint& pos)
{
    QMenu* menu = createColumnQuickList(this);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(m_header->viewport()->mapToGlobal(pos));
}

void DataGrid::onRowContextMenu(const QPoint& pos)
{
    const QModelIndex index = m_view->indexAt(pos);
    if (index.isValid())
        m_view->selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    emit rowContextMenuRequested(m_view->viewport()->mapToGlobal(pos));
}

} // namespace morvale
