/*
 * Collects rectangles, ellipses, polygons and text runs as Shape values, then turns them into
 * bytes on demand, either as a placeable WMF through wmf() or as an EMF through emf(). Each of
 * those methods builds its records through a local lambda that puts the size and type before each
 * parameter block, and appends an end record. It then puts headers in front whose size and count
 * fields are worked out from the finished records. Shapes are written in the order they were
 * added, so later ones paint over earlier ones, and text reaches only the WMF output.
 */
#include "MetafileWriter.h"

#include <QDataStream>
#include <QIODevice>

namespace {

// Packs red into the low byte, green into the next and blue into the third, and drops alpha; (220,
// 20, 20) becomes 0x001414DC.
quint32 colorRef(const QColor& color)
{
    return quint32(color.red()) | (quint32(color.green()) << 8) | (quint32(color.blue()) << 16);
}

// Each chained call appends its field to m_data at once, so call order is byte order; m_data must
// be declared before m_stream because the stream is built on it.
class Writer
{
public:
    Writer() : m_stream(&m_data, QIODevice::WriteOnly) { m_stream.setByteOrder(QDataStream::LittleEndian); }
    Writer& u16(int v) { m_stream << quint16(v); return *this; }
    Writer& i16(int v) { m_stream << qint16(v); return *this; }
    Writer& u32(quint32 v) { m_stream << v; return *this; }
    Writer& i32(int v) { m_stream << qint32(v); return *this; }
    // Writes raw bytes, without the length prefix that QDataStream's operator<< adds to a
    // QByteArray.
    Writer& bytes(const QByteArray& b) { m_stream.writeRawData(b.constData(), int(b.size())); return *this; }
    const QByteArray& data() const { return m_data; }

private:
    QByteArray m_data;
    QDataStream m_stream;
};

} // namespace

void MetafileWriter::addRectangle(const QRect& rect, const QColor& fill, const QColor& pen, int penWidth)
{
    m_shapes.append({Shape::Rectangle, rect, {}, fill, pen, penWidth, {}, {}});
}

void MetafileWriter::addEllipse(const QRect& rect, const QColor& fill, const QColor& pen, int penWidth)
{
    m_shapes.append({Shape::Ellipse, rect, {}, fill, pen, penWidth, {}, {}});
}

void MetafileWriter::addPolygon(const QVector<QPoint>& points, const QColor& fill, const QColor& pen, int penWidth)
{
    m_shapes.append({Shape::Polygon, {}, points, fill, pen, penWidth, {}, {}});
}

void MetafileWriter::addText(const QPoint& baseline, const QString& text, int height, const QColor& colour,
                             const QString& face)
{
    // Only the height of rect is used; the baseline goes into points[0], and colour fills both
    // fill and pen, of which wmf() takes fill as the text colour.
    Shape shape{Shape::Text, QRect(0, 0, 0, height), {baseline}, colour, colour, 1, text, face};
    m_shapes.append(shape);
}

QByteArray MetafileWriter::wmf(int unitsPerInch) const
{
    // Records: size in 16-bit words, function, parameters.
    QVector<QByteArray> records;
    // Size counts 16-bit words: two for the 32-bit size, one for the function, plus half the
    // parameter bytes, so SETWINDOWEXT with two values is 3 + 2 = 5 words; parameters must have an
    // even byte count.
    auto record = [&records](int function, const Writer& params) {
        Writer r;
        r.u32(quint32(3 + params.data().size() / 2)).u16(function).bytes(params.data());
        records.append(r.data());
    };
    record(0x020B, Writer().i16(0).i16(0));                 // SETWINDOWORG y, x
    record(0x020C, Writer().i16(m_height).i16(m_width));    // SETWINDOWEXT y, x
    for (const Shape& shape : m_shapes) {
        if (shape.kind == Shape::Text) {
            // The face is NUL-terminated and padded to an even length: "Arial" takes 6 bytes, an
            // empty face 2.
            QByteArray face = shape.face.toLatin1();
            face.append('\0');
            if (face.size() % 2)
                face.append('\0');
            Writer font;
            font.i16(-shape.rect.height()).i16(0).i16(0).i16(0).i16(400);
            font.bytes(QByteArray(8, '\0')).bytes(face);
            // The font takes object 0 because the table is empty here; the DELETEOBJECT at the end
            // of this branch frees it, so brush and pen for later shapes again get slots 0 and 1.
            record(0x02FB, font);                                   // CREATEFONTINDIRECT, slot 0
            record(0x012D, Writer().u16(0));                        // SELECTOBJECT
            record(0x0209, Writer().u32(colorRef(shape.fill)));     // SETTEXTCOLOR
            record(0x0102, Writer().u16(1).u16(0));                 // SETBKMODE transparent
            record(0x012E, Writer().u16(24));                       // SETTEXTALIGN baseline
            QByteArray text = shape.text.toLatin1();
            Writer out;
            // The count is written before padding, so "NO GO" records 5 characters but 6 string
            // bytes; the baseline's y comes before x.
            out.u16(int(text.size()));
            if (text.size() % 2)
                text.append('\0');
            out.bytes(text).i16(shape.points[0].y()).i16(shape.points[0].x());
            record(0x0521, out);                                    // TEXTOUT
            record(0x01F0, Writer().u16(0));
            continue;
        }
        // Every non-text shape creates, selects, uses and deletes its own brush and pen, so at
        // most two objects exist at once, the object count of 2 in the header.
        record(0x02FC, Writer().u16(0).u32(colorRef(shape.fill)).u16(0));                       // brush, slot 0
        record(0x02FA, Writer().u16(0).i16(shape.penWidth).i16(0).u32(colorRef(shape.pen)));  // pen, slot 1
        record(0x012D, Writer().u16(0));
        record(0x012D, Writer().u16(1));
        switch (shape.kind) {
        case Shape::Rectangle:
        case Shape::Ellipse: {
            const QRect& r = shape.rect;
            // QRect's right() and bottom() are inclusive, so 1 is added: QRect(0, 0, 20, 20) is
            // written as bottom 20, right 20, top 0, left 0.
            record(shape.kind == Shape::Rectangle ? 0x041B : 0x0418,
                   Writer().i16(r.bottom() + 1).i16(r.right() + 1).i16(r.top()).i16(r.left()));
            break;
        }
        case Shape::Text:
            break;
        case Shape::Polygon: {
            Writer points;
            points.i16(int(shape.points.size()));
            for (const QPoint& p : shape.points)
                points.i16(p.x()).i16(p.y());
            record(0x0324, points);
            break;
        }
        }
        record(0x01F0, Writer().u16(0)); // DELETEOBJECT
        record(0x01F0, Writer().u16(1));
    }
    record(0x0000, Writer()); // EOF

    QByteArray body;
    quint32 maxRecord = 0;
    for (const QByteArray& r : records) {
        body += r;
        maxRecord = qMax(maxRecord, quint32(r.size() / 2));
    }

    Writer header;
    // The 9-word standard header; its file size in words covers this header and the records but
    // not the placeable header.
    header.u16(1).u16(9).u16(0x0300).u32(quint32((18 + body.size()) / 2)).u16(2).u32(maxRecord).u16(0);

    Writer placeable;
    // unitsPerInch sets the physical size: 600 units at 96 per inch give 6.25 inches.
    placeable.u32(0x9AC6CDD7).u16(0).i16(0).i16(0).i16(m_width).i16(m_height).u16(unitsPerInch).u32(0);
    quint16 checksum = 0;
    const QByteArray& p = placeable.data();
    // XOR of the ten 16-bit words written so far, appended last, which makes the placeable header
    // 22 bytes.
    for (int i = 0; i < 20; i += 2)
        checksum ^= quint16(quint8(p[i]) | (quint8(p[i + 1]) << 8));
    placeable.u16(checksum);

    return placeable.data() + header.data() + body;
}

QByteArray MetafileWriter::emf() const
{
    QVector<QByteArray> records;
    // EMF sizes are in bytes and include the 8-byte type and size, so a DELETEOBJECT with one
    // value is 12 bytes.
    auto record = [&records](quint32 type, const Writer& params) {
        Writer r;
        r.u32(type).u32(quint32(8 + params.data().size())).bytes(params.data());
        records.append(r.data());
    };
    for (const Shape& shape : m_shapes) {
        if (shape.kind == Shape::Text)
            continue;
        record(39, Writer().u32(1).u32(0).u32(colorRef(shape.fill)).u32(0));                           // brush 1
        record(38, Writer().u32(2).u32(0).i32(shape.penWidth).i32(0).u32(colorRef(shape.pen)));       // pen 2
        record(37, Writer().u32(1));
        record(37, Writer().u32(2));
        switch (shape.kind) {
        case Shape::Rectangle:
        case Shape::Ellipse: {
            const QRect& r = shape.rect;
            record(shape.kind == Shape::Rectangle ? 43 : 42,
                   Writer().i32(r.left()).i32(r.top()).i32(r.right() + 1).i32(r.bottom() + 1));
            break;
        }
        case Shape::Polygon: {
            Writer points;
            QRect bounds;
            // The union of 1-by-1 rectangles makes right() and bottom() the largest coordinates:
            // the triangle (20, 0), (40, 20), (0, 20) gives 0, 0, 40, 20.
            for (const QPoint& p : shape.points)
                bounds |= QRect(p, QSize(1, 1));
            points.i32(bounds.left()).i32(bounds.top()).i32(bounds.right()).i32(bounds.bottom());
            points.u32(quint32(shape.points.size()));
            for (const QPoint& p : shape.points)
                points.i32(p.x()).i32(p.y());
            record(3, points); // POLYGON
            break;
        }
        case Shape::Text:
            break;
        }
        record(40, Writer().u32(1)); // DELETEOBJECT
        record(40, Writer().u32(2));
    }
    // No palette entries, offset 16, and this record's own size, 8 + 12 = 20, as the last field.
    record(14, Writer().u32(0).u32(16).u32(20)); // EOF

    QByteArray body;
    for (const QByteArray& r : records)
        body += r;

    // Frame in hundredths of a millimetre at 96 pixels to the inch.
    const int frameRight = (m_width * 2540) / 96;
    // For a width of 40, 40 * 2540 / 96 = 1058 after integer division.
    const int frameBottom = (m_height * 2540) / 96;
    Writer header;
    header.u32(1).u32(108);
    header.i32(0).i32(0).i32(m_width - 1).i32(m_height - 1);     // bounds
    header.i32(0).i32(0).i32(frameRight).i32(frameBottom);       // frame
    header.u32(0x464D4520).u32(0x10000);
    // The record count includes the header itself, hence the + 1.
    header.u32(quint32(108 + body.size())).u32(quint32(records.size() + 1));
    header.u16(3).u16(0);                                        // handles, reserved
    header.u32(0).u32(0).u32(0);                                 // description, palette
    header.i32(1920).i32(1080).i32(508).i32(286);                // device pixels and millimetres
    header.u32(0).u32(0).u32(0);                                 // pixel format, OpenGL
    header.i32(508000).i32(286000);                              // micrometres
    return header.data() + body;
}
