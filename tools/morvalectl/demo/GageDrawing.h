#pragma once

#include <QColor>
#include <QPoint>
#include <QSize>
#include <QVector>

class QPainter;

namespace morvale {

// A simple line drawing of a gage, kept as a list of filled shapes so that the same picture can be painted
// with QPainter and written as a Windows metafile record by record.
class GageDrawing final
{
public:
    enum class Shape { PlugGage, ThreadPlug, RingGage, Caliper, Micrometer, Indicator };

    struct Item
    {
        enum class Kind { Rectangle, Ellipse, Polygon };
        Kind kind = Kind::Rectangle;
        QVector<QPoint> points; // rectangle and ellipse: top-left and bottom-right corners (inclusive)
        QColor fill;
        QColor pen;
        int penWidth = 1;
    };

    // The drawing space every shape is laid out in; (0, 0) is the top-left corner.
    static constexpr QSize kSize{160, 120};
    static const QColor kBackground;

    static QVector<Shape> shapes();
    static QVector<Item> items(Shape shape);
    // Paints the background and the shape scaled to the painter's target of size target.
    static void paint(QPainter& painter, Shape shape, const QSize& target);
};

} // namespace morvale
