/*
 * Keeps a column layout as plain data. m_columns is indexed by logical index, and m_order,
 * m_sortColumns and m_groupColumns are lists of logical indexes whose list positions are the shown
 * position, the sort index and the group level. position, sortIndex and groupIndex are indexOf
 * lookups, so those numbers stay dense without any renumbering. Every mutator first checks isValid
 * and otherwise does nothing, and reading an invalid column returns a shared default column.
 * Grouped columns keep their sort order through sortBy, and a grouped column without an order of
 * its own reads as ascending.
 */
#include "grid/GridState.h"

#include <algorithm>
#include <numeric>

namespace morvale {

namespace {
const GridColumnState& noColumn()
{
    static const GridColumnState empty;
    return empty;
}

// Inserting at size appends, so the upper bound is size itself; for example, position 9 in a list
// of 4 gives 4.
int clampedIndex(int index, qsizetype size)
{
    return std::clamp(index, 0, static_cast<int>(size));
}
} // namespace

void GridState::reset(const QVector<GridColumnState>& columns)
{
    m_columns = columns;
    m_order.resize(columns.size());
    std::iota(m_order.begin(), m_order.end(), 0);
    m_sortColumns.clear();
    m_groupColumns.clear();
    // The given sort orders and visibility are discarded, while names, widths and alignment stay
    // as given.
    for (GridColumnState& c : m_columns) {
        c.sortOrder = SortOrder::None;
        c.visible = true;
        c.wasVisibleBeforeGrouping = true;
    }
}

int GridState::addColumn(const QString& componentName)
{
    // Names compare without regard to case, so "Amount" and "amount" are the same column.
    if (componentName.isEmpty() || columnOf(componentName) >= 0)
        return -1;
    GridColumnState c;
    c.componentName = componentName;
    m_columns.append(c);
    const int added = columnCount() - 1;
    // A new column goes last in shown order, unsorted and ungrouped.
    m_order.append(added);
    return added;
}

int GridState::columnOf(const QString& componentName) const
{
    for (int i = 0; i < m_columns.size(); ++i) {
        if (m_columns.at(i).componentName.compare(componentName, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

const GridColumnState& GridState::column(int column) const
{
    return isValid(column) ? m_columns.at(column) : noColumn();
}

QStringList GridState::componentNames() const
{
    QStringList names;
    for (const GridColumnState& c : m_columns)
        names << c.componentName;
    return names;
}

int GridState::position(int column) const
{
    // indexOf gives -1 for any column that is not in the order, and every invalid index is such a
    // column.
    return static_cast<int>(m_order.indexOf(column));
}

void GridState::moveColumn(int column, int position)
{
    if (!isValid(column))
        return;
    // Removing the column first makes the clamp count only the other columns. For example, order 0
    // 1 2 3 with column 0 moved to position 2 gives 1 2 0 3.
    m_order.removeAll(column);
    m_order.insert(clampedIndex(position, m_order.size()), column);
}

bool GridState::isVisible(int column) const
{
    return isValid(column) && m_columns.at(column).visible;
}

void GridState::setVisible(int column, bool visible)
{
    if (isValid(column))
        m_columns[column].visible = visible;
}

int GridState::visibleCount() const
{
    return static_cast<int>(
        std::count_if(m_columns.cbegin(), m_columns.cend(), [](const GridColumnState& c) { return c.visible; }));
}

QStringList GridState::visibleComponentNames() const
{
    QStringList names;
    for (int c : m_order) {
        if (m_columns.at(c).visible)
            names << m_columns.at(c).componentName;
    }
    return names;
}

int GridState::width(int column) const
{
    return isValid(column) ? m_columns.at(column).width : 0;
}

void GridState::setWidth(int column, int width)
{
    if (isValid(column) && width > 0)
        m_columns[column].width = width;
}

AlignmentHorz GridState::alignment(int column) const
{
    return this->column(column).alignment;
}

void GridState::setAlignment(int column, AlignmentHorz alignment)
{
    if (isValid(column))
        m_columns[column].alignment = alignment;
}

SortOrder GridState::sortOrder(int column) const
{
    return this->column(column).sortOrder;
}

int GridState::sortIndex(int column) const
{
    return isValid(column) ? static_cast<int>(m_sortColumns.indexOf(column)) : -1;
}

void GridState::setSortOrder(int column, SortOrder order)
{
    if (!isValid(column))
        return;
    m_columns[column].sortOrder = order;
    // A column that is already sorted keeps its place when only its direction changes. For
    // example, with sorted columns 2 5, setSortOrder(2, Descending) leaves 2 first.
    if (order == SortOrder::None)
        m_sortColumns.removeAll(column);
    else if (!m_sortColumns.contains(column))
        m_sortColumns.append(column);
}

bool GridState::setSortIndex(int column, int index)
{
    if (!isValid(column) || !m_sortColumns.contains(column))
        return false;
    m_sortColumns.removeAll(column);
    // For example, with sorted columns 4 1 7, setSortIndex(7, 0) gives 7 4 1.
    m_sortColumns.insert(clampedIndex(index, m_sortColumns.size()), column);
    return true;
}

void GridState::sortBy(int column, SortOrder order)
{
    if (!isValid(column))
        return;
    // The loop iterates over a copy because it removes from m_sortColumns.
    const QVector<int> sorted = m_sortColumns;
    for (int c : sorted) {
        // The clicked column keeps its place if it was sorted, and grouped columns keep their
        // order.
        if (c != column && !m_groupColumns.contains(c)) {
            m_columns[c].sortOrder = SortOrder::None;
            m_sortColumns.removeAll(c);
        }
    }
    setSortOrder(column, order);
}

void GridState::clearSorting()
{
    for (int c : std::as_const(m_sortColumns))
        m_columns[c].sortOrder = SortOrder::None;
    m_sortColumns.clear();
}

void GridState::sortClick(int column, SortClick click)
{
    if (!isValid(column))
        return;
    if (click == SortClick::Remove) {
        setSortOrder(column, SortOrder::None);
        return;
    }
    // Both Descending and None lead to Ascending, so repeated clicks alternate between the two
    // directions and never return to unsorted.
    const SortOrder next = sortOrder(column) == SortOrder::Ascending ? SortOrder::Descending : SortOrder::Ascending;
    if (click == SortClick::Add || m_groupColumns.contains(column))
        setSortOrder(column, next);
    else
        sortBy(column, next);
}

SortOrder GridState::shownSortOrder(int column) const
{
    const SortOrder order = sortOrder(column);
    return order == SortOrder::None && m_groupColumns.contains(column) ? SortOrder::Ascending : order;
}

int GridState::groupIndex(int column) const
{
    return isValid(column) ? static_cast<int>(m_groupColumns.indexOf(column)) : -1;
}

SortOrder GridState::groupOrder(int column) const
{
    // None and Ascending both group ascending.
    return sortOrder(column) == SortOrder::Descending ? SortOrder::Descending : SortOrder::Ascending;
}

bool GridState::setGroupIndex(int column, int index)
{
    if (!isValid(column))
        return false;
    if (index < 0)
        return m_groupColumns.removeAll(column) > 0;
    // Visibility is recorded only when the column is first grouped; moving it to another level
    // keeps the recorded value.
    if (!m_groupColumns.contains(column))
        m_columns[column].wasVisibleBeforeGrouping = m_columns.at(column).visible;
    m_groupColumns.removeAll(column);
    // For example, with groups 3 1, setGroupIndex(5, 9) clamps 9 to 2 and gives 3 1 5.
    m_groupColumns.insert(clampedIndex(index, m_groupColumns.size()), column);
    return true;
}

bool GridState::ungroupAll()
{
    const bool grouped = !m_groupColumns.isEmpty();
    // Visibility and the recorded wasVisibleBeforeGrouping flags are left as they are.
    m_groupColumns.clear();
    return grouped;
}

bool GridState::wasVisibleBeforeGrouping(int column) const
{
    return this->column(column).wasVisibleBeforeGrouping;
}

void GridState::setWasVisibleBeforeGrouping(int column, bool visible)
{
    if (isValid(column))
        m_columns[column].wasVisibleBeforeGrouping = visible;
}

} // namespace morvale
