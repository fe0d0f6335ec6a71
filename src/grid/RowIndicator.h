#pragma once

#include <QPointer>
#include <QWidget>

class QTreeView;

namespace morvale {

// The narrow column left of a grid's rows that marks the current row with an arrow, level with the rows.
class RowIndicator final : public QWidget
{
    Q_OBJECT
public:
    static constexpr int IndicatorWidth = 12;

    explicit RowIndicator(QTreeView* view, QWidget* parent = nullptr);

    QSize sizeHint() const override;
    // Where the arrow of the current row is, in this widget; empty when no row is current or shown.
    QRect currentMarkRect() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QPointer<QTreeView> m_view;
    QPointer<QWidget> m_viewport; // watched without asking the view, which may be going away
};

} // namespace morvale
