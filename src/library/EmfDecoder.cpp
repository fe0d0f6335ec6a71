/*
 * Turns EMF bytes into SVG text with libemf2svg, after a walk over the records that checks the
 * header and every record size before the converter reads anything. toSvg calls hasValidRecords
 * first. It throws the same AppError for a failed walk as for a converter that fails or returns
 * nothing.
 */
#include "library/EmfDecoder.h"

#include "config/AppError.h"

#include <QtEndian>

#include <cstdlib>

#include <emf2svg.h>

namespace morvale {

namespace {

const QString kInvalid = QStringLiteral("Metafile is not valid");

constexpr quint32 kHeaderRecord = 1;
constexpr quint32 kEndOfFileRecord = 14;
constexpr quint32 kSignature = 0x464D4520; // " EMF"
constexpr qsizetype kHeaderMinimum = 88;

quint32 read32(const QByteArray& data, qsizetype offset)
{
    return qFromLittleEndian<quint32>(data.constData() + offset);
}

} // namespace

bool EmfDecoder::hasValidRecords(const QByteArray& data)
{
    const qsizetype length = data.size();
    if (length < kHeaderMinimum || read32(data, 0) != kHeaderRecord || read32(data, 40) != kSignature)
        return false;
    const quint32 headerSize = read32(data, 4);
    if (headerSize < kHeaderMinimum || headerSize > quint64(length))
        return false;

    qsizetype offset = 0;
    // Records are walked by their own size fields from offset 0, the header being the first
    // record. A size below 8, a size that is not a multiple of 4, or a size reaching past the end
    // returns false, as does data that runs out before an end-of-file record.
    while (offset + 8 <= length) {
        const quint32 type = read32(data, offset);
        const quint32 size = read32(data, offset + 4);
        if (size < 8 || size % 4 != 0 || quint64(size) > quint64(length - offset))
            return false;
        if (type == kEndOfFileRecord)
            return true;
        offset += size;
    }
    return false;
}

QByteArray EmfDecoder::toSvg(const QByteArray& data)
{
    if (!hasValidRecords(data))
        throw AppError(kInvalid);

    // The converter works on its own copy: on big-endian machines it swaps the records in place.
    QByteArray input = data;
    char emptyNamespace[] = "";
    generatorOptions options{};
    options.nameSpace = emptyNamespace;
    options.verbose = false;
    options.emfplus = true;
    options.svgDelimiter = true;
    options.imgWidth = 0;
    options.imgHeight = 0;

    char* out = nullptr;
    size_t outLength = 0;
    const int ok = emf2svg(input.data(), size_t(input.size()), &out, &outLength, &options);
    QByteArray svg;
    if (out) {
        svg = QByteArray(out, qsizetype(outLength));
        std::free(out);
    }
    if (!ok || svg.isEmpty())
        throw AppError(kInvalid);
    return svg;
}

} // namespace morvale
