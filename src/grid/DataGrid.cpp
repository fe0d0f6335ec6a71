/*
 * Builds the grid's widgets and keeps the view's current row and the dataset's current row in
 * step. The view shows a GridViewModel that sits over a DatasetModel, so sorting and grouping act
 * on the view model while rows are read from the dataset model. Wiring of the header, the filter
 * and the group-by box is left to connectHeader, connectFilter and connectGroupByBox. A move in
 * the view reaches the dataset through onViewCurrentChanged, and a move of the dataset comes back
 * through onDatasetRowChanged and syncCurrentFromDataset. The m_syncing flag keeps each side from
 * echoing the other's move back.
 */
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
#include <QShortcut>
#include <QVBoxLayout>

namespace morvale {

namespace {
// Returned by column() for an out-of-range index, so callers always get a reference to a default
// GridColumn; the function-local static is built once, on first use.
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
    // The view never sees the DatasetModel directly, so view indexes and dataset rows must be
    // converted with mapFromSource and sourceRow.
    m_viewModel->setSourceModel(m_model);

    m_groupByBox = new GroupByBox(this);
    m_groupByBox->setObjectName(viewName + QStringLiteral("GroupByBox"));
    m_groupByBox->hide();

    m_view = new GridTreeView(this);
    m_view->setObjectName(viewName);
    m_header = new GridHeaderView(m_view);
    m_header->setObjectName(viewName + QStringLiteral("Header"));
    // The header is installed before the model is set, so the grid's header settings are in place
    // when the sections appear.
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
    // The strip sits below the rows and stays hidden until updateFilterStrip finds something to
    // show.
    m_filterStrip = new GridFilterStrip(viewName + QStringLiteral("FilterStrip"), this);
    m_filterStrip->hide();
    layout->addWidget(m_filterStrip);
    // The filter needs both the model's columns and the header's filter editors, so it is built
    // only after both exist.
    m_filter = new GridFilter(m_model, m_header, this);

    // A current-row change in the view goes to the dataset first; the group-row flag is refreshed
    // afterwards, so groupRowCurrentChanged follows the move.
    connect(m_view->selectionModel(), &QItemSelectionModel::currentChanged, this, [this](const QModelIndex& current) {
        onViewCurrentChanged(current);
        updateGroupRowCurrent();
    });
    // A reset leaves the view without a current index, so it is taken again from the dataset's
    // row.
    connect(m_viewModel, &QAbstractItemModel::modelReset, this, [this] {
        syncCurrentFromDataset();
        updateGroupRowCurrent();
    });
    // A sort or regroup keeps the current index but may move it out of sight.
    connect(m_viewModel, &QAbstractItemModel::layoutChanged, this, [this] {
        if (m_view->currentIndex().isValid())
            m_view->scrollTo(m_view->currentIndex());
        updateGroupRowCurrent();
    });

    connectHeader();
    connectFilter();
    m_view->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(m_view, &QWidget::customContextMenuRequested, this, &DataGrid::onRowContextMenu);
    // The keyboard opens the row popup with the Menu key (the platform sends it as a context menu) and
    // with Shift+F10, at the current row.
    new QShortcut(QKeySequence(Qt::SHIFT | Qt::Key_F10), m_view, this, [this] {
        const QModelIndex current = m_view->currentIndex();
        // With no current row, the popup opens at the viewport's top-left corner.
        onRowContextMenu(current.isValid() ? m_view->visualRect(current).center() : QPoint(0, 0));
    }, Qt::WidgetShortcut);
    connectGroupByBox();
}

DataGrid::~DataGrid() = default;

QString DataGrid::viewName() const
{
    return m_view->objectName();
}

void DataGrid::setColumns(const QVector<GridColumn>& columns)
{
    // The keys are dropped before the columns change, so the view model does not sort or group by
    // columns that are about to be replaced.
    m_viewModel->setKeys({}, {});
    m_model->setColumns(columns);
    QVector<GridColumnState> states;
    for (const GridColumn& c : columns)
        states << GridColumnState{c.componentName, defaultWidth(c), true, c.alignmentHorz, SortOrder::None, true};
    m_state.reset(states);
    // Sections hidden or moved under the previous layout are shown and put back in designed order
    // before the widths are set.
    for (int i = 0; i < columns.size(); ++i)
        m_header->showSection(i);
    showOrderInHeader();
    for (int i = 0; i < columns.size(); ++i)
        m_header->resizeSection(i, m_state.width(i));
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
    return m_state.componentNames();
}

QStringList DataGrid::componentNamesOf(const QVector<int>& logicalIndexes) const
{
    QStringList names;
    for (int c : logicalIndexes)
        names << column(c).componentName;
    return names;
}

void DataGrid::addUnboundColumn(const QString& componentName)
{
    // Only a column the state accepts (a non-negative result) is shown; it is then the state's
    // last column, so its width is read at columnCount() - 1.
    if (m_state.addColumn(componentName) >= 0)
        addColumnToViews(componentName, m_state.width(m_state.columnCount() - 1));
}

// Shows a column the state has gained: an empty, unbound column in the model, the filter and the header.
void DataGrid::addColumnToViews(const QString& componentName, int width)
{
    GridColumn c;
    c.componentName = componentName;
    // The model, the filter and the header each grow by one at the end, which keeps a column's
    // logical index the same in all of them and in the state.
    m_model->appendColumn(c);
    m_filter->appendColumn();
    m_header->resizeSection(columnCount() - 1, width);
    updateHeaderStates();
}

void DataGrid::setDataset(Dataset* dataset)
{
    // Only the old dataset's connections to this grid are cut; its other receivers keep theirs.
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
    // Example: a caption 60 px wide with a filter drop-down gives 60 + 24 + 14 = 98; the result is
    // never below GridColumnState::DefaultWidth.
    const int text = m_header->fontMetrics().horizontalAdvance(c.caption) + 24 + (c.hasFilterDropDown ? 14 : 0);
    return qMax(GridColumnState::DefaultWidth, text);
}

void DataGrid::beginLayoutUpdate()
{
    ++m_updateDepth;
}

void DataGrid::endLayoutUpdate()
{
    // Calls nest. The keys are applied only when the outermost end brings the depth back to zero
    // and a change has marked them pending; an unmatched end does nothing.
    if (m_updateDepth > 0 && --m_updateDepth == 0 && m_keysPending)
        applyKeys();
}

void DataGrid::syncCurrentFromDataset()
{
    // A missing or inactive dataset gives row -1, which clears the view's selection below.
    const int row = m_dataset && m_dataset->isActive() ? m_dataset->recNo() : -1;
    int columnIndex = 0;
    // Visual positions are scanned so that the first column shown on screen becomes current and a
    // hidden column never does; if every section is hidden, logical column 0 is used.
    for (int visual = 0; visual < m_header->count(); ++visual) {
        if (!m_header->isSectionHidden(m_header->logicalIndex(visual))) {
            columnIndex = m_header->logicalIndex(visual);
            break;
        }
    }
    // The row must also fall within the model's rows, which can lag behind the dataset while rows
    // are replaced.
    const QModelIndex index = row >= 0 && row < m_model->rowCount() ? m_viewModel->mapFromSource(row, columnIndex)
                                                                    : QModelIndex();
    // Setting the current index fires currentChanged; the flag stops onViewCurrentChanged from
    // writing that back to the dataset.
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
    // The signal fires only when the flag actually flips.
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
    // A negative source row, as for a group row, leaves the dataset where it is; a row the dataset
    // is already on needs no move.
    if (row < 0 || row == m_dataset->recNo())
        return;
    m_syncing = true;
    // runGuarded returns false when the move fails. In that case the view goes back to the row the
    // dataset actually holds.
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

void DataGrid::onRowContextMenu(const QPoint& pos)
{
    // The row under the pointer becomes current before the signal fires, so the owner's menu acts
    // on it; a click on empty space still emits but leaves the current row as it was.
    const QModelIndex index = m_view->indexAt(pos);
    if (index.isValid())
        m_view->selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    emit rowContextMenuRequested(m_view->viewport()->mapToGlobal(pos));
}

} // namespace morvale
