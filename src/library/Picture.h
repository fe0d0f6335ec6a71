#pragma once

#include <QByteArray>
#include <QImage>
#include <QRectF>
#include <QSizeF>

#include <memory>

class QPainter;
class QPicture;
class QSvgRenderer;

namespace morvale {

// A decoded picture: a raster image, or a vector drawing (an SVG document or recorded QPainter commands)
// that stays sharp at any size. Copies share the decoded data.
class Picture final
{
public:
    Picture() = default;
    static Picture fromImage(const QImage& image);
    // Throws AppError(invalidMessage) when the SVG text cannot be read or has no size.
    static Picture fromSvg(const QByteArray& svg, const QString& invalidMessage);
    // Recorded drawing commands covering bounds (in the commands' coordinates), made at naturalSize.
    static Picture fromPicture(const QPicture& picture, const QRectF& bounds, const QSizeF& naturalSize);

    bool isNull() const;
    bool isVector() const { return m_svg != nullptr || m_drawing != nullptr; }
    // The size at which the picture was made, in pixels; only its proportions matter for showing it.
    QSizeF size() const;
    void draw(QPainter& painter, const QRectF& target) const;

    const QImage& image() const { return m_image; }

private:
    QImage m_image;
    std::shared_ptr<QSvgRenderer> m_svg;
    std::shared_ptr<QPicture> m_drawing;
    QRectF m_drawingBounds;
    QSizeF m_drawingSize;
};

} // namespace morvale
