#pragma once

#include "library/Picture.h"

#include <QString>

namespace morvale {

// Loads a picture file, its type chosen by its extension without regard to case: bmp, ico, wmf, emf,
// jpg/jpeg and png. A failed load throws AppError with the text the user sees:
//   "Unknown picture file extension (.<ext>)"      the extension is none of these
//   "Cannot open file "<full path>". <reason>"     the file is missing or cannot be read
//   "Bitmap image is not valid"                    a bitmap with damaged contents
//   "JPEG error #<n>"                              a JPEG with damaged contents (libjpeg's message code)
// and, for the other types, "Icon image is not valid", "PNG image is not valid" or "Metafile is not valid".
class PictureLoader final
{
public:
    enum class Type { Bitmap, Icon, Metafile, EnhancedMetafile, Jpeg, Png };

    PictureLoader() = delete;

    static Picture load(const QString& path);

    // The type of an extension given without its dot; false when it is none of the picture types.
    static bool typeOfExtension(const QString& extension, Type* type);

    // Decodes file contents of a known type; throws AppError like load().
    static Picture decode(const QByteArray& data, Type type);

    // The header of a Windows bitmap file agrees with its length: the signature, a known header, a sane
    // size and colour depth, and, for uncompressed pixels, all rows inside the file.
    static bool hasCompleteBitmapHeader(const QByteArray& data);

    // Files larger than this are not read: no picture of a gage needs it.
    static constexpr qint64 kMaxFileSize = qint64(512) * 1024 * 1024;
    // Decoded pictures larger than this many bytes are refused (JPEG is decoded smaller instead).
    static constexpr qsizetype kMaxImageBytes = qsizetype(256) * 1024 * 1024;
};

} // namespace morvale
