/*
 * Holds one of three kinds of decoded picture and draws it into a target rectangle. Each factory
 * function fills exactly one of the raster image, the shared SVG renderer or the shared recorded
 * drawing. size() and draw() check them in the order SVG, drawing, image. The vector kinds sit
 * behind shared_ptr, so copies of a Picture reuse one renderer or drawing.
 */
#include "library/Picture.h"

#include "config/AppError.h"

#include <QPainter>
#include <QPicture>
#include <QSvgRenderer>

namespace morvale {

Picture Picture::fromImage(const QImage& image)
{
    Picture picture;
    picture.m_image = image;
    return picture;
}

Picture Picture::fromSvg(const QByteArray& svg, const QString& invalidMessage)
{
    auto renderer = std::make_shared<QSvgRenderer>();
    // An SVG with an empty view box is refused, since size() is taken from the view box.
    if (!renderer->load(svg) || renderer->viewBoxF().isEmpty())
        throw AppError(invalidMessage);
    Picture picture;
    picture.m_svg = std::move(renderer);
    return picture;
}

Picture Picture::fromPicture(const QPicture& drawing, const QRectF& bounds, const QSizeF& naturalSize)
{
    Picture picture;
    picture.m_drawing = std::make_shared<QPicture>(drawing);
    picture.m_drawingBounds = bounds;
    picture.m_drawingSize = naturalSize;
    return picture;
}

bool Picture::isNull() const
{
    return m_svg == nullptr && m_drawing == nullptr && m_image.isNull();
}

QSizeF Picture::size() const
{
    if (m_svg)
        return m_svg->viewBoxF().size();
    if (m_drawing)
        return m_drawingSize;
    return QSizeF(m_image.size());
}

void Picture::draw(QPainter& painter, const QRectF& target) const
{
    if (target.isEmpty())
        return;
    if (m_svg) {
        m_svg->render(&painter, target);
    } else if (m_drawing) {
        painter.save();
        painter.setClipRect(target, Qt::IntersectClip);
        painter.translate(target.topLeft());
        // Maps bounds onto target. For example, bounds of 200 x 100 drawn into a 400 x 200 target
        // are scaled by 2 on both axes.
        painter.scale(target.width() / m_drawingBounds.width(), target.height() / m_drawingBounds.height());
        painter.translate(-m_drawingBounds.topLeft());
        // A recorded drawing plays back scaled by the device's resolution over its own; the target already
        // says how large it is to be.
        const QPaintDevice* device = painter.device();
        if (device != nullptr && device->logicalDpiX() > 0 && device->logicalDpiY() > 0)
            painter.scale(double(m_drawing->logicalDpiX()) / device->logicalDpiX(),
                          double(m_drawing->logicalDpiY()) / device->logicalDpiY());
        painter.drawPicture(0, 0, *m_drawing);
        painter.restore();
    } else if (!m_image.isNull()) {
        painter.save();
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(target, m_image);
        painter.restore();
    }
}

} // namespace morvale
