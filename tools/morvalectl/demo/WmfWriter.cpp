/*
 * Builds a placeable WMF in two buffers. Body collects the records and tracks the largest one. A
 * second buffer then takes the placeable header with its checksum and the 9-word metafile header,
 * which needs the body's size and largest record. The body bytes are appended last. Coordinates
 * are drawing values times kUnitsPerPoint.
 */
#include "demo/WmfWriter.h"

#include "demo/MetafileRecords.h"

#include <algorithm>

namespace morvale {

namespace {

enum : quint16 {
    META_EOF = 0x0000,
    META_SETWINDOWORG = 0x020B,
    META_SETWINDOWEXT = 0x020C,
    META_SELECTOBJECT = 0x012D,
    META_DELETEOBJECT = 0x01F0,
    META_CREATEPENINDIRECT = 0x02FA,
    META_CREATEBRUSHINDIRECT = 0x02FC,
    META_RECTANGLE = 0x041B,
    META_ELLIPSE = 0x0418,
    META_POLYGON = 0x0324,
};
constexpr quint16 kPsSolid = 0;
constexpr quint16 kPsNull = 5;
constexpr quint16 kBsSolid = 0;

// Records of the metafile body; sizes are counted in 16-bit words.
class Body
{
public:
    // The size in words is 2 for the size field, 1 for the function and 1 per parameter, e.g. 5
    // for SETWINDOWORG.
    void record(quint16 function, std::initializer_list<qint16> params)
    {
        const quint32 words = 3 + quint32(params.size());
        m_out.u32(words);
        m_out.u16(function);
        for (qint16 p : params) {
            m_out.i16(p);
        }
        m_maxRecord = std::max(m_maxRecord, words);
    }
    // 8 words: size, function, style, a width point whose second value is 0, and a two-word
    // colour.
    void pen(quint16 style, qint16 width, const QColor& color)
    {
        m_out.u32(8);
        m_out.u16(META_CREATEPENINDIRECT);
        m_out.u16(style);
        m_out.i16(width);
        m_out.i16(0);
        m_out.color(color);
        m_maxRecord = std::max<quint32>(m_maxRecord, 8);
    }
    void brush(const QColor& color)
    {
        m_out.u32(7);
        m_out.u16(META_CREATEBRUSHINDIRECT);
        m_out.u16(kBsSolid);
        m_out.color(color);
        m_out.u16(0);
        m_maxRecord = std::max<quint32>(m_maxRecord, 7);
    }
    void polygon(const QVector<QPoint>& points, int scale)
    {
        // 4 + 2n words: size, function, point count and two coordinates per point.
        const quint32 words = 4 + 2 * quint32(points.size());
        m_out.u32(words);
        m_out.u16(META_POLYGON);
        m_out.i16(qint16(points.size()));
        for (const QPoint& p : points) {
            m_out.i16(qint16(p.x() * scale));
            m_out.i16(qint16(p.y() * scale));
        }
        m_maxRecord = std::max(m_maxRecord, words);
    }

    MetafileRecords& out() { return m_out; }
    quint32 maxRecord() const { return m_maxRecord; }

private:
    MetafileRecords m_out;
    quint32 m_maxRecord = 0;
};

} // namespace

QByteArray WmfWriter::write(const QVector<GageDrawing::Item>& items, const QSize& drawingSize)
{
    const int s = kUnitsPerPoint;
    const auto width = qint16(drawingSize.width() * s);
    const auto height = qint16(drawingSize.height() * s);

    Body body;
    body.record(META_SETWINDOWORG, {0, 0});
    // WMF parameters are written in reverse order, so height comes first.
    body.record(META_SETWINDOWEXT, {height, width});

    // Slots 0/1 and 2/3 take turns; after selecting a new pen and brush the previous pair is deleted.
    int slot = 0;
    bool previous = false;
    auto drawWith = [&](quint16 penStyle, qint16 penWidth, const QColor& penColor, const QColor& fill,
                        auto&& draw) {
        body.pen(penStyle, penWidth, penColor);
        body.brush(fill);
        body.record(META_SELECTOBJECT, {qint16(slot)});
        body.record(META_SELECTOBJECT, {qint16(slot + 1)});
        draw();
        // Slot 0 turns to 2 and slot 2 back to 0. The second pair takes 2/3, then 0/1 are deleted,
        // so the third pair reuses 0/1.
        const int other = 2 - slot;
        if (previous) {
            body.record(META_DELETEOBJECT, {qint16(other)});
            body.record(META_DELETEOBJECT, {qint16(other + 1)});
        }
        previous = true;
        slot = other;
    };

    drawWith(kPsNull, 0, GageDrawing::kBackground, GageDrawing::kBackground,
             [&] { body.record(META_RECTANGLE, {height, width, 0, 0}); });
    for (const GageDrawing::Item& item : items) {
        drawWith(kPsSolid, qint16(item.penWidth * s), item.pen, item.fill, [&] {
            if (item.kind == GageDrawing::Item::Kind::Polygon) {
                body.polygon(item.points, s);
                return;
            }
            const QPoint& tl = item.points[0];
            const QPoint& br = item.points[1];
            // Corners are written bottom, right, top, left, with 1 added to the inclusive far
            // corner before scaling: (8,50)-(40,70) gives 710, 410, 500, 80.
            body.record(item.kind == GageDrawing::Item::Kind::Ellipse ? META_ELLIPSE : META_RECTANGLE,
                        {qint16((br.y() + 1) * s), qint16((br.x() + 1) * s), qint16(tl.y() * s),
                         qint16(tl.x() * s)});
        });
    }
    body.record(META_EOF, {});

    MetafileRecords file;
    // Placeable header: key, handle, bounding box, units per inch, reserved, checksum of the words before.
    const quint16 words[] = {0xCDD7, 0x9AC6, 0, 0, 0, quint16(width), quint16(height), quint16(kUnitsPerInch),
                             0, 0};
    // The checksum XORs all ten words before it, including the key.
    quint16 checksum = 0;
    for (quint16 w : words) {
        file.u16(w);
        checksum ^= w;
    }
    file.u16(checksum);
    // Metafile header: in memory, 9 words, version 3.0, size in words, object slots, largest record.
    const quint32 bodyWords = quint32(body.out().size() / 2);
    file.u16(1);
    file.u16(9);
    file.u16(0x0300);
    // The size counts 9 header words plus the body. Body writes only 16- and 32-bit values, so
    // halving its byte count is exact.
    file.u32(9 + bodyWords);
    // Four slots suffice because at most two pen-and-brush pairs exist at once.
    file.u16(4);
    file.u32(body.maxRecord());
    file.u16(0);
    file.bytes().append(body.out().bytes());
    return file.bytes();
}

} // namespace morvale
