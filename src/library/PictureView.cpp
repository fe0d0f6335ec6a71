/*
 * Holds a Picture and paints it at the largest size that fits the widget with its proportions
 * kept, anchored at the top-left. setPicture and clear schedule a repaint.
 */
#include "library/PictureView.h"

#include <QPainter>

#include <algorithm>

namespace morvale {

PictureView::PictureView(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("Image1"));
}

void PictureView::setPicture(const Picture& picture)
{
    m_picture = picture;
    update();
}

void PictureView::clear()
{
    m_picture = Picture();
    update();
}

QRectF PictureView::placement(const QSizeF& pictureSize, const QSizeF& areaSize)
{
    if (pictureSize.isEmpty() || areaSize.isEmpty())
        return {};
    // Example: a 400 x 200 picture in a 300 x 300 area scales by min(0.75, 1.5) = 0.75, giving 300
    // x 150.
    const qreal scale = std::min(areaSize.width() / pictureSize.width(), areaSize.height() / pictureSize.height());
    return QRectF(QPointF(0, 0), pictureSize * scale);
}

QRectF PictureView::pictureRect() const
{
    if (m_picture.isNull())
        return {};
    return placement(m_picture.size(), QSizeF(size()));
}

void PictureView::paintEvent(QPaintEvent*)
{
    const QRectF target = pictureRect();
    if (target.isEmpty())
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    m_picture.draw(painter, target);
}

} // namespace morvale
