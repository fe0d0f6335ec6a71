#pragma once

#include <QByteArray>
#include <QColor>
#include <QPoint>
#include <QRect>
#include <QVector>

// Writes small Windows metafiles (placeable WMF) and enhanced metafiles (EMF) for test pictures: filled
// rectangles, ellipses and polygons in logical units, with a pen and a brush each.
class MetafileWriter
{
public:
    struct Shape
    {
        enum Kind { Rectangle, Ellipse, Polygon, Text } kind;
        QRect rect;              // Rectangle, Ellipse
        QVector<QPoint> points;  // Polygon
        QColor fill;
        QColor pen;
        int penWidth = 1;
        QString text;            // Text: baseline at points[0], rect.height() high
        QString face;            // Text: font face name
    };

    // The picture covers the logical rectangle (0, 0, width, height).
    MetafileWriter(int width, int height) : m_width(width), m_height(height) {}

    void addRectangle(const QRect& rect, const QColor& fill, const QColor& pen = Qt::black, int penWidth = 1);
    void addEllipse(const QRect& rect, const QColor& fill, const QColor& pen = Qt::black, int penWidth = 1);
    void addPolygon(const QVector<QPoint>& points, const QColor& fill, const QColor& pen = Qt::black, int penWidth = 1);
    // WMF only.
    void addText(const QPoint& baseline, const QString& text, int height, const QColor& colour,
                 const QString& face = QStringLiteral("Arial"));

    // Placeable WMF with unitsPerInch logical units to the inch.
    QByteArray wmf(int unitsPerInch = 96) const;
    // EMF whose frame is the picture at 96 pixels to the inch.
    QByteArray emf() const;

private:
    int m_width;
    int m_height;
    QVector<Shape> m_shapes;
};
