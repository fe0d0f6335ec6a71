#pragma once

#include <QByteArray>

namespace morvale {

// Windows metafiles (WMF, placeable or not) through libwmf, drawn as SVG.
class WmfDecoder final
{
public:
    WmfDecoder() = delete;

    // The metafile as an SVG document; throws AppError("Metafile is not valid") when libwmf cannot read it.
    static QByteArray toSvg(const QByteArray& data);
};

} // namespace morvale
