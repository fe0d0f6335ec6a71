/*
 * Decodes JPEG bytes with libjpeg into a QImage. Fatal libjpeg errors go through setjmp/longjmp
 * into an AppError that carries the library's message code, and warnings are dropped. All state
 * the library writes after setjmp sits in a heap DecodeState owned by a unique_ptr, so throwing
 * from the setjmp branch unwinds normally and the destructor destroys the decompressor if it was
 * created. The output is scaled down by powers of two until its decoded bytes fit maxBytes. Rows
 * are then read one at a time straight into the image, or through a CMYK buffer converted per
 * pixel.
 */
#include "library/JpegDecoder.h"

#include "config/AppError.h"

#include <csetjmp>
#include <cstdio>
#include <memory>

#include <jpeglib.h>

namespace morvale {

namespace {

struct ErrorManager
{
    jpeg_error_mgr base;
    std::jmp_buf jump;
};

// libjpeg gives up through this call; it must not return, so it jumps back to decode().
[[noreturn]] void exitOnError(j_common_ptr cinfo)
{
    auto* manager = reinterpret_cast<ErrorManager*>(cinfo->err);
    std::longjmp(manager->jump, 1);
}

void ignoreMessage(j_common_ptr, int) {}
void ignoreOutput(j_common_ptr) {}

// Everything touched after setjmp lives here on the heap, so a jump back leaves no local in doubt.
struct DecodeState
{
    jpeg_decompress_struct cinfo{};
    ErrorManager errors{};
    // Set only after jpeg_create_decompress, so a failure before that point skips the destroy
    // call.
    bool created = false;
    QImage image;
    JSAMPROW cmykRow = nullptr;
    std::unique_ptr<JSAMPLE[]> cmykBuffer;

    ~DecodeState()
    {
        if (created)
            jpeg_destroy_decompress(&cinfo);
    }
};

QRgb cmykToRgb(const JSAMPLE* p, bool adobeInverted)
{
    // Adobe writes CMYK inverted (0 is full ink); plain CMYK is not.
    int c = p[0], m = p[1], y = p[2], k = p[3];
    if (!adobeInverted) {
        c = 255 - c;
        m = 255 - m;
        y = 255 - y;
        k = 255 - k;
    }
    // Example: inverted samples with c = 255 and k = 255 give red 255 * 255 / 255 = 255. Plain
    // CMYK with c = 0 and k = 0 becomes 255 and 255 and gives the same red.
    return qRgb(c * k / 255, m * k / 255, y * k / 255);
}

} // namespace

QImage JpegDecoder::decode(const QByteArray& data, qsizetype maxBytes)
{
    auto state = std::make_unique<DecodeState>();
    jpeg_decompress_struct& cinfo = state->cinfo;
    cinfo.err = jpeg_std_error(&state->errors.base);
    state->errors.base.error_exit = exitOnError;
    state->errors.base.emit_message = ignoreMessage;
    state->errors.base.output_message = ignoreOutput;

    if (setjmp(state->errors.jump)) {
        const int code = state->errors.base.msg_code;
        throw AppError(QStringLiteral("JPEG error #%1").arg(code));
    }

    jpeg_create_decompress(&cinfo);
    state->created = true;
    jpeg_mem_src(&cinfo, reinterpret_cast<const unsigned char*>(data.constData()),
                 static_cast<unsigned long>(data.size()));
    jpeg_read_header(&cinfo, TRUE);

    QImage::Format format = QImage::Format_RGB32;
    switch (cinfo.jpeg_color_space) {
    case JCS_GRAYSCALE:
        cinfo.out_color_space = JCS_GRAYSCALE;
        format = QImage::Format_Grayscale8;
        break;
    case JCS_CMYK:
    case JCS_YCCK:
        cinfo.out_color_space = JCS_CMYK;
        break;
    default:
#if Q_BYTE_ORDER == Q_LITTLE_ENDIAN
        // BGRA bytes on a little-endian machine, or ARGB on big-endian, match the memory layout of
        // a 32-bit QRgb, so rows decode straight into the Format_RGB32 image.
        cinfo.out_color_space = JCS_EXT_BGRA;
#else
        cinfo.out_color_space = JCS_EXT_ARGB;
#endif
        break;
    }

    jpeg_calc_output_dimensions(&cinfo);
    const qsizetype bytesPerPixel = format == QImage::Format_Grayscale8 ? 1 : 4;
    // Example: 12000 x 9000 at 4 bytes is 432,000,000 bytes, over the 268,435,456-byte default.
    // scale_denom goes to 2, and 6000 x 4500 x 4 = 108,000,000 fits. The loop stops at 1/8.
    while (qsizetype(cinfo.output_width) * cinfo.output_height * bytesPerPixel > maxBytes && cinfo.scale_denom < 8) {
        cinfo.scale_denom *= 2;
        jpeg_calc_output_dimensions(&cinfo);
    }
    if (qsizetype(cinfo.output_width) * cinfo.output_height * bytesPerPixel > maxBytes) {
        throw AppError(QStringLiteral("The picture is too large to show (%1 x %2 pixels)")
                           .arg(cinfo.image_width)
                           .arg(cinfo.image_height));
    }

    state->image = QImage(int(cinfo.output_width), int(cinfo.output_height), format);
    if (state->image.isNull())
        throw AppError(QStringLiteral("Not enough memory to show the picture"));

    jpeg_start_decompress(&cinfo);
    const bool cmyk = cinfo.out_color_space == JCS_CMYK;
    if (cmyk) {
        state->cmykBuffer.reset(new JSAMPLE[std::size_t(cinfo.output_width) * 4]);
        state->cmykRow = state->cmykBuffer.get();
    }
    while (cinfo.output_scanline < cinfo.output_height) {
        const int line = int(cinfo.output_scanline);
        if (cmyk) {
            jpeg_read_scanlines(&cinfo, &state->cmykRow, 1);
            auto* out = reinterpret_cast<QRgb*>(state->image.scanLine(line));
            for (JDIMENSION x = 0; x < cinfo.output_width; ++x)
                out[x] = cmykToRgb(state->cmykRow + x * 4, cinfo.saw_Adobe_marker);
        } else {
            JSAMPROW row = state->image.scanLine(line);
            jpeg_read_scanlines(&cinfo, &row, 1);
        }
    }
    jpeg_finish_decompress(&cinfo);
    return std::move(state->image);
}

} // namespace morvale
