#pragma once

#include <QTreeView>

namespace morvale {

// The rows of a DataGrid: data rows drawn cell by cell, group rows drawn across the whole row with their
// text and expand button.
class GridTreeView final : public QTreeView
{
    Q_OBJECT
public:
    explicit GridTreeView(QWidget* parent = nullptr);

protected:
    void drawRow(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};

} // namespace morvale
