#pragma once

#include "library/Picture.h"

#include <QByteArray>

namespace morvale {

// Windows metafiles (WMF, placeable or not): libwmf reads and plays the records, and a device layer of
// our own draws them with QPainter into a vector picture with the file's exact colours. (libwmf's own SVG
// device rounds every colour to the nearest named SVG colour, and its raster device leaves filled
// ellipses empty.)
class WmfDecoder final
{
public:
    WmfDecoder() = delete;

    // Throws AppError("Metafile is not valid") when libwmf cannot read the data.
    static Picture decode(const QByteArray& data);
};

} // namespace morvale
