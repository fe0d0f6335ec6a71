/*
 * Defines six gage pictures as item lists in the 160 x 120 drawing space. items() sends a Shape to
 * one builder, which returns its shapes in paint order, so later items cover earlier ones. paint()
 * draws the same list with QPainter, and the metafile writers take such lists too, so every output
 * shows the same picture.
 */
#include "demo/GageDrawing.h"

#include <QPainter>
#include <QPolygon>

namespace morvale {

const QColor GageDrawing::kBackground{255, 255, 255};

namespace {

using Item = GageDrawing::Item;
using Kind = GageDrawing::Item::Kind;

const QColor kSteel{196, 201, 207};
const QColor kDarkSteel{120, 126, 134};
const QColor kOutline{40, 44, 52};
const QColor kGo{52, 150, 70};
const QColor kNoGo{200, 48, 48};
const QColor kHandle{64, 66, 78};
const QColor kDial{250, 250, 245};
const QColor kFrame{70, 96, 160};

// Rectangles and ellipses keep two inclusive corners. The pen defaults to kOutline at width 1.
Item rect(int l, int t, int r, int b, QColor fill, QColor pen = kOutline, int width = 1)
{
    return {Kind::Rectangle, {QPoint(l, t), QPoint(r, b)}, fill, pen, width};
}

Item ellipse(int l, int t, int r, int b, QColor fill, QColor pen = kOutline, int width = 1)
{
    return {Kind::Ellipse, {QPoint(l, t), QPoint(r, b)}, fill, pen, width};
}

Item polygon(QVector<QPoint> points, QColor fill, QColor pen = kOutline, int width = 1)
{
    return {Kind::Polygon, std::move(points), fill, pen, width};
}

// A threaded pin from x0 to x1: a saw-tooth top and bottom edge around the centre line y.
Item threadedPin(int x0, int x1, int y, int half)
{
    // Traces the outline along the top edge, placing a base point and a tooth peak 3 units higher
    // every 6 units, then down the right end and back along the bottom with teeth 3 lower. For 8,
    // 40, 60, 9 the top bases sit at x 8, 14 … 38, the last peak is clamped to 40, and the outline
    // has 27 points.
    QVector<QPoint> points;
    for (int x = x0; x <= x1; x += 6) {
        points << QPoint(x, y - half) << QPoint(std::min(x + 3, x1), y - half - 3);
    }
    points << QPoint(x1, y - half) << QPoint(x1, y + half);
    for (int x = x1; x >= x0; x -= 6) {
        points << QPoint(x, y + half) << QPoint(std::max(x - 3, x0), y + half + 3);
    }
    points << QPoint(x0, y + half);
    return polygon(points, kSteel);
}

QVector<Item> plugGage(bool threaded)
{
    QVector<Item> items;
    // From left to right: pin, kGo collar, handle, kNoGo collar, second pin. The threaded variant
    // replaces both plain pins, and its second pin is thinner.
    items << (threaded ? threadedPin(8, 40, 60, 9) : rect(8, 50, 40, 70, kSteel));
    items << rect(40, 44, 52, 76, kGo);
    items << rect(52, 46, 108, 74, kHandle);
    // Ribs sit at x 58, 66 … 98, six in all. They are added after the handle so they paint on top
    // of it.
    for (int x = 58; x < 104; x += 8) {
        items << rect(x, 48, x + 3, 72, kDarkSteel, kDarkSteel);
    }
    items << rect(108, 44, 120, 76, kNoGo);
    items << (threaded ? threadedPin(120, 148, 60, 8) : rect(120, 52, 148, 68, kSteel));
    return items;
}

QVector<Item> ringGage()
{
    // Three nested ellipses form the ring; the innermost is filled with the background colour. A
    // kGo rectangle overlaps the ring's top edge.
    return {ellipse(28, 8, 132, 112, kSteel, kOutline, 2), ellipse(42, 22, 118, 98, kDarkSteel),
            ellipse(58, 38, 102, 82, QColor(255, 255, 255)), rect(72, 2, 88, 14, kGo)};
}

QVector<Item> caliper()
{
    return {
        rect(8, 28, 152, 40, kSteel),
        polygon({{8, 40}, {24, 40}, {24, 96}, {16, 110}, {8, 96}}, kSteel),
        polygon({{62, 52}, {76, 52}, {76, 96}, {68, 110}, {62, 96}}, kSteel),
        rect(58, 22, 100, 52, kDarkSteel),
        ellipse(66, 24, 92, 50, kDial),
        polygon({{78, 37}, {90, 30}, {80, 39}}, kNoGo, kNoGo),
    };
}

QVector<Item> micrometer()
{
    return {
        polygon({{14, 20}, {44, 20}, {44, 30}, {26, 30}, {26, 84}, {70, 84}, {70, 70}, {82, 70}, {82, 100},
                 {14, 100}},
                kFrame),
        rect(44, 18, 52, 32, kSteel),
        rect(60, 20, 76, 30, kSteel),
        rect(76, 16, 108, 34, kSteel),
        rect(108, 12, 138, 38, kDarkSteel),
        rect(138, 17, 152, 33, kHandle),
    };
}

QVector<Item> indicator()
{
    return {
        rect(74, 2, 86, 14, kDarkSteel),
        ellipse(38, 12, 122, 96, kDial, kDarkSteel, 5),
        ellipse(76, 50, 84, 58, kOutline),
        polygon({{78, 56}, {82, 52}, {108, 30}}, kNoGo, kNoGo),
        rect(76, 96, 84, 110, kSteel),
        ellipse(75, 108, 85, 118, kOutline),
    };
}

} // namespace

QVector<GageDrawing::Shape> GageDrawing::shapes()
{
    return {Shape::PlugGage, Shape::ThreadPlug, Shape::RingGage, Shape::Caliper, Shape::Micrometer,
            Shape::Indicator};
}

QVector<GageDrawing::Item> GageDrawing::items(Shape shape)
{
    switch (shape) {
    case Shape::PlugGage:
        return plugGage(false);
    case Shape::ThreadPlug:
        return plugGage(true);
    case Shape::RingGage:
        return ringGage();
    case Shape::Caliper:
        return caliper();
    case Shape::Micrometer:
        return micrometer();
    case Shape::Indicator:
        return indicator();
    }
    // Reached only for a value outside the enumeration; the empty list draws nothing.
    return {};
}

void GageDrawing::paint(QPainter& painter, Shape shape, const QSize& target)
{
    // save and restore return the caller's painter to its previous state, including the scale set
    // below.
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    // The fill uses target pixels before scaling, so it covers the whole target.
    painter.fillRect(QRect(QPoint(0, 0), target), kBackground);
    // Each axis is scaled separately: a 320 x 240 target scales by 2.0 both ways, while 320 x 120
    // would squash the picture vertically.
    painter.scale(double(target.width()) / kSize.width(), double(target.height()) / kSize.height());
    for (const Item& item : items(shape)) {
        painter.setPen(QPen(item.pen, item.penWidth));
        painter.setBrush(item.fill);
        switch (item.kind) {
        case Item::Kind::Rectangle:
            painter.drawRect(QRect(item.points[0], item.points[1]));
            break;
        case Item::Kind::Ellipse:
            painter.drawEllipse(QRect(item.points[0], item.points[1]));
            break;
        case Item::Kind::Polygon:
            painter.drawPolygon(QPolygon(item.points));
            break;
        }
    }
    painter.restore();
}

} // namespace morvale
