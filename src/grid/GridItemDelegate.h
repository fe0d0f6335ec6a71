#pragma once

#include <QStyledItemDelegate>

namespace morvale {

// Paints the cells of a DataGrid: rows of a fixed height, and in status picture columns the picture of the
// value placed as the column's alignment says, with no text.
class GridItemDelegate final : public QStyledItemDelegate
{
    Q_OBJECT
public:
    static constexpr int RowHeight = 21;
    static constexpr int PictureSize = 16;

    explicit GridItemDelegate(QObject* parent = nullptr);

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;

    // Where a status picture goes in a cell of rect with the given alignment.
    static QRect pictureRect(const QRect& rect, Qt::Alignment alignment);
};

} // namespace morvale
