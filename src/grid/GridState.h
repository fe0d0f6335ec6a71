#pragma once

#include "grid/GridColumnState.h"

#include <QStringList>
#include <QVector>

namespace morvale {

// The layout of a grid's columns without any widget: their shown order, widths, visibility and alignment,
// the sorted columns in sort order, the grouped columns in level order and whether the group-by box shows.
// It holds the rules of sorting and grouping; DataGrid shows it in its header, rows and group-by box.
//
// Columns are addressed by logical index (their designed order, added columns last); columnOf finds one by
// component name without regard to case. Calls with an index out of range change nothing.
class GridState final
{
public:
    // How a header click sorts: alone, added to the sorted columns (Shift), or taken out of them (Ctrl).
    enum class SortClick { Alone, Add, Remove };

    // Starts over with these columns in their designed order: shown order as given, unsorted, ungrouped.
    void reset(const QVector<GridColumnState>& columns);
    // Adds a column of that name with the default width, shown last; -1 for an empty name or a name the
    // state has already. Returns the new column's logical index.
    int addColumn(const QString& componentName);

    int columnCount() const { return static_cast<int>(m_columns.size()); }
    bool isValid(int column) const { return column >= 0 && column < m_columns.size(); }
    int columnOf(const QString& componentName) const; // -1 when missing
    const GridColumnState& column(int column) const;
    QStringList componentNames() const; // designed order

    // Shown order (hidden columns keep their place in it).
    const QVector<int>& order() const { return m_order; }
    int position(int column) const; // -1 when missing
    // Moves a column to a position (clamped to the columns there are); the others close up behind it.
    void moveColumn(int column, int position);

    bool isVisible(int column) const;
    void setVisible(int column, bool visible);
    int visibleCount() const;
    // The grid keeps one column shown: one may be hidden only while another is shown.
    bool canHideColumn() const { return visibleCount() > 1; }
    QStringList visibleComponentNames() const; // shown order

    int width(int column) const; // 0 when missing
    // Widths of 0 and below are ignored.
    void setWidth(int column, int width);
    AlignmentHorz alignment(int column) const;
    void setAlignment(int column, AlignmentHorz alignment);

    // Sorting. setSortOrder keeps a sorted column's place and puts a newly sorted one last; SortOrder::None
    // takes a column out.
    SortOrder sortOrder(int column) const;
    int sortIndex(int column) const; // -1 when not sorted
    const QVector<int>& sortColumns() const { return m_sortColumns; }
    void setSortOrder(int column, SortOrder order);
    // Only a sorted column moves; returns whether it is one.
    bool setSortIndex(int column, int index);
    // Sorts by this column alone; grouped columns keep their sorting.
    void sortBy(int column, SortOrder order);
    void clearSorting();
    // A click on a header: Alone turns an ascending column descending and anything else ascending, and
    // drops the other sorted columns unless the column is grouped (then it keeps them, as Add does).
    void sortClick(int column, SortClick click);
    // The arrow a header shows: a grouped column without a sort order of its own shows ascending.
    SortOrder shownSortOrder(int column) const;

    // Grouping. A grouped column takes the direction of its sort order (ascending unless descending).
    int groupIndex(int column) const; // -1 when not grouped
    const QVector<int>& groupColumns() const { return m_groupColumns; }
    SortOrder groupOrder(int column) const;
    // Groups at a level (clamped to the levels there are), remembering whether the column was shown when it
    // was first grouped; a negative index ungroups. Returns whether anything changed.
    bool setGroupIndex(int column, int index);
    // Returns whether any column was grouped.
    bool ungroupAll();
    bool wasVisibleBeforeGrouping(int column) const;
    void setWasVisibleBeforeGrouping(int column, bool visible);

    bool isGroupByBoxVisible() const { return m_groupByBoxVisible; }
    void setGroupByBoxVisible(bool visible) { m_groupByBoxVisible = visible; }

private:
    QVector<GridColumnState> m_columns; // by logical index
    QVector<int> m_order;               // logical indexes in shown order
    QVector<int> m_sortColumns;         // logical indexes in sort order
    QVector<int> m_groupColumns;        // logical indexes in level order
    bool m_groupByBoxVisible = false;
};

} // namespace morvale
