/*
 * Plays a delayed slide-in for a label with one timer and a phase that advance steps through.
 * startAppearing hides the label and arms the timer for Delay. The first timeout shows the label
 * at the box's right edge with no width. Later timeouts, every StepInterval, move it left until it
 * snaps to its resting place and emits appeared.
 */
#include "about/AppearingLabel.h"

#include <QPainter>
#include <QStyle>

namespace morvale {

AppearingLabel::AppearingLabel(QWidget* box) : QLabel(box), m_timer(new QTimer(this))
{
    connect(m_timer, &QTimer::timeout, this, &AppearingLabel::advance);
    hide();
}

QSize AppearingLabel::fullSize() const
{
    return sizeHint();
}

void AppearingLabel::startAppearing()
{
    m_timer->stop();
    hide();
    setGeometry(QRect(m_rest, fullSize()));
    m_phase = Phase::Waiting;
    m_timer->start(Delay);
}

void AppearingLabel::stopAppearing()
{
    m_timer->stop();
    // A finished label stays Done, so phase() still reports that the animation completed.
    if (m_phase == Phase::Waiting || m_phase == Phase::Moving)
        m_phase = Phase::Idle;
}

void AppearingLabel::advance()
{
    const QSize full = fullSize();
    // Without a parent the label's own full width stands in for the box.
    const int boxWidth = parentWidget() ? parentWidget()->width() : full.width();
    switch (m_phase) {
    case Phase::Waiting:
        setGeometry(boxWidth, m_rest.y(), 0, full.height());
        show();
        m_phase = Phase::Moving;
        m_timer->start(StepInterval);
        return;
    case Phase::Moving: {
        const int x = this->x() - Step;
        // With rest x 4 and a box 269 wide, x runs 266, 263, … 8, 5; at 5 the gap 1 is under Step,
        // so the label snaps to x 4.
        if (x - m_rest.x() < Step) {
            m_timer->stop();
            setGeometry(QRect(m_rest, full));
            m_phase = Phase::Done;
            emit appeared();
            return;
        }
        // Width is what fits between x and the box's right edge, never more than full: at x 200 in
        // a 269 box, width 69.
        setGeometry(x, m_rest.y(), qBound(0, boxWidth - x, full.width()), full.height());
        return;
    }
    case Phase::Idle:
    case Phase::Done:
        m_timer->stop();
        return;
    }
}

void AppearingLabel::paintEvent(QPaintEvent* event)
{
    const QSize full = fullSize();
    if (width() >= full.width()) {
        QLabel::paintEvent(event);
        return;
    }
    // While the label is narrower than its text, the text keeps its full-size layout and is cut at the
    // label's right edge, so it slides in rather than being squeezed.
    QPainter painter(this);
    // The full-size area keeps the centred alignment measured against the full text width.
    const QRect area = QRect(QPoint(0, 0), full).marginsRemoved(contentsMargins());
    style()->drawItemText(&painter, area, int(alignment()), palette(), isEnabled(), text(), foregroundRole());
}

} // namespace morvale
