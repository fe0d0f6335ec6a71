/*
 * Animates drifting stars: start places StarCount stars past the right edge and starts the timer.
 * Each timer tick runs advance, which moves the stars, renews those past the left edge and
 * repaints. One seeded generator feeds every random choice.
 */
#include "about/StarField.h"

#include <QPainter>

namespace morvale {

StarField::StarField(QWidget* parent)
    : QWidget(parent), m_timer(new QTimer(this)), m_random(QRandomGenerator::global()->generate())
{
    setAttribute(Qt::WA_OpaquePaintEvent);
    m_timer->setInterval(FrameInterval);
    connect(m_timer, &QTimer::timeout, this, &StarField::advance);
}

void StarField::renew(Star& star, int x)
{
    star.x = x;
    star.y = m_random.bounded(qMax(1, height()));
    // bounded excludes its upper end, hence the +1, giving speeds 1 to 10.
    star.speed = m_random.bounded(MinSpeed, MaxSpeed + 1);
    star.grey = m_random.bounded(MinGrey, MaxGrey + 1);
}

void StarField::start()
{
    m_stars.resize(StarCount);
    const int w = qMax(1, width());
    for (Star& star : m_stars)
        renew(star, w + m_random.bounded(w / 2 + 1));
    m_timer->start();
    update();
}

void StarField::stop()
{
    m_timer->stop();
}

void StarField::advance()
{
    for (Star& star : m_stars) {
        star.x -= star.speed;
        if (star.x < 0)
            renew(star, width());
    }
    update();
}

void StarField::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), Qt::black);
    for (const Star& star : std::as_const(m_stars)) {
        // Stars renewed at x = width() stay undrawn until they move in.
        if (star.x < width())
            painter.fillRect(star.x, star.y, 1, 1, QColor(star.grey, star.grey, star.grey));
    }
}

} // namespace morvale
