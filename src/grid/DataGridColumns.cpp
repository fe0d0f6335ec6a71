// DataGrid: the column layout (shown order, widths, visibility, alignment), the quick list of columns and
// the header drags that move, hide or group a column.
#include "grid/DataGrid.h"

#include "grid/DatasetModel.h"
#include "grid/GridHeaderView.h"
#include "grid/GridTreeView.h"
#include "grid/GroupByBox.h"

#include <QMenu>
#include <QScrollBar>

namespace morvale {

void DataGrid::connectHeader()
{
    connect(m_header, &GridHeaderView::sortClicked, this, &DataGrid::onSortClicked);
    connect(m_header, &GridHeaderView::dropDownClicked, this, &DataGrid::onDropDownClicked);
    connect(m_header, &GridHeaderView::columnDragMoved, this, &DataGrid::onColumnDragMoved);
    connect(m_header, &GridHeaderView::columnDropped, this, &DataGrid::onColumnDropped);
    // A cancelled drag only needs the drop highlight removed.
    connect(m_header, &GridHeaderView::columnDragCancelled, this, [this] { m_groupByBox->setDropHighlight(false); });
    // The user resizes and moves sections in the header itself.
    connect(m_header, &QHeaderView::sectionResized, this, [this](int logicalIndex, int, int size) {
        // Hiding a section resizes it to 0; skipping that case keeps the width the state remembers
        // for when the column is shown again.
        if (size > 0 && !m_header->isSectionHidden(logicalIndex))
            m_state.setWidth(logicalIndex, size);
    });
    connect(m_header, &QHeaderView::sectionMoved, this, [this](int logicalIndex, int, int newVisualIndex) {
        // Moves the grid itself makes to match the state are not written back into it.
        if (!m_movingSections)
            m_state.moveColumn(logicalIndex, newVisualIndex);
    });
    m_header->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(m_header, &QWidget::customContextMenuRequested, this, &DataGrid::onHeaderContextMenu);
    // The filter-row editors are repositioned to follow horizontal scrolling.
    connect(m_view->horizontalScrollBar(), &QScrollBar::valueChanged, m_header, &GridHeaderView::positionEditors);
}

QStringList DataGrid::visibleComponentNames() const
{
    return m_state.visibleComponentNames();
}

bool DataGrid::isColumnVisible(const QString& componentName) const
{
    return m_state.isVisible(requireColumn(componentName));
}

void DataGrid::setColumnVisible(const QString& componentName, bool visible)
{
    const int l = requireColumn(componentName);
    // An unknown name, or a column already in the requested state, changes nothing.
    if (l < 0 || visible == m_state.isVisible(l))
        return;
    m_state.setVisible(l, visible);
    showColumnInHeader(l, visible);
    // Showing or hiding a column shifts the sections after it, so the filter editors are placed
    // again.
    m_header->positionEditors();
}

// A column shown again takes the width it had.
void DataGrid::showColumnInHeader(int logicalIndex, bool visible)
{
    if (visible) {
        m_header->showSection(logicalIndex);
        m_header->resizeSection(logicalIndex, m_state.width(logicalIndex));
    } else {
        m_header->hideSection(logicalIndex);
    }
}

int DataGrid::columnWidth(const QString& componentName) const
{
    return m_state.width(requireColumn(componentName));
}

void DataGrid::setColumnWidth(const QString& componentName, int width)
{
    const int l = requireColumn(componentName);
    // Widths of zero or less are ignored; a hidden column's new width is only stored, and
    // showColumnInHeader applies it when the column is shown.
    if (l < 0 || width <= 0)
        return;
    m_state.setWidth(l, width);
    if (m_state.isVisible(l))
        m_header->resizeSection(l, width);
}

int DataGrid::columnIndex(const QString& componentName) const
{
    const int l = requireColumn(componentName);
    return l >= 0 ? m_state.position(l) : -1;
}

void DataGrid::setColumnIndex(const QString& componentName, int index)
{
    const int l = requireColumn(componentName);
    if (l < 0)
        return;
    // The state takes the new place first, and the header section is then brought to it.
    m_state.moveColumn(l, index);
    moveHeaderSection(l);
}

void DataGrid::moveHeaderSection(int logicalIndex)
{
    const int from = m_header->visualIndex(logicalIndex);
    const int to = m_state.position(logicalIndex);
    if (from == to)
        return;
    // moveSection emits sectionMoved; the flag keeps that echo from moving the column in the state
    // a second time.
    m_movingSections = true;
    m_header->moveSection(from, to);
    m_movingSections = false;
}

// Each place in turn takes its column; the places before it are settled already.
void DataGrid::showOrderInHeader()
{
    // Example: with order 2, 0, 1, column 2 moves to place 0, column 0 to place 1, and column 1 is
    // then already at place 2.
    for (int column : m_state.order())
        moveHeaderSection(column);
}

AlignmentHorz DataGrid::alignmentHorz(const QString& componentName) const
{
    return m_state.alignment(requireColumn(componentName));
}

void DataGrid::setAlignmentHorz(const QString& componentName, AlignmentHorz alignment)
{
    const int l = requireColumn(componentName);
    if (l < 0)
        return;
    m_state.setAlignment(l, alignment);
    m_model->setColumnAlignment(l, alignment);
    m_view->viewport()->update();
}

void DataGrid::applyLayoutState(const GridState& state)
{
    beginLayoutUpdate();
    // The column count is read before the state is replaced; columns the new state has beyond it
    // are created in the model, filter and header.
    const int designed = columnCount();
    const bool boxVisible = isGroupByBoxVisible();
    m_state = state;
    for (int l = designed; l < m_state.columnCount(); ++l)
        addColumnToViews(m_state.column(l).componentName, m_state.width(l));
    for (int l = 0; l < m_state.columnCount(); ++l) {
        // Only alignments that differ are pushed to the model.
        if (m_model->column(l).alignmentHorz != m_state.alignment(l))
            m_model->setColumnAlignment(l, m_state.alignment(l));
    }
    m_view->viewport()->update();
    // Widths first: a column hidden now keeps its width for when it is shown again.
    for (int l = 0; l < m_state.columnCount(); ++l) {
        if (!m_header->isSectionHidden(l) && m_header->sectionSize(l) != m_state.width(l))
            m_header->resizeSection(l, m_state.width(l));
    }
    for (int l = 0; l < m_state.columnCount(); ++l) {
        // A state visibility equal to the header's hidden flag means the two disagree, so only
        // those columns are shown or hidden.
        if (m_state.isVisible(l) == m_header->isSectionHidden(l))
            showColumnInHeader(l, m_state.isVisible(l));
    }
    m_header->positionEditors();
    showOrderInHeader();
    m_groupByBox->setVisible(m_state.isGroupByBoxVisible());
    // The signal fires only when the box's visibility actually changed.
    if (boxVisible != m_state.isGroupByBoxVisible())
        emit groupByBoxVisibilityChanged(m_state.isGroupByBoxVisible());
    m_keysPending = true; // the sort arrows and the rows show the state's keys
    // As the outermost update, this call applies the pending keys.
    endLayoutUpdate();
}

QMenu* DataGrid::createColumnQuickList(QWidget* parent)
{
    auto* menu = new QMenu(parent);
    menu->setObjectName(viewName() + QStringLiteral("QuickList"));
    // When the state refuses to hide another column, the entry of each shown column is disabled.
    const bool lastOne = !m_state.canHideColumn();
    for (int l : m_state.order()) {
        const GridColumn& c = column(l);
        if (!c.inQuickList)
            continue;
        QAction* action = menu->addAction(c.listName());
        action->setObjectName(c.componentName);
        action->setCheckable(true);
        const bool shown = m_state.isVisible(l);
        action->setChecked(shown);
        action->setEnabled(!(shown && lastOne)); // the grid keeps one column
        // The component name is copied into the lambda, so the action keeps its own name for as
        // long as it lives.
        const QString component = c.componentName;
        connect(action, &QAction::toggled, this, [this, component](bool on) { setColumnVisible(component, on); });
    }
    return menu;
}

void DataGrid::onHeaderContextMenu(const QPoint& pos)
{
    QMenu* menu = createColumnQuickList(this);
    // The menu is built afresh for each request and deletes itself once closed.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(m_header->viewport()->mapToGlobal(pos));
}

bool DataGrid::overGroupByBox(const QPoint& globalPos) const
{
    // The box counts as a drop target only while it is visible.
    return isGroupByBoxVisible() && m_groupByBox->rect().contains(m_groupByBox->mapFromGlobal(globalPos));
}

bool DataGrid::overHeader(const QPoint& globalPos) const
{
    return m_header->rect().contains(m_header->mapFromGlobal(globalPos));
}

void DataGrid::onColumnDragMoved(int logicalIndex, const QPoint& globalPos)
{
    Q_UNUSED(logicalIndex)
    const bool box = overGroupByBox(globalPos);
    m_groupByBox->setDropHighlight(box && m_groupingAllowed);
    // The header is told that a drop here would hide the column only when the pointer is over
    // neither the box nor the header and the state allows one more column to be hidden.
    m_header->setDragWillHide(!box && !overHeader(globalPos) && m_state.canHideColumn());
}

void DataGrid::onColumnDropped(int logicalIndex, const QPoint& globalPos)
{
    m_groupByBox->setDropHighlight(false);
    // An index outside the columns ends the drag with nothing done.
    if (logicalIndex < 0 || logicalIndex >= columnCount())
        return;
    const QString component = column(logicalIndex).componentName;
    if (overGroupByBox(globalPos)) {
        // The level under the drop point decides where the column goes among the grouped columns.
        if (m_groupingAllowed)
            setGroupIndex(component, m_groupByBox->levelAt(globalPos));
        return;
    }
    if (overHeader(globalPos)) {
        int to = m_header->visualIndexAt(m_header->viewport()->mapFromGlobal(globalPos).x());
        // A drop beyond the last section moves the column to the last place.
        if (to < 0)
            to = m_header->count() - 1;
        setColumnIndex(component, to);
        return;
    }
    // A drop anywhere else hides the column, unless it is the last one the state allows to be
    // hidden.
    if (m_state.canHideColumn())
        setColumnVisible(component, false);
}

} // namespace morvale
