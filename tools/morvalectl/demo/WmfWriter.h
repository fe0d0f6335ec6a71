#pragma once

#include "demo/GageDrawing.h"

#include <QByteArray>

namespace morvale {

// Writes a gage drawing as a placeable Windows metafile (WMF): the placeable header, the metafile header,
// window origin and extent (the background mode stays opaque: libwmf draws fills half transparent
// otherwise), and for each shape a pen, a brush and one drawing record. Objects are created
// in alternating slots and the previous pair is deleted only after the new pair is selected, so no selected
// object is ever deleted.
class WmfWriter final
{
public:
    WmfWriter() = delete;
    static constexpr int kUnitsPerPoint = 10; // metafile units per unit of the drawing space
    static constexpr int kUnitsPerInch = 800;
    static QByteArray write(const QVector<GageDrawing::Item>& items, const QSize& drawingSize);
};

} // namespace morvale
