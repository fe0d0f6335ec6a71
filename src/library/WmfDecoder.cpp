#include "library/WmfDecoder.h"

#include "config/AppError.h"

#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPicture>

#include <cmath>
#include <cstring>
#include <memory>

#include <libwmf/api.h>
#include <libwmf/defs.h>
#include <libwmf/ipa.h>

namespace morvale {

namespace {

const QString kInvalid = QStringLiteral("Metafile is not valid");

// Background modes of a device context.
constexpr unsigned kOpaque = 2;

// Smallest record stream a metafile can have: the 18-byte header and the end record.
constexpr qsizetype kMinimumSize = 18 + 6;

struct ApiDeleter
{
    void operator()(wmfAPI* api) const { wmf_api_destroy(api); }
};

QPainter& painterOf(wmfAPI* api)
{
    return *static_cast<QPainter*>(api->device_data);
}

QColor colour(const wmfRGB& rgb)
{
    return QColor(rgb.r, rgb.g, rgb.b);
}

QPointF point(const wmfD_Coord& c)
{
    return QPointF(c.x, c.y);
}

QRectF rect(const wmfD_Coord& topLeft, const wmfD_Coord& bottomRight)
{
    return QRectF(point(topLeft), point(bottomRight)).normalized();
}

// A libwmf bitmap as an image; the library counts rows from the bottom.
QImage imageOf(wmfAPI* api, wmfBMP& bmp, unsigned x0, unsigned y0, unsigned width, unsigned height)
{
    if (!bmp.data || width == 0 || height == 0)
        return {};
    QImage image(int(width), int(height), QImage::Format_RGB32);
    if (image.isNull())
        return {};
    for (unsigned j = 0; j < height; ++j) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(int(height - 1 - j)));
        for (unsigned i = 0; i < width; ++i) {
            wmfRGB rgb{255, 255, 255};
            wmf_ipa_bmp_color(api, &bmp, &rgb, x0 + i, y0 + j);
            line[i] = qRgb(rgb.r, rgb.g, rgb.b);
        }
    }
    return image;
}

QPen penOf(const wmfDC* dc)
{
    const wmfPen* pen = dc->pen;
    const unsigned style = pen->lopnStyle & PS_STYLE_MASK;
    if (style == PS_NULL)
        return Qt::NoPen;
    // A width of zero is one device pixel at any scale.
    QPen result(colour(pen->lopnColor), pen->width > 0 ? pen->width : 0);
    switch (style) {
    case PS_DASH: result.setStyle(Qt::DashLine); break;
    case PS_DOT: result.setStyle(Qt::DotLine); break;
    case PS_DASHDOT: result.setStyle(Qt::DashDotLine); break;
    case PS_DASHDOTDOT: result.setStyle(Qt::DashDotDotLine); break;
    default: result.setStyle(Qt::SolidLine); break;
    }
    switch (pen->lopnStyle & PS_ENDCAP_MASK) {
    case PS_ENDCAP_SQUARE: result.setCapStyle(Qt::SquareCap); break;
    case PS_ENDCAP_FLAT: result.setCapStyle(Qt::FlatCap); break;
    default: result.setCapStyle(Qt::RoundCap); break;
    }
    switch (pen->lopnStyle & PS_JOIN_MASK) {
    case PS_JOIN_BEVEL: result.setJoinStyle(Qt::BevelJoin); break;
    case PS_JOIN_MITER: result.setJoinStyle(Qt::MiterJoin); break;
    default: result.setJoinStyle(Qt::RoundJoin); break;
    }
    return result;
}

QBrush brushOf(wmfAPI* api, const wmfDC* dc)
{
    wmfBrush* brush = dc->brush;
    switch (brush->lbStyle) {
    case BS_NULL:
        return Qt::NoBrush;
    case BS_HATCHED: {
        static const Qt::BrushStyle hatches[] = {Qt::HorPattern, Qt::VerPattern, Qt::FDiagPattern,
                                                 Qt::BDiagPattern, Qt::CrossPattern, Qt::DiagCrossPattern};
        const Qt::BrushStyle style = brush->lbHatch < 6 ? hatches[brush->lbHatch] : Qt::SolidPattern;
        return QBrush(colour(brush->lbColor), style);
    }
    case BS_PATTERN:
    case BS_DIBPATTERN:
    case BS_DIBPATTERNPT: {
        const QImage texture = imageOf(api, brush->bmp, 0, 0, brush->bmp.width, brush->bmp.height);
        if (!texture.isNull())
            return QBrush(texture);
        return QBrush(colour(brush->lbColor));
    }
    default:
        return QBrush(colour(brush->lbColor));
    }
}

// Sets the pen and brush of the record's device context. Hatches on an opaque background fill the
// background colour first, which the caller does by drawing the shape once with it.
void useStyle(wmfAPI* api, const wmfDC* dc, bool fill)
{
    QPainter& painter = painterOf(api);
    painter.setPen(penOf(dc));
    painter.setBrush(fill ? brushOf(api, dc) : QBrush(Qt::NoBrush));
    painter.setBackgroundMode(dc->bgmode == kOpaque ? Qt::OpaqueMode : Qt::TransparentMode);
    painter.setBackground(colour(dc->bgcolor));
}

Qt::FillRule fillRuleOf(const wmfDC* dc)
{
    return dc->polyfillmode == WINDING ? Qt::WindingFill : Qt::OddEvenFill;
}

// Angle in degrees, counter-clockwise on screen, of a vector in device space (y grows downwards).
qreal angleOf(const wmfD_Coord& v)
{
    return std::atan2(-double(v.y), double(v.x)) * 180.0 / M_PI;
}

enum class ArcKind { Open, Pie, Chord };

void drawArc(wmfAPI* api, wmfDrawArc_t* arc, ArcKind kind)
{
    const QRectF bounds = rect(arc->TL, arc->BR);
    const qreal start = angleOf(arc->start);
    qreal span = std::fmod(angleOf(arc->end) - start + 720.0, 360.0);
    if (span == 0)
        span = 360;
    QPainterPath path;
    if (kind == ArcKind::Pie) {
        path.moveTo(bounds.center());
        path.arcTo(bounds, start, span);
        path.closeSubpath();
    } else {
        path.arcMoveTo(bounds, start);
        path.arcTo(bounds, start, span);
        if (kind == ArcKind::Chord)
            path.closeSubpath();
    }
    useStyle(api, arc->dc, kind != ArcKind::Open);
    painterOf(api).drawPath(path);
}

void noDevice(wmfAPI*) {}
void noFlood(wmfAPI*, wmfFlood_t*) {}
void noUserData(wmfAPI*, wmfUserData_t*) {}

void drawPixel(wmfAPI* api, wmfDrawPixel_t* pixel)
{
    painterOf(api).fillRect(QRectF(point(pixel->pt), QSizeF(pixel->pixel_width, pixel->pixel_height)),
                            colour(pixel->color));
}

void drawPie(wmfAPI* api, wmfDrawArc_t* arc) { drawArc(api, arc, ArcKind::Pie); }
void drawChord(wmfAPI* api, wmfDrawArc_t* arc) { drawArc(api, arc, ArcKind::Chord); }
void drawOpenArc(wmfAPI* api, wmfDrawArc_t* arc) { drawArc(api, arc, ArcKind::Open); }

void drawEllipse(wmfAPI* api, wmfDrawArc_t* arc)
{
    useStyle(api, arc->dc, true);
    painterOf(api).drawEllipse(rect(arc->TL, arc->BR));
}

void drawLine(wmfAPI* api, wmfDrawLine_t* line)
{
    useStyle(api, line->dc, false);
    painterOf(api).drawLine(QLineF(point(line->from), point(line->to)));
}

QPolygonF polygonOf(const wmfD_Coord* points, unsigned count)
{
    QPolygonF polygon;
    polygon.reserve(count);
    for (unsigned i = 0; i < count; ++i)
        polygon << point(points[i]);
    return polygon;
}

void polyLine(wmfAPI* api, wmfPolyLine_t* line)
{
    if (line->count < 2)
        return;
    useStyle(api, line->dc, false);
    painterOf(api).drawPolyline(polygonOf(line->pt, line->count));
}

void drawPolygon(wmfAPI* api, wmfPolyLine_t* line)
{
    if (line->count < 2)
        return;
    useStyle(api, line->dc, true);
    painterOf(api).drawPolygon(polygonOf(line->pt, line->count), fillRuleOf(line->dc));
}

void drawPolyPolygon(wmfAPI* api, wmfPolyPoly_t* poly)
{
    QPainterPath path;
    path.setFillRule(fillRuleOf(poly->dc));
    for (unsigned i = 0; i < poly->npoly; ++i) {
        if (poly->count[i] >= 2)
            path.addPolygon(polygonOf(poly->pt[i], poly->count[i]));
        path.closeSubpath();
    }
    useStyle(api, poly->dc, true);
    painterOf(api).drawPath(path);
}

void drawRectangle(wmfAPI* api, wmfDrawRectangle_t* r)
{
    useStyle(api, r->dc, true);
    const QRectF bounds = rect(r->TL, r->BR);
    if (r->width > 0 && r->height > 0)
        painterOf(api).drawRoundedRect(bounds, r->width / 2, r->height / 2);
    else
        painterOf(api).drawRect(bounds);
}

// Raster operations over a rectangle (PatBlt): the ones a drawing uses to paint or clear an area.
void ropDraw(wmfAPI* api, wmfROP_Draw_t* rop)
{
    const QRectF bounds = rect(rop->TL, rop->BR);
    QPainter& painter = painterOf(api);
    switch (rop->ROP) {
    case BLACKNESS: painter.fillRect(bounds, Qt::black); break;
    case WHITENESS: painter.fillRect(bounds, Qt::white); break;
    case PATCOPY: painter.fillRect(bounds, brushOf(api, rop->dc)); break;
    default: break;
    }
}

void bmpDraw(wmfAPI* api, wmfBMP_Draw_t* draw)
{
    const QImage image = imageOf(api, draw->bmp, draw->crop.x, draw->crop.y, draw->crop.w, draw->crop.h);
    if (image.isNull())
        return;
    const QSizeF size(std::fabs(draw->pixel_width * draw->crop.w), std::fabs(draw->pixel_height * draw->crop.h));
    painterOf(api).drawImage(QRectF(point(draw->pt), size), image);
}

void bmpRead(wmfAPI* api, wmfBMP_Read_t* read)
{
    wmf_ipa_bmp_read(api, read);
}

void bmpFree(wmfAPI* api, wmfBMP* bmp)
{
    wmf_ipa_bmp_free(api, bmp);
}

void drawText(wmfAPI* api, wmfDrawText_t* text)
{
    const wmfDC* dc = text->dc;
    const wmfFont* font = dc->font;
    // A font given an empty family cannot be recorded into a QPicture (Qt crashes serialising it): a
    // metafile without a face name gets the default family.
    QFont qfont;
    const QString face = font && font->lfFaceName ? QString::fromLatin1(font->lfFaceName) : QString();
    if (!face.trimmed().isEmpty())
        qfont.setFamily(face);
    qfont.setPixelSize(std::max(1, int(std::lround(std::fabs(text->font_height)))));
    if (font) {
        qfont.setWeight(font->lfWeight > 550 ? QFont::Bold : QFont::Normal);
        qfont.setItalic(font->lfItalic != 0);
        qfont.setUnderline(font->lfUnderline != 0);
        qfont.setStrikeOut(font->lfStrikeOut != 0);
    }
    const QString str = QString::fromLatin1(text->str ? text->str : "");

    QPainter& painter = painterOf(api);
    painter.save();
    painter.translate(point(text->pt));
    if (font)
        painter.rotate(-font->lfEscapement / 10.0);
    painter.setFont(qfont);
    if (dc->bgmode == kOpaque) {
        const QFontMetricsF metrics(qfont);
        painter.fillRect(QRectF(0, -metrics.ascent(), metrics.horizontalAdvance(str), metrics.height()),
                         colour(dc->bgcolor));
    }
    painter.setPen(colour(dc->textcolor));
    painter.drawText(QPointF(0, 0), str);
    painter.restore();
}

void regionFrame(wmfAPI* api, wmfPolyRectangle_t* region)
{
    QPainter& painter = painterOf(api);
    const QBrush brush = brushOf(api, region->dc);
    for (unsigned i = 0; i < region->count; ++i) {
        const QRectF r = rect(region->TL[i], region->BR[i]);
        painter.fillRect(QRectF(r.left(), r.top(), r.width(), region->height), brush);
        painter.fillRect(QRectF(r.left(), r.bottom() - region->height, r.width(), region->height), brush);
        painter.fillRect(QRectF(r.left(), r.top(), region->width, r.height()), brush);
        painter.fillRect(QRectF(r.right() - region->width, r.top(), region->width, r.height()), brush);
    }
}

void regionPaint(wmfAPI* api, wmfPolyRectangle_t* region)
{
    QPainter& painter = painterOf(api);
    const QBrush brush = brushOf(api, region->dc);
    for (unsigned i = 0; i < region->count; ++i)
        painter.fillRect(rect(region->TL[i], region->BR[i]), brush);
}

void regionClip(wmfAPI* api, wmfPolyRectangle_t* region)
{
    QPainter& painter = painterOf(api);
    if (region->count == 0) {
        painter.setClipping(false);
        return;
    }
    QPainterPath clip;
    for (unsigned i = 0; i < region->count; ++i)
        clip.addRect(rect(region->TL[i], region->BR[i]));
    painter.setClipPath(clip);
}

// Installs the device layer; called by wmf_api_create. The painter is attached as device data later.
void qtDevice(wmfAPI* api)
{
    auto* functions = static_cast<wmfFunctionReference*>(api->function_reference);
    functions->device_open = noDevice;
    functions->device_close = noDevice;
    functions->device_begin = noDevice;
    functions->device_end = noDevice;
    functions->flood_interior = noFlood;
    functions->flood_exterior = noFlood;
    functions->draw_pixel = drawPixel;
    functions->draw_pie = drawPie;
    functions->draw_chord = drawChord;
    functions->draw_arc = drawOpenArc;
    functions->draw_ellipse = drawEllipse;
    functions->draw_line = drawLine;
    functions->poly_line = polyLine;
    functions->draw_polygon = drawPolygon;
    functions->draw_polypolygon = drawPolyPolygon;
    functions->draw_rectangle = drawRectangle;
    functions->rop_draw = ropDraw;
    functions->bmp_draw = bmpDraw;
    functions->bmp_read = bmpRead;
    functions->bmp_free = bmpFree;
    functions->draw_text = drawText;
    functions->udata_init = noUserData;
    functions->udata_copy = noUserData;
    functions->udata_set = noUserData;
    functions->udata_free = noUserData;
    functions->region_frame = regionFrame;
    functions->region_paint = regionPaint;
    functions->region_clip = regionClip;
    api->device_data = nullptr;
}

} // namespace

Picture WmfDecoder::decode(const QByteArray& data)
{
    if (data.size() < kMinimumSize)
        throw AppError(kInvalid);

    wmfAPI_Options options;
    std::memset(&options, 0, sizeof options);
    options.function = qtDevice;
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
    const QRectF bounds = rect(bbox.TL, bbox.BR);
    unsigned int width = 0;
    unsigned int height = 0;
    if (bounds.isEmpty() || wmf_display_size(api.get(), &width, &height, 96, 96) != wmf_E_None || width == 0
        || height == 0) {
        throw AppError(kInvalid);
    }

    QPicture picture;
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    api->device_data = &painter;
    const wmf_error_t played = wmf_play(api.get(), 0, &bbox);
    api->device_data = nullptr;
    painter.end();
    if (played != wmf_E_None)
        throw AppError(kInvalid);
    return Picture::fromPicture(picture, bounds, QSizeF(width, height));
}

} // namespace morvale
