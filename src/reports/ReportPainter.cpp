/*
 * Paints laid-out report pages on any paged paint device. render() sets the report's page layout
 * on the device, opens one painter for the whole run and calls paintPage() for each page.
 * paintPage() finds each item's element through the item's band and element indices and converts
 * its millimetre rect to device units with dotsPerMm. It then draws the item according to the
 * element's kind, using the item's script style when there is one and the element's designed look
 * otherwise. Painter state is saved and restored around every item, so one item's pen or font
 * never carries over to the next.
 */
#include "reports/ReportPainter.h"

#include "reports/BarcodePainter.h"
#include "reports/BarcodeSymbol.h"
#include "reports/TextMeasure.h"

#include <QPagedPaintDevice>
#include <QPainter>
#include <QPen>

namespace morvale {

namespace {

// The element's frame, when it has a colour: at least one device pixel wide.
void drawFrame(QPainter& painter, const ReportElement& e, const QRectF& rect, double dotsPerMm)
{
    // An element with no border colour gets no frame.
    if (!e.borderColor.isValid())
        return;
    QPen border(e.borderColor);
    // The width is converted from millimetres to device pixels with a floor of one pixel. For
    // example, 0.25 mm at 300 dpi (about 11.81 dots per mm) gives about 2.95 pixels, and a width
    // of 0 gives 1 pixel.
    border.setWidthF(std::max(e.lineWidth * dotsPerMm, 1.0));
    painter.setPen(border);
    painter.drawRect(rect);
}

} // namespace

// Gives the six look values that paintPage uses whenever an item carries no style of its own.
ItemStyle designedStyle(const ReportElement& e)
{
    ItemStyle style;
    style.fontFamily = e.fontFamily;
    style.fontSize = e.fontSize;
    style.bold = e.bold;
    style.italic = e.italic;
    style.color = e.color;
    style.backgroundColor = e.backgroundColor;
    return style;
}

QPageLayout ReportPainter::pageLayout(const ReportDefinition& report)
{
    // No margins are set because the layout already places every item from the paper's top-left
    // corner.
    return QPageLayout(QPageSize(report.pageSize), report.orientation, QMarginsF(), QPageLayout::Millimeter);
}

void ReportPainter::render(const ReportDefinition& report, const QList<ReportPageContent>& pages,
                           QPagedPaintDevice& device)
{
    device.setPageLayout(pageLayout(report));
    QPainter painter(&device);
    // Only the X resolution is read and used for both axes. For example, 300 dpi / 25.4 gives
    // about 11.81 device units per millimetre.
    const double dotsPerMm = device.logicalDpiX() / 25.4;
    for (qsizetype i = 0; i < pages.size(); ++i) {
        // A new page is started before every page except the first, so N pages make N-1 calls. An
        // empty list still sets the layout and opens the painter but draws nothing.
        if (i > 0)
            device.newPage();
        paintPage(painter, report, pages.at(i), dotsPerMm);
    }
}

void ReportPainter::paintPage(QPainter& painter, const ReportDefinition& report, const ReportPageContent& page,
                              double dotsPerMm)
{
    auto toDevice = [dotsPerMm](const QRectF& mm) {
        return QRectF(mm.x() * dotsPerMm, mm.y() * dotsPerMm, mm.width() * dotsPerMm, mm.height() * dotsPerMm);
    };
    for (const ReportItem& item : page.items) {
        // Items whose band or element index does not point into this report are skipped instead of
        // indexing out of range.
        if (item.band < 0 || item.band >= report.bands.size()
            || item.element < 0 || item.element >= report.bands[item.band].elements.size())
            continue;
        const ReportElement& e = report.bands[item.band].elements[item.element];
        const ItemStyle style = item.style ? *item.style : designedStyle(e);
        // An invalid colour means none was chosen, so the ink falls back to black.
        const QColor ink = style.color.isValid() ? style.color : QColor(Qt::black);
        const QColor& background = style.backgroundColor;
        const auto font = [&style] {
            return TextMeasure::font(style.fontFamily, style.fontSize, style.bold, style.italic);
        };
        const QRectF rect = toDevice(item.rect);
        painter.save();
        // Lines never get a background fill; every other kind does when a background colour is
        // valid.
        if (background.isValid() && e.kind != ReportElement::Kind::HorizontalLine
            && e.kind != ReportElement::Kind::VerticalLine)
            painter.fillRect(rect, background);
        QPen pen(ink);
        pen.setWidthF(std::max(e.lineWidth * dotsPerMm, 1.0));
        switch (e.kind) {
        case ReportElement::Kind::Text:
        case ReportElement::Kind::Field:
        case ReportElement::Kind::System:
        case ReportElement::Kind::Expression: {
            painter.setFont(font());
            painter.setPen(ink);
            // The metrics are taken for the painter's device, so the measured widths are in the
            // same units as the device rect used for alignment.
            const QFontMetricsF metrics(painter.font(), painter.device());
            const QStringList lines = item.lines();
            for (qsizetype i = 0; i < lines.size(); ++i) {
                const QString& line = lines[i];
                const double width = metrics.horizontalAdvance(line);
                // For centring, a 200-unit rect holding a 120-unit line gives x = left + 40.
                double x = rect.left();
                if (e.alignment & Qt::AlignRight)
                    x = rect.right() - width;
                else if (e.alignment & Qt::AlignHCenter)
                    x = rect.left() + (rect.width() - width) / 2;
                // The baseline is computed in millimetres and then converted. For example, top 10,
                // offset 1, second line (i = 1) with line height 5 and ascent 3.5 gives 19.5 mm.
                const double baseline = (item.rect.top() + item.textOffset + i * item.lineHeight + item.ascent) * dotsPerMm;
                painter.drawText(QPointF(x, baseline), line);
            }
            // The frame is drawn after the text, so it lies on top of it.
            drawFrame(painter, e, rect, dotsPerMm);
            break;
        }
        case ReportElement::Kind::HorizontalLine:
            painter.setPen(pen);
            // The line runs through the middle of the rect, so the rect's height only sets where
            // the line sits.
            painter.drawLine(QPointF(rect.left(), rect.center().y()), QPointF(rect.right(), rect.center().y()));
            break;
        case ReportElement::Kind::VerticalLine:
            painter.setPen(pen);
            painter.drawLine(QPointF(rect.center().x(), rect.top()), QPointF(rect.center().x(), rect.bottom()));
            break;
        case ReportElement::Kind::Box:
            painter.setPen(pen);
            // A box cut at a page end is drawn open there.
            painter.drawLine(rect.topLeft(), rect.bottomLeft());
            painter.drawLine(rect.topRight(), rect.bottomRight());
            if (!(item.openEdges & ReportItem::TopOpen))
                painter.drawLine(rect.topLeft(), rect.topRight());
            if (!(item.openEdges & ReportItem::BottomOpen))
                painter.drawLine(rect.bottomLeft(), rect.bottomRight());
            break;
        case ReportElement::Kind::Barcode:
            // An item with no symbol draws nothing here. The frame is at least one pixel wide,
            // otherwise 0.2 mm.
            if (item.barcode) {
                BarcodePainter::Look look;
                look.font = font();
                look.ink = ink;
                look.alignment = e.alignment;
                look.showText = e.showText;
                look.frameWidth = std::max(0.2 * dotsPerMm, 1.0);
                BarcodePainter::paint(painter, rect, *item.barcode, look);
            }
            break;
        case ReportElement::Kind::Picture:
            if (!item.picture.isNull()) {
                // Kept in proportion, centred in its place.
                QSizeF size = item.picture.size();
                // For example, a 400×200 picture in a 100×100 rect becomes 100×50 and is centred,
                // leaving 25 units empty above and below.
                size.scale(rect.size(), Qt::KeepAspectRatio);
                QRectF target(QPointF(), size);
                target.moveCenter(rect.center());
                item.picture.draw(painter, target);
            }
            // The frame is drawn even when the item has no picture.
            drawFrame(painter, e, rect, dotsPerMm);
            break;
        }
        painter.restore();
    }
}

} // namespace morvale
