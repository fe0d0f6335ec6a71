/*
 * Paints DataGrid cells at a fixed row height. A cell whose model value carries a non-negative
 * status image index gets only its styled background, with no text or icon, and then its picture
 * from StatusImages, placed by pictureRect. Every other cell is painted by the standard delegate
 * unchanged.
 */
#include "grid/GridItemDelegate.h"

#include "grid/DatasetModel.h"
#include "ui/StatusImages.h"

#include <QApplication>
#include <QPainter>

namespace morvale {

GridItemDelegate::GridItemDelegate(QObject* parent)
    : QStyledItemDelegate(parent)
{
}

QSize GridItemDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    QSize size = QStyledItemDelegate::sizeHint(option, index);
    // Only the height is overridden; the width still comes from the base hint.
    size.setHeight(RowHeight);
    return size;
}

QRect GridItemDelegate::pictureRect(const QRect& rect, Qt::Alignment alignment)
{
    // The picture keeps 2 pixels from each side. For example, a centred cell 40 wide at x 0 has an
    // inner width of 36, so x = 2 + (36 - 16) / 2 = 12.
    const QRect inner = rect.adjusted(2, 0, -2, 0);
    int x = inner.left();
    if (alignment & Qt::AlignHCenter)
        x = inner.left() + (inner.width() - PictureSize) / 2;
    else if (alignment & Qt::AlignRight)
        x = inner.right() - PictureSize + 1;
    const int y = rect.top() + (rect.height() - PictureSize) / 2;
    return QRect(x, y, PictureSize, PictureSize);
}

void GridItemDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    const QVariant image = index.data(DatasetModel::StatusImageRole);
    // A missing role value or a negative index means the cell has no picture.
    if (!image.isValid() || image.toInt() < 0) {
        QStyledItemDelegate::paint(painter, option, index);
        return;
    }
    QStyleOptionViewItem opt = option;
    initStyleOption(&opt, index);
    opt.text.clear();
    opt.icon = QIcon();
    // With text, icon and decoration cleared, the style draws only the background, selection and
    // focus.
    opt.features &= ~QStyleOptionViewItem::HasDecoration;
    const QWidget* widget = opt.widget;
    QStyle* style = widget ? widget->style() : QApplication::style();
    style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, widget);
    // A column narrower than the picture shows part of it rather than painting over its neighbour.
    painter->save();
    painter->setClipRect(opt.rect, Qt::IntersectClip);
    StatusImages::paint(*painter, pictureRect(opt.rect, opt.displayAlignment), image.toInt());
    painter->restore();
}

} // namespace morvale
