/*
 * Paints a grid's rows in a QTreeView in two ways. Group rows are filled across the whole row with
 * bold text, an optional status picture, and the expand button indented by level. Data rows under
 * a group are painted cell by cell at each column's full header position rather than the tree's
 * indented first cell. visualRect gives data rows the same cell rectangles, so the geometry the
 * view reports matches where the cells are painted. The constructor fixes single whole-row
 * selection, no editing, no drag and drop, and no sorting by the view.
 */
#include "grid/GridTreeView.h"

#include "grid/DatasetModel.h"
#include "grid/GridItemDelegate.h"
#include "grid/GridViewModel.h"
#include "ui/StatusImages.h"

#include <QHeaderView>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionFocusRect>

namespace morvale {

GridTreeView::GridTreeView(QWidget* parent)
    : QTreeView(parent)
{
    setUniformRowHeights(true);
    setAllColumnsShowFocus(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSortingEnabled(false);
    setRootIsDecorated(false);
    setTreePosition(-1);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    setDragDropMode(QAbstractItemView::NoDragDrop);
}

QRect GridTreeView::visualRect(const QModelIndex& index) const
{
    // Only data rows are widened. For example, a nested row whose first cell the tree starts 40 px
    // in gets the cell's left edge back at the column's own viewport position and its full column
    // width. Group rows keep the tree's rectangle.
    QRect rect = QTreeView::visualRect(index);
    if (rect.isValid() && !index.data(GridViewModel::IsGroupRole).toBool()) {
        rect.setLeft(columnViewportPosition(index.column()));
        rect.setWidth(columnWidth(index.column()));
    }
    return rect;
}

void GridTreeView::drawDataRow(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    const QHeaderView* head = header();
    const QModelIndex current = currentIndex();
    // The current index may sit in another column, so the row is matched by row number and parent
    // rather than by index equality.
    const bool rowIsCurrent = current.isValid() && current.row() == index.row() && current.parent() == index.parent();
    const int right = viewport()->width();

    // Visible columns are collected in visual order, skipping hidden and zero-width sections, so
    // the cell positions only count cells that are painted. For example, with logical columns in
    // visual order 2, 0, 1, 3 and column 1 hidden, shown is [2, 0, 3]: column 2 is Beginning,
    // column 0 is Middle and column 3 is End.
    QList<int> shown;
    for (int visual = 0; visual < head->count(); ++visual) {
        const int logical = head->logicalIndex(visual);
        if (!head->isSectionHidden(logical) && head->sectionSize(logical) > 0)
            shown << logical;
    }
    for (qsizetype i = 0; i < shown.size(); ++i) {
        const int column = shown.at(i);
        const QRect cellRect(columnViewportPosition(column), option.rect.top(), columnWidth(column), option.rect.height());
        // Cells scrolled fully off the left (right edge below 0) or starting at or past the
        // viewport's width are skipped.
        if (cellRect.right() < 0 || cellRect.left() >= right)
            continue;
        const QModelIndex cell = index.siblingAtColumn(column);
        if (!cell.isValid())
            continue;

        QStyleOptionViewItem opt = option;
        opt.rect = cellRect;
        opt.showDecorationSelected = true; // whole rows are selected
        if (shown.size() == 1)
            opt.viewItemPosition = QStyleOptionViewItem::OnlyOne;
        else if (i == 0)
            opt.viewItemPosition = QStyleOptionViewItem::Beginning;
        else if (i == shown.size() - 1)
            opt.viewItemPosition = QStyleOptionViewItem::End;
        else
            opt.viewItemPosition = QStyleOptionViewItem::Middle;
        // Selection is taken per cell from the selection model, not inherited from the row's
        // option.
        opt.state.setFlag(QStyle::State_Selected, selectionModel() && selectionModel()->isSelected(cell));
        // Only for an enabled row, a disabled cell loses State_Enabled and uses the Disabled
        // colours. Otherwise the cell uses Active colours when the window is active and Inactive
        // ones when it is not.
        if (option.state & QStyle::State_Enabled) {
            QPalette::ColorGroup group = QPalette::Inactive;
            if (!(cell.flags() & Qt::ItemIsEnabled)) {
                opt.state &= ~QStyle::State_Enabled;
                group = QPalette::Disabled;
            } else if (opt.state & QStyle::State_Active) {
                group = QPalette::Active;
            }
            opt.palette.setCurrentColorGroup(group);
        }

        painter->save();
        // Clipping to the cell keeps the panel and the delegate from painting into neighbouring
        // cells.
        painter->setClipRect(cellRect, Qt::IntersectClip);
        QStyleOptionViewItem panel = opt;
        panel.state &= ~QStyle::State_Selected; // the delegate draws the selection
        style()->drawPrimitive(QStyle::PE_PanelItemViewRow, &panel, painter, this);
        itemDelegateForIndex(cell)->paint(painter, opt, cell);
        painter->restore();
    }

    // One focus frame spans the whole row, drawn over the header's full length and shifted left by
    // the horizontal scroll. For example, with offset 120 and length 900 it runs from x = -120 to
    // x = 780.
    if (rowIsCurrent && hasFocus()) {
        QStyleOptionFocusRect focus;
        focus.QStyleOption::operator=(option);
        focus.state |= QStyle::State_KeyboardFocusChange;
        const QPalette::ColorGroup group = (option.state & QStyle::State_Enabled) ? QPalette::Normal : QPalette::Disabled;
        const bool selected = selectionModel() && selectionModel()->isSelected(index);
        // The frame's background is the highlight colour on a selected row and the window colour
        // otherwise.
        focus.backgroundColor = option.palette.color(group, selected ? QPalette::Highlight : QPalette::Window);
        focus.rect = QRect(-head->offset(), option.rect.top(), head->length(), option.rect.height());
        style()->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, painter);
    }
}

void GridTreeView::drawRow(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    if (!index.data(GridViewModel::IsGroupRole).toBool()) {
        // The tree leaves a nested row's first cell only what its indentation does not take, which pushes a
        // status picture into the next column; data rows under groups are drawn here instead. Rows at the top
        // (nothing grouped) are not indented.
        if (index.parent().isValid())
            drawDataRow(painter, option, index);
        else
            QTreeView::drawRow(painter, option, index);
        return;
    }
    // The group row starts at the header's scrolled origin and ends at the larger of the viewport
    // width and the header length. For example, with offset 0, a viewport of 800 and a header of
    // 600, it is 800 px wide and fills the visible line.
    const int level = index.data(GridViewModel::GroupLevelRole).toInt();
    const int left = -header()->offset();
    const int width = qMax(viewport()->width(), header()->length()) - left;
    const QRect row(left, option.rect.top(), width, option.rect.height());
    const bool selected = selectionModel() && selectionModel()->isSelected(index);

    painter->save();
    painter->fillRect(row, palette().color(selected ? QPalette::Highlight : QPalette::Button));
    painter->setPen(palette().color(QPalette::Mid));
    painter->drawLine(row.bottomLeft(), row.bottomRight());

    // The branch area grows by one indentation per level. With an indentation of 20, a level-0
    // group gets 20 px and a level-1 group gets 40 px, and its text starts 4 px after that.
    const int indent = indentation() * (level + 1);
    drawBranches(painter, QRect(left, row.top(), indent, row.height()), index);

    QRect text = row.adjusted(indent + 4, 0, -4, 0);
    const QModelIndex first = index.siblingAtColumn(0);
    const int image = first.data(DatasetModel::StatusImageRole).toInt();
    // The isValid test is needed because toInt on a missing value yields 0, which is itself a
    // picture index. A row with no status would otherwise paint picture 0, and a negative value
    // means no picture.
    if (first.data(DatasetModel::StatusImageRole).isValid() && image >= 0) {
        StatusImages::paint(*painter, GridItemDelegate::pictureRect(text, Qt::AlignLeft), image);
        // The text moves past the picture plus a 6 px gap.
        text.setLeft(text.left() + GridItemDelegate::PictureSize + 6);
    }
    QFont font = option.font;
    font.setBold(true);
    painter->setFont(font);
    painter->setPen(palette().color(selected ? QPalette::HighlightedText : QPalette::ButtonText));
    // Column 0's display text is the model's full group caption, drawn across the whole row.
    painter->drawText(text, Qt::AlignLeft | Qt::AlignVCenter, first.data(Qt::DisplayRole).toString());
    painter->restore();
}

} // namespace morvale
