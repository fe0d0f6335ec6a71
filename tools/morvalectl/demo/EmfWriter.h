#pragma once

#include "demo/GageDrawing.h"

#include <QByteArray>

namespace morvale {

// Writes a gage drawing as an enhanced metafile (EMF): the header record, then for each shape a pen, a brush,
// their selection and one drawing record, and the end-of-file record. Device units are pixels of a
// 1024 x 768 device of 320 x 240 millimetres.
class EmfWriter final
{
public:
    EmfWriter() = delete;
    static constexpr int kPixelsPerPoint = 2; // device pixels per unit of the drawing space
    static QByteArray write(const QVector<GageDrawing::Item>& items, const QSize& drawingSize);
};

} // namespace morvale
