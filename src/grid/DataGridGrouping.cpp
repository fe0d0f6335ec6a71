// DataGrid: grouping by columns and the group-by box.
#include "grid/DataGrid.h"

#include "grid/GroupByBox.h"

namespace morvale {

void DataGrid::connectGroupByBox()
{
    // Ungrouping from the box goes through setGroupIndex with -1, so it takes the same path as a
    // program call and applies the keys again.
    connect(m_groupByBox, &GroupByBox::ungroupRequested, this,
            [this](const QString& component) { setGroupIndex(component, -1); });
    connect(m_groupByBox, &GroupByBox::orderToggleRequested, this, [this](const QString& component) {
        // Descending becomes Ascending; any other order, None included, becomes Descending.
        setSortOrder(component, sortOrder(component) == SortOrder::Descending ? SortOrder::Ascending
                                                                              : SortOrder::Descending);
    });
}

int DataGrid::groupIndex(const QString& componentName) const
{
    return m_state.groupIndex(requireColumn(componentName));
}

void DataGrid::setGroupIndex(const QString& componentName, int index)
{
    // The keys are applied again only when the state's setGroupIndex returns true.
    if (m_state.setGroupIndex(requireColumn(componentName), index))
        applyKeys();
}

QStringList DataGrid::groupedColumns() const
{
    return componentNamesOf(m_state.groupColumns());
}

bool DataGrid::wasVisibleBeforeGrouping(const QString& componentName) const
{
    return m_state.wasVisibleBeforeGrouping(requireColumn(componentName));
}

void DataGrid::setWasVisibleBeforeGrouping(const QString& componentName, bool visible)
{
    m_state.setWasVisibleBeforeGrouping(requireColumn(componentName), visible);
}

void DataGrid::ungroupAll()
{
    if (m_state.ungroupAll())
        applyKeys();
}

void DataGrid::setGroupByBoxVisible(bool visible)
{
    // Returns early on an unchanged value, so no signal is emitted twice.
    if (visible == isGroupByBoxVisible())
        return;
    // The state changes before the signal, so receivers that call isGroupByBoxVisible already see
    // the new value.
    m_state.setGroupByBoxVisible(visible);
    m_groupByBox->setVisible(visible);
    emit groupByBoxVisibilityChanged(visible);
}

bool DataGrid::isGroupByBoxVisible() const
{
    return m_state.isGroupByBoxVisible();
}

void DataGrid::resetGroups()
{
    // The box is hidden before ungrouping; ungroupAll then refreshes its items through applyKeys.
    setGroupByBoxVisible(false);
    ungroupAll();
}

void DataGrid::updateGroupByBox()
{
    QVector<GroupByBox::Item> items;
    // Items follow the state's group column order, each carrying its group order for the box to
    // show.
    for (int c : m_state.groupColumns())
        items << GroupByBox::Item{column(c).componentName, column(c).caption, m_state.groupOrder(c)};
    m_groupByBox->setItems(items);
}

} // namespace morvale
