#include "reports/BarcodePainter.h"

#include "reports/BarcodeSymbol.h"

#include <QFontMetricsF>
#include <QList>
#include <QPainter>

#include <algorithm>

namespace morvale {

namespace {

// The height of the value's line under the code; none when the place is too low to hold both.
double textHeight(QPainter& painter, const QRectF& rect, const BarcodePainter::Look& look)
{
    if (!look.showText)
        return 0;
    const double height = QFontMetricsF(look.font, painter.device()).height();
    return rect.height() >= 2.5 * height ? height : 0;
}

double alignedLeft(const QRectF& rect, double width, Qt::Alignment alignment)
{
    if (alignment & Qt::AlignRight)
        return rect.right() - width;
    if (alignment & Qt::AlignHCenter)
        return rect.left() + (rect.width() - width) / 2;
    return rect.left();
}

} // namespace

QRectF BarcodePainter::symbolRect(QPainter& painter, const QRectF& rect, const BarcodeSymbol& symbol, const Look& look)
{
    const QSizeF size = symbol.size();
    if (!symbol.isValid() || size.isEmpty())
        return {};
    const double text = textHeight(painter, rect, look);
    const QRectF area(rect.left(), rect.top(), rect.width(), std::max(0.0, rect.height() - text));
    if (!symbol.isMatrix())
        return area; // bars fill the width and stretch to the height
    const double scale = std::min(area.width() / size.width(), area.height() / size.height());
    const QSizeF scaled = size * scale;
    return QRectF(QPointF(alignedLeft(area, scaled.width(), look.alignment), area.top()), scaled);
}

void BarcodePainter::paint(QPainter& painter, const QRectF& rect, const BarcodeSymbol& symbol, const Look& look)
{
    painter.save();
    if (!symbol.isValid()) {
        QPen frame(look.ink);
        frame.setWidthF(look.frameWidth);
        frame.setJoinStyle(Qt::MiterJoin);
        painter.setPen(frame);
        painter.setBrush(Qt::NoBrush);
        const double inset = look.frameWidth / 2;
        painter.drawRect(rect.adjusted(inset, inset, -inset, -inset));
        painter.restore();
        return;
    }
    const QRectF target = symbolRect(painter, rect, symbol, look);
    const double sx = target.width() / symbol.size().width();
    const double sy = target.height() / symbol.size().height();
    QList<QRectF> modules;
    modules.reserve(symbol.rectangles().size());
    for (const QRectF& r : symbol.rectangles())
        modules << QRectF(target.left() + r.x() * sx, target.top() + r.y() * sy, r.width() * sx, r.height() * sy);
    // One call: a PDF gets the rectangles as one filled path (no seams between modules, and small).
    painter.setPen(Qt::NoPen);
    painter.setBrush(look.ink);
    painter.drawRects(modules.constData(), int(modules.size()));

    if (const double height = textHeight(painter, rect, look); height > 0) {
        painter.setFont(look.font);
        painter.setPen(look.ink);
        const QFontMetricsF metrics(look.font, painter.device());
        // A value wider than the code is shortened visibly rather than cut off unseen.
        const QString text = metrics.elidedText(look.text.isEmpty() ? symbol.value() : look.text, Qt::ElideRight,
                                                std::max(rect.width(), 1.0));
        const double width = metrics.horizontalAdvance(text);
        // Under a square code its value stands under the code; under bars, centred at the place's foot.
        const QRectF under = symbol.isMatrix() ? QRectF(target.left(), target.bottom(), target.width(), height)
                                               : QRectF(rect.left(), rect.bottom() - height, rect.width(), height);
        const double x = symbol.isMatrix() ? alignedLeft(rect, width, look.alignment)
                                           : under.left() + (under.width() - width) / 2;
        painter.drawText(QPointF(x, under.top() + metrics.ascent()), text);
    }
    painter.restore();
}

} // namespace morvale
