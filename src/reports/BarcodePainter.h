#pragma once

#include <QColor>
#include <QFont>
#include <QRectF>
#include <QString>

class QPainter;

namespace morvale {

class BarcodeSymbol;

// Draws a code in a barcode element's place, in device units: its modules as filled vector rectangles (sharp
// at any resolution), its value under it when asked, or, for a value the symbology cannot hold, an empty
// frame.
class BarcodePainter final
{
public:
    BarcodePainter() = delete;

    struct Look
    {
        QFont font; // the value under the code, sized for the device
        QColor ink = Qt::black;
        Qt::Alignment alignment = Qt::AlignLeft; // where a square code and its value stand across the place
        bool showText = true;
        QString text;          // what stands under the code; empty: its value
        double frameWidth = 1; // the empty frame's line
    };

    static void paint(QPainter& painter, const QRectF& rect, const BarcodeSymbol& symbol, const Look& look);
    // Where the modules of a valid symbol go in rect (quiet zones included).
    static QRectF symbolRect(QPainter& painter, const QRectF& rect, const BarcodeSymbol& symbol, const Look& look);
};

} // namespace morvale
