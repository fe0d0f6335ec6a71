#pragma once

#include <QByteArray>

namespace morvale {

// Enhanced metafiles (EMF) through libemf2svg, drawn as SVG.
class EmfDecoder final
{
public:
    EmfDecoder() = delete;

    // The metafile as an SVG document; throws AppError("Metafile is not valid") when the records do not
    // form a complete metafile or the converter refuses them.
    static QByteArray toSvg(const QByteArray& data);

    // The record walk done before the converter sees the data: a header record with the EMF signature,
    // every record inside the data with a sane size, ending in an end-of-file record.
    static bool hasValidRecords(const QByteArray& data);
};

} // namespace morvale
