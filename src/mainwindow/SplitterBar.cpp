/*
 * Draws the splitter bar and turns a left-button drag into dragged() signals carrying the vertical
 * distance from the press point. A press records the global y and emits dragStarted; each move and
 * the release emit the full offset since that press, not a step, and the release ends the drag.
 */
#include "mainwindow/SplitterBar.h"

#include <QMouseEvent>
#include <QPainter>

namespace morvale {

SplitterBar::SplitterBar(QWidget* parent) : QWidget(parent)
{
    // The bar's height is fixed at kThickness (12 px) while its width follows the layout.
    setFixedHeight(kThickness);
    setCursor(Qt::SplitVCursor);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void SplitterBar::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), palette().window());
    painter.setPen(palette().mid().color());
    painter.drawLine(0, 0, width(), 0);
    painter.drawLine(0, height() - 1, width(), height() - 1);

    // A short row of dots in the middle of the bar, two rows deep, as a grip.
    constexpr int dots = 24;
    constexpr int pitch = 4;
    // The grip is 24 × 4 = 96 px wide and centered: a 400 px bar starts it at x = 152; top is 12 /
    // 2 - 2 = 4 in a 12 px bar.
    const int left = (width() - dots * pitch) / 2;
    const int top = height() / 2 - 2;
    painter.setPen(Qt::NoPen);
    for (int i = 0; i < dots; ++i) {
        const int x = left + i * pitch;
        // Light squares sit one pixel below and to the right of the dark ones, giving each dot a
        // raised edge; the second row is offset by half a pitch.
        painter.setBrush(palette().light());
        painter.drawRect(x + 1, top + 1, 2, 2);
        painter.drawRect(x + 1 + pitch / 2, top + 3, 2, 2);
        painter.setBrush(palette().dark());
        painter.drawRect(x, top, 2, 2);
        painter.drawRect(x + pitch / 2, top + 2, 2, 2);
    }
}

void SplitterBar::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    m_dragging = true;
    // Global coordinates keep the offset right while the bar itself moves as the grids are laid
    // out again; local y would shift with it.
    m_pressY = event->globalPosition().toPoint().y();
    emit dragStarted();
}

void SplitterBar::mouseMoveEvent(QMouseEvent* event)
{
    if (!m_dragging)
        return;
    emit dragged(event->globalPosition().toPoint().y() - m_pressY);
}

void SplitterBar::mouseReleaseEvent(QMouseEvent* event)
{
    if (m_dragging && event->button() == Qt::LeftButton) {
        // The release sends the final offset once more, so the last position is applied even with
        // no move after the press.
        emit dragged(event->globalPosition().toPoint().y() - m_pressY);
        m_dragging = false;
    }
}

} // namespace morvale
