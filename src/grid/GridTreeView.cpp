#include "grid/GridTreeView.h"

#include "grid/DatasetModel.h"
#include "grid/GridItemDelegate.h"
#include "grid/GridViewModel.h"
#include "ui/StatusImages.h"

#include <QHeaderView>
#include <QPainter>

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

void GridTreeView::drawRow(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    if (!index.data(GridViewModel::IsGroupRole).toBool()) {
        QTreeView::drawRow(painter, option, index);
        return;
    }
    const int level = index.data(GridViewModel::GroupLevelRole).toInt();
    const int left = -header()->offset();
    const int width = qMax(viewport()->width(), header()->length()) - left;
    const QRect row(left, option.rect.top(), width, option.rect.height());
    const bool selected = selectionModel() && selectionModel()->isSelected(index);

    painter->save();
    painter->fillRect(row, palette().color(selected ? QPalette::Highlight : QPalette::Button));
    painter->setPen(palette().color(QPalette::Mid));
    painter->drawLine(row.bottomLeft(), row.bottomRight());

    const int indent = indentation() * (level + 1);
    drawBranches(painter, QRect(left, row.top(), indent, row.height()), index);

    QRect text = row.adjusted(indent + 4, 0, -4, 0);
    const QModelIndex first = index.siblingAtColumn(0);
    const int image = first.data(DatasetModel::StatusImageRole).toInt();
    if (first.data(DatasetModel::StatusImageRole).isValid() && image >= 0) {
        StatusImages::paint(*painter, GridItemDelegate::pictureRect(text, Qt::AlignLeft), image);
        text.setLeft(text.left() + GridItemDelegate::PictureSize + 6);
    }
    QFont font = option.font;
    font.setBold(true);
    painter->setFont(font);
    painter->setPen(palette().color(selected ? QPalette::HighlightedText : QPalette::ButtonText));
    painter->drawText(text, Qt::AlignLeft | Qt::AlignVCenter, first.data(Qt::DisplayRole).toString());
    painter->restore();
}

} // namespace morvale
