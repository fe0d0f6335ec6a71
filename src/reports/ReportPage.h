#pragma once

#include "library/Picture.h"

#include <QColor>
#include <QList>
#include <QRectF>
#include <QString>

#include <memory>

namespace morvale {

class BarcodeSymbol;

// How a script changed an element's look for one printing of it.
struct ItemStyle
{
    QString fontFamily;
    double fontSize = 10;
    bool bold = false;
    bool italic = false;
    QColor color;
    QColor backgroundColor;
};

struct ReportElement;
// The look an element has as designed, before a script changes it.
ItemStyle designedStyle(const ReportElement& e);

// One element placed on a page, with its text laid out and its picture loaded. The element is the report's
// band `band`, element `element`; rect is in millimetres from the paper's top-left corner (or, while a band
// is laid out, from the band's top and the content's left).
struct ReportItem
{
    enum Edge : quint8 { NoEdge = 0, TopOpen = 1, BottomOpen = 2 };

    int band = -1;
    int element = -1;
    QRectF rect;
    QString text;            // text elements: the laid-out lines, joined by "\n"
    double lineHeight = 0;   // millimetres
    double ascent = 0;       // millimetres from a line's top to its base line
    double textOffset = 0;   // millimetres from the top of rect to the first line
    QString pictureFile;     // pictures: the file shown, empty when none
    Picture picture;
    std::shared_ptr<const BarcodeSymbol> barcode; // barcodes: the code, or why the value cannot be one
    std::shared_ptr<const ItemStyle> style; // null: the element's own look
    quint8 openEdges = NoEdge; // a box split over two pages is drawn without the edges where it was cut

    QStringList lines() const { return text.isEmpty() && lineHeight == 0 ? QStringList() : text.split(QLatin1Char('\n')); }
    // Pictures and codes are never cut or stretched: a part of one would show a wrong thing.
    bool keepsWhole() const { return !pictureFile.isEmpty() || !picture.isNull() || barcode != nullptr; }
};

struct ReportPageContent
{
    QList<ReportItem> items;
};

// A band as printed once: its height after growing and its items, placed from the band's top.
struct LaidOutBand
{
    double height = 0;
    QList<ReportItem> items;
};

} // namespace morvale
