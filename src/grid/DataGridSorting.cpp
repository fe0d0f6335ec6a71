// DataGrid: sorting by header clicks and by the program, and the sort and group keys the rows follow.
#include "grid/DataGrid.h"

#include "grid/GridHeaderView.h"
#include "grid/GridTreeView.h"
#include "grid/GridViewModel.h"

namespace morvale {

SortOrder DataGrid::sortOrder(const QString& componentName) const
{
    return m_state.sortOrder(requireColumn(componentName));
}

int DataGrid::sortIndex(const QString& componentName) const
{
    return m_state.sortIndex(requireColumn(componentName));
}

void DataGrid::setSortOrder(const QString& componentName, SortOrder order)
{
    const int l = requireColumn(componentName);
    // A negative column from requireColumn stops here, while setSortIndex hands its result to the
    // state unchecked.
    if (l < 0)
        return;
    m_state.setSortOrder(l, order);
    // The keys are applied even when the order was already the one given.
    applyKeys();
}

void DataGrid::setSortIndex(const QString& componentName, int index)
{
    if (m_state.setSortIndex(requireColumn(componentName), index))
        applyKeys();
}

void DataGrid::sortBy(const QString& componentName, SortOrder order)
{
    const int l = requireColumn(componentName);
    if (l < 0)
        return;
    m_state.sortBy(l, order);
    applyKeys();
}

void DataGrid::clearSorting()
{
    m_state.clearSorting();
    applyKeys();
}

QStringList DataGrid::sortedColumns() const
{
    return componentNamesOf(m_state.sortColumns());
}

void DataGrid::onSortClicked(int logicalIndex, Qt::KeyboardModifiers modifiers)
{
    // Clicks on sections outside the columns are ignored.
    if (logicalIndex < 0 || logicalIndex >= columnCount())
        return;
    // Control takes precedence over Shift: Ctrl+Shift removes, Shift alone adds the column to the
    // sort, and no modifier sorts by this column alone.
    const auto click = (modifiers & Qt::ControlModifier) ? GridState::SortClick::Remove
                       : (modifiers & Qt::ShiftModifier) ? GridState::SortClick::Add
                                                         : GridState::SortClick::Alone;
    m_state.sortClick(logicalIndex, click);
    applyKeys();
}

// The rows, the header's arrows and the group-by box follow the state's sorting and grouping, once at the
// end of a layout update.
void DataGrid::applyKeys()
{
    if (m_updateDepth > 0) {
        // Inside a layout update the keys are only marked as owed, so the rows are not re-sorted
        // part-way through.
        m_keysPending = true;
        return;
    }
    // The flag is cleared before applying, so a later update does not see a stale request.
    m_keysPending = false;
    QVector<GridViewModel::Key> groups;
    for (int c : m_state.groupColumns())
        groups << GridViewModel::Key{c, m_state.groupOrder(c)};
    QVector<GridViewModel::Key> sorts;
    for (int c : m_state.sortColumns())
        sorts << GridViewModel::Key{c, m_state.sortOrder(c)};
    // Expand decorations are shown only while rows are grouped.
    m_view->setRootIsDecorated(!groups.isEmpty());
    m_viewModel->setKeys(groups, sorts);
    updateHeaderStates();
    updateGroupByBox();
}

void DataGrid::updateHeaderStates()
{
    for (int l = 0; l < columnCount(); ++l) {
        // Each section takes the state's shownSortOrder and the filter's drop-down state for that
        // column.
        m_header->setSectionSortOrder(l, m_state.shownSortOrder(l));
        m_header->setSectionDropDown(l, column(l).hasFilterDropDown, m_filter->hasDropDown(l));
    }
}

} // namespace morvale
