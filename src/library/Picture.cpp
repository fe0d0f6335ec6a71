#include "library/Picture.h"

#include "config/AppError.h"

#include <QPainter>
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
    if (!renderer->load(svg) || renderer->viewBoxF().isEmpty())
        throw AppError(invalidMessage);
    Picture picture;
    picture.m_svg = std::move(renderer);
    return picture;
}

bool Picture::isNull() const
{
    return m_svg == nullptr && m_image.isNull();
}

QSizeF Picture::size() const
{
    if (m_svg)
        return m_svg->viewBoxF().size();
    return QSizeF(m_image.size());
}

void Picture::draw(QPainter& painter, const QRectF& target) const
{
    if (target.isEmpty())
        return;
    if (m_svg) {
        m_svg->render(&painter, target);
    } else if (!m_image.isNull()) {
        painter.save();
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(target, m_image);
        painter.restore();
    }
}

} // namespace morvale
