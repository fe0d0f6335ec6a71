#pragma once

#include <QTreeView>

namespace morvale {

// The rows of a DataGrid: data rows drawn cell by cell, group rows drawn across the whole row with their
// text and expand button. Only group rows are indented by their level: a data row keeps every cell to the
// full width of its column, as it is when nothing is grouped, so the first column's pictures are never
// pushed out of it or hidden by the indentation.
class GridTreeView final : public QTreeView
{
    Q_OBJECT
public:
    explicit GridTreeView(QWidget* parent = nullptr);

    // A data row's cell: the whole section of its column in the row's line.
    QRect visualRect(const QModelIndex& index) const override;

protected:
    void drawRow(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    void drawDataRow(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const;
};

} // namespace morvale
