/*
 * Draws a fixed-width strip beside a QTreeView, with a line level with the bottom of each shown
 * row and a triangle at the current row. An event filter on the view's viewport repaints the strip
 * whenever the viewport paints or resizes, so the strip follows scrolling and row changes. Row
 * rectangles come in viewport coordinates and are shifted down by the viewport's top inside the
 * view. They therefore line up only while this strip's top is level with the view's top.
 */
#include "grid/RowIndicator.h"

#include <QEvent>
#include <QPainter>
#include <QTreeView>

namespace morvale {

RowIndicator::RowIndicator(QTreeView* view, QWidget* parent)
    : QWidget(parent)
    , m_view(view)
    , m_viewport(view->viewport())
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
    // Whatever repaints the rows (scrolling, a new current row, new rows) repaints the marks too.
    m_viewport->installEventFilter(this);
}

QSize RowIndicator::sizeHint() const
{
    return {IndicatorWidth, 0};
}

bool RowIndicator::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_viewport && (event->type() == QEvent::Paint || event->type() == QEvent::Resize))
        update();
    return QWidget::eventFilter(watched, event);
}

QRect RowIndicator::currentMarkRect() const
{
    if (!m_view)
        return {};
    const QModelIndex current = m_view->currentIndex();
    if (!current.isValid())
        return {};
    const QRect row = m_view->visualRect(current);
    // Rows scrolled wholly above or below the viewport get no arrow.
    if (!row.isValid() || row.bottom() < 0 || row.top() >= m_view->viewport()->height())
        return {};
    const int top = m_view->viewport()->geometry().top() + row.top();
    return QRect(0, top, width(), row.height());
}

void RowIndicator::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), palette().color(QPalette::Button));
    if (!m_view)
        return;
    const int offset = m_view->viewport()->geometry().top();
    painter.setPen(palette().color(QPalette::Mid));
    painter.drawLine(width() - 1, 0, width() - 1, height());
    painter.drawLine(0, offset - 1, width(), offset - 1);
    // Cell borders level with the rows shown.
    for (QModelIndex index = m_view->indexAt(QPoint(1, 1)); index.isValid(); index = m_view->indexBelow(index)) {
        const QRect row = m_view->visualRect(index);
        if (row.top() >= m_view->viewport()->height())
            break;
        painter.drawLine(0, offset + row.bottom(), width(), offset + row.bottom());
    }
    const QRect mark = currentMarkRect();
    if (mark.isEmpty())
        return;
    // Clips to the area below the header band, so the arrow of a half-hidden top row is cut off
    // instead of drawn over the header.
    painter.setClipRect(QRect(0, offset, width(), height() - offset));
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(palette().color(QPalette::ButtonText));
    const QPointF centre = QRectF(mark).center();
    painter.drawPolygon(QPolygonF{centre + QPointF(-2.5, -4), centre + QPointF(2.5, 0), centre + QPointF(-2.5, 4)});
}

} // namespace morvale
