#include "library/WmfDecoder.h"

#include "config/AppError.h"

#include <cstring>
#include <memory>

#include <libwmf/api.h>
#include <libwmf/svg.h>

namespace morvale {

namespace {

const QString kInvalid = QStringLiteral("Metafile is not valid");

// Smallest record stream a metafile can have: the 18-byte header and the end record.
constexpr qsizetype kMinimumSize = 18 + 6;

struct ApiDeleter
{
    void operator()(wmfAPI* api) const { wmf_api_destroy(api); }
};

// The SVG text goes straight into a QByteArray, which grows without copying the whole text each time.
int appendText(char* text, void* context)
{
    static_cast<QByteArray*>(context)->append(text);
    return 0;
}

int clearText(void* context)
{
    static_cast<QByteArray*>(context)->clear();
    return 0;
}

} // namespace

QByteArray WmfDecoder::toSvg(const QByteArray& data)
{
    if (data.size() < kMinimumSize)
        throw AppError(kInvalid);

    wmfAPI_Options options;
    std::memset(&options, 0, sizeof options);
    options.function = wmf_svg_function;
    const unsigned long flags =
        WMF_OPT_FUNCTION | WMF_OPT_IGNORE_NONFATAL | WMF_OPT_NO_ERROR | WMF_OPT_NO_DEBUG;

    wmfAPI* raw = nullptr;
    if (wmf_api_create(&raw, flags, &options) != wmf_E_None) {
        if (raw)
            wmf_api_destroy(raw);
        throw AppError(kInvalid);
    }
    std::unique_ptr<wmfAPI, ApiDeleter> api(raw);

    // libwmf reads the buffer only; it wants a non-const pointer.
    QByteArray input = data;
    if (wmf_mem_open(api.get(), reinterpret_cast<unsigned char*>(input.data()), long(input.size())) != wmf_E_None)
        throw AppError(kInvalid);

    wmfD_Rect bbox;
    if (wmf_scan(api.get(), 0, &bbox) != wmf_E_None)
        throw AppError(kInvalid);

    unsigned int width = 0;
    unsigned int height = 0;
    if (wmf_display_size(api.get(), &width, &height, 96, 96) != wmf_E_None || width == 0 || height == 0)
        throw AppError(kInvalid);

    QByteArray svg;
    wmfStream stream{&svg, appendText, clearText};
    wmf_svg_t* device = WMF_SVG_GetData(api.get());
    device->out = &stream;
    device->Description = nullptr;
    device->bbox = bbox;
    device->width = width;
    device->height = height;
    device->flags |= WMF_SVG_INLINE_IMAGES;

    const wmf_error_t played = wmf_play(api.get(), 0, &bbox);
    device->out = nullptr;
    if (played != wmf_E_None || svg.isEmpty())
        throw AppError(kInvalid);
    return svg;
}

} // namespace morvale
