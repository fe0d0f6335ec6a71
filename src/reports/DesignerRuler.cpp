/*
 * Paints the two millimetre rulers beside the designer view. paintEvent reads the view's scale,
 * its scroll position, the band spans, the content width and the selection span from DesignerView
 * each time it runs. It fills the white and marked extents, then hands each stretch to drawScale,
 * which picks a tick spacing and a numbering interval from the pixels per millimetre. The ruler
 * keeps nothing but its orientation and its view, so it shows new values only when the view
 * repaints it through updateRulers.
 */
#include "reports/DesignerRuler.h"

#include "reports/DesignerItems.h"
#include "reports/DesignerView.h"

#include <QPainter>

#include <cmath>

namespace morvale {

namespace {

// Grey outside the bands, white over them and light blue over the selected elements' extent; kInk
// draws the ticks and numbers, and a darker kOutside draws the edge line.
const QColor kOutside(0xd4, 0xd4, 0xd4);
const QColor kInside(Qt::white);
const QColor kMarked(0xb8, 0xd4, 0xf4);
const QColor kInk(0x40, 0x40, 0x40);

} // namespace

// Parented to the view, so the ruler is deleted with it; the view's resizeEvent places it in the
// viewport margin. Each orientation gets its own object name, and the font drops to 7 points so
// that numbers fit the ruler's depth.
DesignerRuler::DesignerRuler(Qt::Orientation orientation, DesignerView& view)
    : QWidget(&view), m_orientation(orientation), m_view(view)
{
    setObjectName(orientation == Qt::Horizontal ? QStringLiteral("TopRuler") : QStringLiteral("LeftRuler"));
    QFont small = font();
    small.setPointSizeF(7);
    setFont(small);
}

void DesignerRuler::drawScale(QPainter& painter, double origin, double pixelsPerMm, double lengthMm) const
{
    // depth is the ruler's thickness across the scale; extent, below, is its length along it.
    const bool across = m_orientation == Qt::Horizontal;
    const double depth = across ? height() : width();
    // Ticks at least 4 pixels apart, numbers at least 28.
    double tick = 1;
    // Takes the first step wide enough, or 50 if none is: at 3 pixels per mm, 1 mm gives 3 pixels
    // and 2 mm gives 6, so ticks fall every 2 mm.
    for (double step : {1.0, 2.0, 5.0, 10.0, 20.0, 50.0}) {
        tick = step;
        if (step * pixelsPerMm >= 4)
            break;
    }
    // The same for numbers, falling back to 200: at 3 pixels per mm, 5 mm gives 15 pixels and 10
    // mm gives 30, so every 10 mm is numbered.
    double label = 10;
    for (double step : {5.0, 10.0, 20.0, 50.0, 100.0, 200.0}) {
        label = step;
        if (step * pixelsPerMm >= 28)
            break;
    }
    const double extent = across ? width() : height();
    // Starts at the last tick before the widget's near edge, never below 0: with origin -100, 3
    // pixels per mm and ticks of 2, 100/3/2 is 16.67, floored to 16, so the first tick is 32 mm at
    // pixel -4. The end is whichever comes first, the stretch's end or the widget's far edge.
    const double firstMm = std::max(0.0, std::floor(-origin / pixelsPerMm / tick) * tick);
    const double lastMm = std::min(lengthMm, (extent - origin) / pixelsPerMm);
    painter.setPen(kInk);
    // The 1e-6 slack keeps a last tick that summed steps left a hair past lastMm, and the same
    // nudge inside fmod makes 9.9999999 count as a multiple of 10.
    for (double mm = firstMm; mm <= lastMm + 1e-6; mm += tick) {
        const double at = origin + mm * pixelsPerMm;
        const bool numbered = std::fmod(mm + 1e-6, label) < 1e-3;
        const bool half = std::fmod(mm + 1e-6, label / 2) < 1e-3;
        // Numbered ticks reach 55% of the depth, ticks at half the numbering interval 35% and all
        // others 20%, each drawn from the inner edge.
        const double length = numbered ? depth * 0.55 : half ? depth * 0.35 : depth * 0.2;
        if (across)
            painter.drawLine(QPointF(at, depth - length), QPointF(at, depth));
        else
            painter.drawLine(QPointF(depth - length, at), QPointF(depth, at));
        // 0 is left unnumbered; in the vertical ruler the text is turned a quarter
        // counter-clockwise and placed just above its tick.
        if (numbered && mm > 0) {
            const QString text = QString::number(int(std::lround(mm)));
            if (across) {
                painter.drawText(QPointF(at + 2, depth * 0.45), text);
            } else {
                painter.save();
                painter.translate(depth * 0.45, at - 2);
                painter.rotate(-90);
                painter.drawText(QPointF(0, 0), text);
                painter.restore();
            }
        }
    }
}

void DesignerRuler::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), kOutside);
    // View pixels per mm: the view's horizontal scale (scene units to pixels) times
    // kDesignerScale. When it is not positive, only the grey fill is drawn.
    const double pixelsPerMm = m_view.transform().m11() * kDesignerScale;
    if (pixelsPerMm <= 0)
        return;
    const QRectF marked = m_view.selectionSpan();
    // Where scene 0,0, the bands' top-left corner, falls in view pixels; the top ruler counts from
    // its x.
    const QPointF zero = m_view.mapFromScene(QPointF(0, 0));
    if (m_orientation == Qt::Horizontal) {
        const double widthMm = m_view.contentWidth() / kDesignerScale;
        painter.fillRect(QRectF(zero.x(), 0, widthMm * pixelsPerMm, height()), kInside);
        if (!marked.isNull()) {
            const double from = m_view.mapFromScene(marked.topLeft()).x();
            const double to = m_view.mapFromScene(marked.bottomRight()).x();
            painter.fillRect(QRectF(from, 0, to - from, height()), kMarked);
        }
        drawScale(painter, zero.x(), pixelsPerMm, widthMm);
        painter.setPen(kOutside.darker(130));
        painter.drawLine(0, height() - 1, width(), height() - 1);
        return;
    }
    // Each band is its own stretch, counting from 0 mm at its top; bands lying wholly above or
    // below the widget are skipped.
    for (const auto& [top, length] : m_view.bandSpans()) {
        const double from = m_view.mapFromScene(QPointF(0, top)).y();
        const double heightMm = length / kDesignerScale;
        if (from > height() || from + heightMm * pixelsPerMm < 0)
            continue;
        painter.fillRect(QRectF(0, from, width(), heightMm * pixelsPerMm), kInside);
        if (!marked.isNull()) {
            const QRectF band(0, top, 1, length);
            // Only the part of the selection's vertical span inside this band is marked, so a
            // selection across two bands marks each band but not the gap between them.
            const QRectF inBand = band.intersected(QRectF(0, marked.top(), 1, marked.height()));
            if (!inBand.isEmpty()) {
                const double a = m_view.mapFromScene(QPointF(0, inBand.top())).y();
                const double b = m_view.mapFromScene(QPointF(0, inBand.bottom())).y();
                painter.fillRect(QRectF(0, a, width(), b - a), kMarked);
            }
        }
        painter.save();
        // Clipped to the band plus one pixel, so its ticks and numbers do not spill into the gap
        // or the next band.
        painter.setClipRect(QRectF(0, from, width(), heightMm * pixelsPerMm + 1));
        drawScale(painter, from, pixelsPerMm, heightMm);
        painter.restore();
    }
    painter.setPen(kOutside.darker(130));
    painter.drawLine(width() - 1, 0, width() - 1, height());
}

} // namespace morvale
