/*
 * Serialises a GageDrawing item list into EMF bytes in one pass through a MetafileRecords buffer.
 * The header is written with zero total size and record count. Every later record increments
 * records, and both fields are patched at the end. Coordinates are scaled by kPixelsPerPoint.
 * drawWith wraps each shape: it creates and selects a pen and brush pair, then deletes the
 * previous pair.
 */
#include "demo/EmfWriter.h"

#include "demo/MetafileRecords.h"

#include <algorithm>
#include <climits>

namespace morvale {

namespace {

enum : quint32 {
    EMR_HEADER = 1,
    EMR_EOF = 14,
    EMR_SETBKMODE = 18,
    EMR_SELECTOBJECT = 37,
    EMR_CREATEBRUSHINDIRECT = 39,
    EMR_DELETEOBJECT = 40,
    EMR_ELLIPSE = 42,
    EMR_RECTANGLE = 43,
    EMR_POLYGON16 = 86,
    EMR_EXTCREATEPEN = 95,
};
constexpr quint32 kPsSolid = 0;
constexpr quint32 kPsNull = 5;
constexpr quint32 kPsGeometric = 0x00010000;
constexpr quint32 kBsSolid = 0;
constexpr quint32 kTransparent = 1;
constexpr int kHeaderSize = 108;
constexpr int kDevicePixels[] = {1024, 768};
constexpr int kDeviceMillimetres[] = {320, 240};

// Writes a RECTL as four signed 32-bit values in the order left, top, right, bottom.
void rectl(MetafileRecords& out, int left, int top, int right, int bottom)
{
    out.i32(left);
    out.i32(top);
    out.i32(right);
    out.i32(bottom);
}

} // namespace

QByteArray EmfWriter::write(const QVector<GageDrawing::Item>& items, const QSize& drawingSize)
{
    const int s = kPixelsPerPoint;
    const int width = drawingSize.width() * s;
    const int height = drawingSize.height() * s;

    MetafileRecords out;
    quint32 records = 0;

    // Header; its total size and record count are filled in at the end.
    out.u32(EMR_HEADER);
    // 108 bytes cover every header field written below, from the type through the micrometre size.
    // No description or pixel format follows.
    out.u32(kHeaderSize);
    rectl(out, 0, 0, width - 1, height - 1); // bounds, device units
    // Frame in hundredths of a millimetre.
    const int frameRight = (width * kDeviceMillimetres[0] * 100) / kDevicePixels[0] - 1;
    const int frameBottom = (height * kDeviceMillimetres[1] * 100) / kDevicePixels[1] - 1;
    // For the 160 x 120 space at 2 pixels per point the device size is 320 x 240, giving frame
    // right 320*320*100/1024 - 1 = 9999 and bottom 240*240*100/768 - 1 = 7499.
    rectl(out, 0, 0, frameRight, frameBottom);
    out.u32(0x464D4520); // " EMF"
    out.u32(0x00010000);
    // This is the offset of nBytes; nRecords follows four bytes later. Both are patched once
    // everything is written.
    const int bytesOffset = out.size();
    out.u32(0); // nBytes
    out.u32(0); // nRecords
    out.u16(5); // handles: the metafile itself and two pens and two brushes
    out.u16(0);
    out.u32(0); // no description
    out.u32(0);
    out.u32(0); // no palette
    out.i32(kDevicePixels[0]);
    out.i32(kDevicePixels[1]);
    out.i32(kDeviceMillimetres[0]);
    out.i32(kDeviceMillimetres[1]);
    out.u32(0); // no pixel format
    out.u32(0);
    out.u32(0); // not OpenGL
    out.i32(kDeviceMillimetres[0] * 1000);
    out.i32(kDeviceMillimetres[1] * 1000);
    ++records;

    // Writes a record with only 32-bit parameters: 8 bytes of type and size plus 4 per parameter,
    // e.g. 12 bytes for one parameter.
    auto simple = [&](quint32 type, std::initializer_list<quint32> params) {
        out.u32(type);
        out.u32(8 + 4 * quint32(params.size()));
        for (quint32 p : params) {
            out.u32(p);
        }
        ++records;
    };
    simple(EMR_SETBKMODE, {kTransparent});

    // Handles 1/2 and 3/4 take turns; the previous pair is deleted once the new pair is selected.
    quint32 handle = 1;
    bool previous = false;
    // On the first call handle is 1 and nothing is deleted. The second call creates 3 and 4,
    // draws, deletes 1 and 2, and switches back to 1. The pair being deleted is therefore never
    // the one selected.
    auto drawWith = [&](quint32 penStyle, int penWidth, const QColor& penColor, const QColor& fill,
                        auto&& draw) {
        // A geometric pen keeps its width at every scale.
        out.u32(EMR_EXTCREATEPEN);
        // 52 bytes hold thirteen 32-bit values: type, size, handle, four zero bitmap fields,
        // style, width, brush style, colour, hatch and style count.
        out.u32(52);
        out.u32(handle);
        out.u32(0); // no brush pattern bitmap
        out.u32(0);
        out.u32(0);
        out.u32(0);
        out.u32(kPsGeometric | penStyle);
        out.u32(quint32(penWidth));
        out.u32(kBsSolid);
        out.color(penColor);
        out.u32(0); // hatch
        out.u32(0); // no style entries
        ++records;
        out.u32(EMR_CREATEBRUSHINDIRECT);
        out.u32(24);
        out.u32(handle + 1);
        out.u32(kBsSolid);
        out.color(fill);
        out.u32(0);
        ++records;
        simple(EMR_SELECTOBJECT, {handle});
        simple(EMR_SELECTOBJECT, {handle + 1});
        draw();
        const quint32 other = handle == 1 ? 3 : 1;
        if (previous) {
            simple(EMR_DELETEOBJECT, {other});
            simple(EMR_DELETEOBJECT, {other + 1});
        }
        previous = true;
        handle = other;
    };
    auto box = [&](quint32 type, int left, int top, int right, int bottom) {
        out.u32(type);
        out.u32(24);
        rectl(out, left, top, right, bottom);
        ++records;
    };

    // A null-pen rectangle over the whole device area fills the ground with the background colour
    // before any shape is drawn.
    drawWith(kPsNull, 0, GageDrawing::kBackground, GageDrawing::kBackground,
             [&] { box(EMR_RECTANGLE, 0, 0, width - 1, height - 1); });
    for (const GageDrawing::Item& item : items) {
        drawWith(kPsSolid, item.penWidth * s, item.pen, item.fill, [&] {
            // Rectangle and ellipse corners are inclusive, so they are only scaled, e.g.
            // (8,50)-(40,70) becomes (16,100)-(80,140).
            if (item.kind != GageDrawing::Item::Kind::Polygon) {
                const QPoint& tl = item.points[0];
                const QPoint& br = item.points[1];
                box(item.kind == GageDrawing::Item::Kind::Ellipse ? EMR_ELLIPSE : EMR_RECTANGLE, tl.x() * s,
                    tl.y() * s, br.x() * s, br.y() * s);
                return;
            }
            int left = INT_MAX, top = INT_MAX, right = INT_MIN, bottom = INT_MIN;
            for (const QPoint& p : item.points) {
                left = std::min(left, p.x() * s);
                top = std::min(top, p.y() * s);
                right = std::max(right, p.x() * s);
                bottom = std::max(bottom, p.y() * s);
            }
            out.u32(EMR_POLYGON16);
            // The size is 8 bytes of type and size, 16 of bounds, 4 of point count, and 4 per
            // point for its two 16-bit coordinates.
            out.u32(8 + 16 + 4 + 4 * quint32(item.points.size()));
            rectl(out, left, top, right, bottom);
            out.u32(quint32(item.points.size()));
            for (const QPoint& p : item.points) {
                // Scaled coordinates are cast to 16 bits, so they must stay within qint16; the
                // drawing space reaches at most 320.
                out.i16(qint16(p.x() * s));
                out.i16(qint16(p.y() * s));
            }
            ++records;
        });
    }
    // End of file: no palette; the size of this record is repeated last.
    out.u32(EMR_EOF);
    out.u32(20);
    out.u32(0);
    out.u32(16);
    out.u32(20);
    ++records;

    // These fields are patched last, so nBytes is the final length and nRecords includes the EOF
    // record.
    out.patchU32(bytesOffset, quint32(out.size()));
    out.patchU32(bytesOffset + 4, records);
    return out.bytes();
}

} // namespace morvale
