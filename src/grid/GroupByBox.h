#pragma once

#include "grid/GridColumn.h"

#include <QFrame>
#include <QVector>

class QHBoxLayout;
class QLabel;

namespace morvale {

// The group-by box above a grid: one button per grouping column, in level order. A header dropped on the
// box groups by its column; a button's caption turns the group order round; its cross ungroups the column.
class GroupByBox final : public QFrame
{
    Q_OBJECT
public:
    struct Item
    {
        QString componentName;
        QString caption;
        SortOrder order = SortOrder::Ascending;
    };

    explicit GroupByBox(QWidget* parent = nullptr);
    ~GroupByBox() override;
    Q_DISABLE_COPY_MOVE(GroupByBox)

    void setItems(const QVector<Item>& items);
    int itemCount() const { return static_cast<int>(m_items.size()); }
    // The level a column dropped at globalPos takes: the number of buttons left of it.
    int levelAt(const QPoint& globalPos) const;
    void setDropHighlight(bool on);

signals:
    void ungroupRequested(const QString& componentName);
    void orderToggleRequested(const QString& componentName);

private:
    void paintEvent(QPaintEvent* event) override;

    QVector<Item> m_items;
    QVector<QWidget*> m_chips;
    QHBoxLayout* m_layout = nullptr;
    QLabel* m_hint = nullptr;
    bool m_highlight = false;
};

} // namespace morvale
