#pragma once

#include "data/Dataset.h"
#include "grid/GridColumn.h"
#include "grid/GridFilter.h"
#include "grid/GridState.h"

#include <QPointer>
#include <QString>
#include <QVariant>
#include <QVector>
#include <QWidget>

class QMenu;

namespace morvale {

class DatasetModel;
class GridFilterStrip;
class GridHeaderView;
class GridTreeView;
class GridViewModel;
class GroupByBox;
class RowIndicator;

// A read-only data grid over a Dataset (object name: the grid's component name; its view carries the view's
// component name). The current row is the dataset's current row, both ways. The user sorts by clicking
// headers, moves and resizes columns, hides a column by dragging its header off the grid or from the quick
// list of columns (the header's context menu), groups by dragging a header into the group-by box, and
// filters through header drop-downs and the filter row. The grid never filters rows itself: it hands its
// whole filter as one SQL condition to filterConditionChanged, and the owner reloads the dataset. While
// its conditions are in force and the filter row is hidden, or while the owner has noted that the rows
// are a search result, a strip under the rows says so; its button drops the conditions and the note and
// hands on the empty condition.
//
// When grouped, the grid's current row may be a group row: the dataset then stays on its row, which the
// user may not see, and the owner is told (groupRowCurrentChanged) so that it does not act on that row.
//
// Columns are addressed by component name, without regard to case; the column index in the layout sense
// (Index) is the position among all the view's columns, hidden ones included.
//
// The column layout, sorting and grouping live in a GridState and the filter choices in a GridFilterState;
// the grid shows them in its header, rows, group-by box and filter row and keeps them in step with what
// the user does there. Its code is split by subject: DataGrid.cpp (design, dataset, current row),
// DataGridColumns.cpp, DataGridSorting.cpp, DataGridGrouping.cpp and DataGridFilter.cpp.
class DataGrid final : public QWidget
{
    Q_OBJECT
public:
    using DropDownItem = GridFilter::DropDownItem;

    DataGrid(const QString& gridName, const QString& viewName, QWidget* parent = nullptr);
    ~DataGrid() override;
    Q_DISABLE_COPY_MOVE(DataGrid)

    QString viewName() const;

    // Design. setColumns starts the view over with the columns in their designed order, all shown,
    // unsorted and ungrouped.
    void setColumns(const QVector<GridColumn>& columns);
    int columnCount() const;
    const GridColumn& column(int logicalIndex) const;
    int columnOf(const QString& componentName) const; // -1 when missing
    QStringList componentNames() const;               // designed order
    QStringList visibleComponentNames() const;        // shown order, hidden columns left out
    // Adds an empty column bound to no field (a layout naming a column the view lacks).
    void addUnboundColumn(const QString& componentName);

    void setDataset(Dataset* dataset);
    Dataset* dataset() const;

    // Options. Sorting compares the shown text (true) or the values (false, the default).
    void setSortByDisplayText(bool on);
    bool sortByDisplayText() const;
    void setGroupingAllowed(bool on);
    bool isGroupingAllowed() const { return m_groupingAllowed; }
    // A narrow column left of the rows marking the current row (hidden by default).
    void setRowIndicatorVisible(bool visible);
    bool isRowIndicatorVisible() const;
    // Marks the rows whose field holds value: bold, and note added to the tooltip of their status cells.
    // An invalid value marks nothing.
    void setRowMark(const QString& fieldName, const QVariant& value, const QString& note);

    // Whether the grid's current row is a group row (the dataset's current row is then not shown as
    // current).
    bool isGroupRowCurrent() const { return m_groupRowCurrent; }

    // Column layout.
    bool isColumnVisible(const QString& componentName) const;
    void setColumnVisible(const QString& componentName, bool visible);
    int columnWidth(const QString& componentName) const;
    void setColumnWidth(const QString& componentName, int width);
    int columnIndex(const QString& componentName) const;
    void setColumnIndex(const QString& componentName, int index);
    AlignmentHorz alignmentHorz(const QString& componentName) const;
    void setAlignmentHorz(const QString& componentName, AlignmentHorz alignment);

    // Sorting: the sorted columns in sort order. setSortOrder keeps a sorted column's place and puts a newly
    // sorted one last; SortOrder::None takes a column out.
    SortOrder sortOrder(const QString& componentName) const;
    int sortIndex(const QString& componentName) const; // -1 when not sorted
    void setSortOrder(const QString& componentName, SortOrder order);
    void setSortIndex(const QString& componentName, int index);
    void sortBy(const QString& componentName, SortOrder order); // this column alone
    void clearSorting();
    QStringList sortedColumns() const;

    // Grouping: the grouped columns in level order. A grouped column stays visible.
    int groupIndex(const QString& componentName) const; // -1 when not grouped
    void setGroupIndex(const QString& componentName, int index); // -1 ungroups
    QStringList groupedColumns() const;
    bool wasVisibleBeforeGrouping(const QString& componentName) const;
    void setWasVisibleBeforeGrouping(const QString& componentName, bool visible);
    void ungroupAll();

    void setGroupByBoxVisible(bool visible);
    bool isGroupByBoxVisible() const;
    // Hides the group-by box and ungroups every grouped column, first level first. Sorting, column order,
    // widths and visibility stay.
    void resetGroups();

    // Filter. Hiding the filter row keeps its conditions.
    void setFilterRowVisible(bool visible);
    bool isFilterRowVisible() const;
    void toggleFilterRow();
    QString filterRowText(const QString& componentName) const;
    void setFilterRowText(const QString& componentName, const QString& text); // applies at once
    QVector<DropDownItem> dropDownItems(const QString& componentName) const;
    void setDropDownFilter(const QString& componentName, const DropDownItem& item); // applies at once
    void clearDropDownFilter(const QString& componentName);                           // "(All)"
    bool hasDropDownFilter(const QString& componentName) const;
    // The whole filter as one condition for a WHERE clause; empty when nothing filters.
    QString filterCondition() const;
    // The conditions last handed on, in words; empty when none is in force.
    QString filterDescription() const;
    // Emits filterConditionChanged now when the condition differs from the last one given.
    void applyFilterNow();
    static constexpr int FilterDelayMs = GridFilter::DelayMs;
    // Drops every entry and choice without handing anything on: the owner reloads without a condition.
    void clearFilter();
    // A note that the rows are narrowed by something other than this grid's filter (a search), shown in
    // the strip until cleared, until the grid hands on a condition, or until the strip's button.
    void setFilterNote(const QString& note);
    const QString& filterNote() const { return m_filter->state().note(); }
    // clearFilter() and the note dropped: what the grid shows claims nothing narrows the rows.
    void showAll();
    GridFilterStrip* filterStrip() const { return m_filterStrip; }

    // Many layout changes as one: sorting and grouping are applied once at the end.
    void beginLayoutUpdate();
    void endLayoutUpdate();

    // The whole column layout, sorting and grouping, and the group-by box's visibility.
    const GridState& layoutState() const { return m_state; }
    // Shows a layout; columns it has beyond the grid's are added empty and unbound. Its other columns
    // must be the grid's, in the same logical order (a state read from layoutState and changed).
    void applyLayoutState(const GridState& state);

    GridTreeView* view() const { return m_view; }
    GridHeaderView* header() const { return m_header; }
    GroupByBox* groupByBox() const { return m_groupByBox; }
    RowIndicator* rowIndicator() const { return m_rowIndicator; }
    DatasetModel* datasetModel() const { return m_model; }
    GridViewModel* viewModel() const { return m_viewModel; }

    // The quick list of columns: a checkable entry per column flagged for it, in shown order.
    QMenu* createColumnQuickList(QWidget* parent);
    // The filter drop-down of a column: "(All)", "(Blanks)" when present, the values of the rows shown.
    QMenu* createDropDownMenu(const QString& componentName, QWidget* parent);

signals:
    void filterConditionChanged(const QString& condition);
    void groupRowCurrentChanged(bool groupRowCurrent);
    void groupByBoxVisibilityChanged(bool visible);
    // A right click on the rows, after the row under the pointer became current.
    void rowContextMenuRequested(const QPoint& globalPos);

private:
    void connectHeader();
    void connectFilter();
    void connectGroupByBox();
    int requireColumn(const QString& componentName) const;
    QStringList componentNamesOf(const QVector<int>& logicalIndexes) const;
    int defaultWidth(const GridColumn& column) const;
    void addColumnToViews(const QString& componentName, int width);
    void showOrderInHeader();
    void moveHeaderSection(int logicalIndex);
    void showColumnInHeader(int logicalIndex, bool visible);
    void applyKeys();
    void updateHeaderStates();
    void updateGroupByBox();
    void syncCurrentFromDataset();
    void updateGroupRowCurrent();
    void updateFilterStrip();
    void onStripButtonClicked();
    void onViewCurrentChanged(const QModelIndex& current);
    void onDatasetRowChanged(int row);
    void onSortClicked(int logicalIndex, Qt::KeyboardModifiers modifiers);
    void onDropDownClicked(int logicalIndex, const QPoint& globalPos);
    void onColumnDragMoved(int logicalIndex, const QPoint& globalPos);
    void onColumnDropped(int logicalIndex, const QPoint& globalPos);
    void onHeaderContextMenu(const QPoint& pos);
    void onRowContextMenu(const QPoint& pos);
    bool overGroupByBox(const QPoint& globalPos) const;
    bool overHeader(const QPoint& globalPos) const;

    DatasetModel* m_model = nullptr;
    GridViewModel* m_viewModel = nullptr;
    GridTreeView* m_view = nullptr;
    GridHeaderView* m_header = nullptr;
    GroupByBox* m_groupByBox = nullptr;
    RowIndicator* m_rowIndicator = nullptr;
    GridFilter* m_filter = nullptr;
    GridFilterStrip* m_filterStrip = nullptr;
    QPointer<Dataset> m_dataset;
    GridState m_state;
    bool m_groupingAllowed = true;
    bool m_syncing = false;
    bool m_movingSections = false; // the header is being brought to the state's order
    int m_updateDepth = 0;
    bool m_keysPending = false;
    bool m_groupRowCurrent = false;
};

} // namespace morvale
