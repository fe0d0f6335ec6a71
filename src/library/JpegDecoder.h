#pragma once

#include <QByteArray>
#include <QImage>

namespace morvale {

// JPEG through libjpeg itself, so that a damaged file is reported with the decoder's own message
// number: AppError "JPEG error #<n>" (n is the libjpeg message code). Warnings, such as a file that
// ends early, are not errors: the decoder shows what it could read, as image viewers do.
class JpegDecoder final
{
public:
    JpegDecoder() = delete;

    // A picture whose decoded size would exceed maxBytes is decoded at 1/2, 1/4 or 1/8 of its size;
    // beyond that it is refused with AppError.
    static QImage decode(const QByteArray& data, qsizetype maxBytes = kDefaultMaxBytes);

    static constexpr qsizetype kDefaultMaxBytes = qsizetype(256) * 1024 * 1024;
};

} // namespace morvale
