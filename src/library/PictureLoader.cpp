/*
 * Reads a picture file whole and decodes it by the type its extension names, never by its content.
 * load maps the extension, checks that the file opens and is no larger than kMaxFileSize, then
 * hands the bytes to decode. decode sends bitmaps, icons and PNGs through a Qt image reader held
 * to that one format, JPEGs to JpegDecoder, WMFs to WmfDecoder, and EMFs through EmfDecoder's SVG.
 * Bitmaps get a header check first. Rasters read by Qt are refused when their pixel count at four
 * bytes each exceeds kMaxImageBytes.
 */
#include "library/PictureLoader.h"

#include "config/AppError.h"
#include "library/EmfDecoder.h"
#include "library/JpegDecoder.h"
#include "library/WmfDecoder.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QtEndian>

namespace morvale {

namespace {

const QString kBitmapInvalid = QStringLiteral("Bitmap image is not valid");
const QString kIconInvalid = QStringLiteral("Icon image is not valid");
const QString kPngInvalid = QStringLiteral("PNG image is not valid");
const QString kMetafileInvalid = QStringLiteral("Metafile is not valid");

template<typename T>
T readLE(const QByteArray& data, qsizetype offset)
{
    return qFromLittleEndian<T>(data.constData() + offset);
}

QString tooLarge(QSize size)
{
    return QStringLiteral("The picture is too large to show (%1 x %2 pixels)").arg(size.width()).arg(size.height());
}

void checkImageSize(QSize size)
{
    // Example: 10000 x 8000 pixels at 4 bytes is 320,000,000 bytes, over the 268,435,456-byte
    // limit. An invalid size, one the reader could not tell, is not checked here.
    if (size.isValid() && qint64(size.width()) * size.height() * 4 > PictureLoader::kMaxImageBytes)
        throw AppError(tooLarge(size));
}

// A Qt image reader bound to one format: a file is never read as another type than its extension says.
QImage readWithQt(const QByteArray& data, const char* format, const QString& invalidMessage)
{
    QBuffer buffer;
    buffer.setData(data);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, format);
    reader.setAutoDetectImageFormat(false);
    reader.setDecideFormatFromContent(false);
    if (!reader.canRead())
        throw AppError(invalidMessage);

    // An icon file holds several sizes; the largest one shows best when scaled to the window.
    int best = 0;
    // Sizes are compared by area. A jump that fails ends the search with the best image found so
    // far, and the reader is left on that image for read().
    if (reader.imageCount() > 1) {
        int bestArea = -1;
        for (int i = 0; i < reader.imageCount(); ++i) {
            if (!reader.jumpToImage(i))
                break;
            const QSize size = reader.size();
            if (size.width() * size.height() > bestArea) {
                bestArea = size.width() * size.height();
                best = i;
            }
        }
        reader.jumpToImage(best);
    }
    checkImageSize(reader.size());
    QImage image = reader.read();
    if (image.isNull())
        throw AppError(invalidMessage);
    return image;
}

} // namespace

bool PictureLoader::typeOfExtension(const QString& extension, Type* type)
{
    static const struct
    {
        const char* extension;
        Type type;
    } kTypes[] = {
        {"bmp", Type::Bitmap}, {"ico", Type::Icon},  {"wmf", Type::Metafile}, {"emf", Type::EnhancedMetafile},
        {"jpg", Type::Jpeg},   {"jpeg", Type::Jpeg}, {"png", Type::Png},
    };
    for (const auto& entry : kTypes) {
        if (extension.compare(QLatin1String(entry.extension), Qt::CaseInsensitive) == 0) {
            *type = entry.type;
            return true;
        }
    }
    return false;
}

bool PictureLoader::hasCompleteBitmapHeader(const QByteArray& data)
{
    constexpr qsizetype kFileHeader = 14;
    const qsizetype length = data.size();
    // At least the 14-byte file header plus the smallest, 12-byte info header must be present
    // before any field is read.
    if (length < kFileHeader + 12 || data[0] != 'B' || data[1] != 'M')
        return false;
    const quint32 pixelOffset = readLE<quint32>(data, 10);
    const quint32 infoSize = readLE<quint32>(data, 14);
    if (infoSize < 12 || kFileHeader + qint64(infoSize) > length)
        return false;

    qint64 width = 0;
    qint64 height = 0;
    quint16 planes = 0;
    quint16 bitCount = 0;
    quint32 compression = 0;
    // A 12-byte info header has 16-bit width and height. One of 40 bytes or more has signed 32-bit
    // ones and a compression field. Sizes in between are refused.
    if (infoSize == 12) {
        width = readLE<quint16>(data, 18);
        height = readLE<quint16>(data, 20);
        planes = readLE<quint16>(data, 22);
        bitCount = readLE<quint16>(data, 24);
    } else if (infoSize >= 40) {
        width = readLE<qint32>(data, 18);
        height = readLE<qint32>(data, 22);
        planes = readLE<quint16>(data, 26);
        bitCount = readLE<quint16>(data, 28);
        compression = readLE<quint32>(data, 30);
    } else {
        return false;
    }
    if (width <= 0 || height == 0 || planes != 1)
        return false;
    switch (bitCount) {
    case 1: case 4: case 8: case 16: case 24: case 32:
        break;
    default:
        return false;
    }
    if (pixelOffset < kFileHeader + infoSize || pixelOffset >= quint64(length))
        return false;

    constexpr quint32 kRgb = 0, kRle8 = 1, kRle4 = 2, kBitFields = 3, kAlphaBitFields = 6;
    if (compression == kRgb || compression == kBitFields || compression == kAlphaBitFields) {
        // Each row is padded to a multiple of 4 bytes: width 10 at 24 bits gives (240 + 31) / 32 *
        // 4 = 32 bytes. Height may be negative, so its magnitude counts.
        const qint64 stride = ((width * bitCount + 31) / 32) * 4;
        return pixelOffset + stride * qAbs(height) <= length;
    }
    // Run-length pixels have no fixed size, so only the compression code is checked for them; any
    // other code is refused.
    return compression == kRle8 || compression == kRle4;
}

Picture PictureLoader::decode(const QByteArray& data, Type type)
{
    switch (type) {
    case Type::Bitmap:
        if (!hasCompleteBitmapHeader(data))
            throw AppError(kBitmapInvalid);
        return Picture::fromImage(readWithQt(data, "bmp", kBitmapInvalid));
    case Type::Icon:
        return Picture::fromImage(readWithQt(data, "ico", kIconInvalid));
    case Type::Png:
        return Picture::fromImage(readWithQt(data, "png", kPngInvalid));
    case Type::Jpeg:
        return Picture::fromImage(JpegDecoder::decode(data, kMaxImageBytes));
    case Type::Metafile:
        return WmfDecoder::decode(data);
    case Type::EnhancedMetafile:
        return Picture::fromSvg(EmfDecoder::toSvg(data), kMetafileInvalid);
    }
    // Reached only for a value outside the enumerators.
    throw AppError(kMetafileInvalid);
}

Picture PictureLoader::load(const QString& path)
{
    const QString extension = QFileInfo(path).suffix();
    Type type;
    if (!typeOfExtension(extension, &type))
        throw AppError(QStringLiteral("Unknown picture file extension (.%1)").arg(extension));

    const QString fullPath = QFileInfo(path).absoluteFilePath();
    auto cannotOpen = [&fullPath](const QString& reason) {
        return AppError(QStringLiteral("Cannot open file \"%1\". %2").arg(fullPath, reason));
    };
    QFile file(path);
    // An empty path throws the same cannot-open error as a file that fails to open.
    if (path.isEmpty() || !file.open(QIODevice::ReadOnly))
        throw cannotOpen(file.errorString());
    if (file.size() > kMaxFileSize)
        throw AppError(QStringLiteral("The picture file \"%1\" is too large to show").arg(fullPath));
    const QByteArray data = file.readAll();
    // A read that fails partway throws instead of decoding a truncated buffer.
    if (file.error() != QFileDevice::NoError)
        throw cannotOpen(file.errorString());
    return decode(data, type);
}

} // namespace morvale
