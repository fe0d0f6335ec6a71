/*
 * Icon engine that draws one StatusImages picture on demand. In the modes other than Disabled,
 * paint draws the vectors straight onto the target. The Disabled mode and pixmap requests go
 * through render, which draws into an image of the device size, greys and fades it for Disabled,
 * and keeps the result in QPixmapCache under a key built from index, size and mode.
 */
#include "ui/StatusIconEngine.h"

#include "ui/StatusImages.h"

#include <QImage>
#include <QPainter>
#include <QPixmapCache>

namespace morvale {

StatusIconEngine::StatusIconEngine(int index) : m_index(index) {}

void StatusIconEngine::paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State)
{
    // In every mode but Disabled the vectors are drawn directly, so the picture stays crisp at any
    // scale.
    if (mode != QIcon::Disabled) {
        StatusImages::paint(*painter, QRectF(rect), m_index);
        return;
    }
    // The faded picture is rendered in device pixels and tagged with the ratio, so on a 2x screen
    // a 16 by 16 rect gets a 32 by 32 pixmap drawn at logical size.
    const qreal dpr = painter->device() ? painter->device()->devicePixelRatio() : 1.0;
    QPixmap faded = render(rect.size() * dpr, mode);
    faded.setDevicePixelRatio(dpr);
    painter->drawPixmap(rect, faded);
}

QSize StatusIconEngine::actualSize(const QSize& size, QIcon::Mode, QIcon::State)
{
    return size;
}

QPixmap StatusIconEngine::pixmap(const QSize& size, QIcon::Mode mode, QIcon::State)
{
    return render(size, mode);
}

QList<QSize> StatusIconEngine::availableSizes(QIcon::Mode, QIcon::State)
{
    return {QSize(StatusImages::NominalSize, StatusImages::NominalSize),
            QSize(2 * StatusImages::NominalSize, 2 * StatusImages::NominalSize)};
}

QString StatusIconEngine::key() const
{
    return QStringLiteral("morvale-status");
}

QIconEngine* StatusIconEngine::clone() const
{
    return new StatusIconEngine(m_index);
}

bool StatusIconEngine::isNull()
{
    return false;
}

QPixmap StatusIconEngine::render(const QSize& deviceSize, QIcon::Mode mode) const
{
    if (deviceSize.isEmpty())
        return {};
    const QString cacheKey = QStringLiteral("morvale-status-%1-%2x%3-%4")
                                 .arg(m_index)
                                 .arg(deviceSize.width())
                                 .arg(deviceSize.height())
                                 .arg(int(mode));
    QPixmap cached;
    if (QPixmapCache::find(cacheKey, &cached))
        return cached;

    QImage image(deviceSize, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
        QPainter painter(&image);
        StatusImages::paint(painter, QRectF(QPointF(0, 0), QSizeF(deviceSize)), m_index);
    }
    if (mode == QIcon::Disabled) {
        // Grey and faded, the usual look of a command that cannot be used now.
        image = image.convertToFormat(QImage::Format_ARGB32);
        for (int y = 0; y < image.height(); ++y) {
            auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
            for (int x = 0; x < image.width(); ++x) {
                const int grey = qGray(line[x]);
                // Alpha is cut to 45 percent with integer division, so a fully opaque 255 becomes
                // 114.
                line[x] = qRgba(grey, grey, grey, qAlpha(line[x]) * 45 / 100);
            }
        }
    }
    cached = QPixmap::fromImage(image);
    QPixmapCache::insert(cacheKey, cached);
    return cached;
}

} // namespace morvale
