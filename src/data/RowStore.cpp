#include "data/RowStore.h"

#include <QDataStream>
#include <QDateTime>
#include <QIODevice>

#include <cstring>

namespace morvale {

namespace {

// Blocks grow from the first size to the largest, so that a dataset of a few rows stays small; a row that does
// not fit in the rest of a block starts a new one.
constexpr qsizetype kFirstBlockSize = 1024;
constexpr qsizetype kLargestBlockSize = 256 * 1024;

enum Tag : unsigned char {
    Null = 0,
    Whole = 1,    // zigzag varint
    Real = 2,     // 8 bytes
    Latin1 = 3,   // varint length, bytes
    Utf16 = 4,    // varint length in code units, 2 bytes each
    Bytes = 5,    // varint length, bytes
    DateTime = 6, // zigzag varint Julian day, varint milliseconds of the day (local time)
    Date = 7,     // zigzag varint Julian day
    Time = 8,     // varint milliseconds of the day
    Boolean = 9,  // one byte
    Other = 10,   // varint length, QDataStream of the QVariant
};

void putVarint(QByteArray& out, quint64 value)
{
    while (value >= 0x80) {
        out.append(char((value & 0x7f) | 0x80));
        value >>= 7;
    }
    out.append(char(value));
}

quint64 getVarint(const char*& in)
{
    quint64 value = 0;
    int shift = 0;
    for (;;) {
        const auto byte = static_cast<unsigned char>(*in++);
        value |= quint64(byte & 0x7f) << shift;
        if ((byte & 0x80) == 0)
            return value;
        shift += 7;
    }
}

quint64 zigzag(qint64 value)
{
    return (quint64(value) << 1) ^ quint64(value >> 63);
}

qint64 unzigzag(quint64 value)
{
    return qint64(value >> 1) ^ -qint64(value & 1);
}

bool isLatin1(const QString& text)
{
    for (const QChar c : text) {
        if (c.unicode() > 0xff)
            return false;
    }
    return true;
}

void encode(QByteArray& out, const QVariant& value)
{
    if (value.isNull()) {
        out.append(char(Null));
        return;
    }
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::Short:
    case QMetaType::Long:
    case QMetaType::UInt:
    case QMetaType::UShort:
    case QMetaType::ULong:
        out.append(char(Whole));
        putVarint(out, zigzag(value.toLongLong()));
        return;
    case QMetaType::ULongLong:
        if (value.toULongLong() <= quint64(std::numeric_limits<qint64>::max())) {
            out.append(char(Whole));
            putVarint(out, zigzag(value.toLongLong()));
            return;
        }
        break;
    case QMetaType::Double:
    case QMetaType::Float: {
        out.append(char(Real));
        const double real = value.toDouble();
        out.append(reinterpret_cast<const char*>(&real), sizeof real);
        return;
    }
    case QMetaType::Bool:
        out.append(char(Boolean));
        out.append(char(value.toBool() ? 1 : 0));
        return;
    case QMetaType::QString: {
        const QString text = value.toString();
        if (isLatin1(text)) {
            out.append(char(Latin1));
            putVarint(out, quint64(text.size()));
            out.append(text.toLatin1());
        } else {
            out.append(char(Utf16));
            putVarint(out, quint64(text.size()));
            out.append(reinterpret_cast<const char*>(text.utf16()), text.size() * qsizetype(sizeof(char16_t)));
        }
        return;
    }
    case QMetaType::QByteArray: {
        const QByteArray bytes = value.toByteArray();
        out.append(char(Bytes));
        putVarint(out, quint64(bytes.size()));
        out.append(bytes);
        return;
    }
    case QMetaType::QDateTime: {
        const QDateTime moment = value.toDateTime();
        if (moment.timeSpec() != Qt::LocalTime || !moment.isValid())
            break;
        out.append(char(DateTime));
        putVarint(out, zigzag(moment.date().toJulianDay()));
        putVarint(out, quint64(moment.time().msecsSinceStartOfDay()));
        return;
    }
    case QMetaType::QDate:
        if (!value.toDate().isValid())
            break;
        out.append(char(Date));
        putVarint(out, zigzag(value.toDate().toJulianDay()));
        return;
    case QMetaType::QTime:
        if (!value.toTime().isValid())
            break;
        out.append(char(Time));
        putVarint(out, quint64(value.toTime().msecsSinceStartOfDay()));
        return;
    default:
        break;
    }
    QByteArray serialized;
    {
        QDataStream stream(&serialized, QIODevice::WriteOnly);
        stream << value;
    }
    out.append(char(Other));
    putVarint(out, quint64(serialized.size()));
    out.append(serialized);
}

// Reads one value and moves past it; with decode false it only moves past it.
QVariant decode(const char*& in, bool decodeValue = true)
{
    const auto tag = static_cast<unsigned char>(*in++);
    switch (tag) {
    case Null:
        return {};
    case Whole: {
        const qint64 whole = unzigzag(getVarint(in));
        return decodeValue ? QVariant(qlonglong(whole)) : QVariant();
    }
    case Real: {
        double real = 0;
        std::memcpy(&real, in, sizeof real);
        in += sizeof real;
        return decodeValue ? QVariant(real) : QVariant();
    }
    case Boolean:
        return decodeValue ? QVariant(*in++ != 0) : (++in, QVariant());
    case Latin1: {
        const auto length = qsizetype(getVarint(in));
        const char* text = in;
        in += length;
        return decodeValue ? QVariant(QString::fromLatin1(text, length)) : QVariant();
    }
    case Utf16: {
        const auto length = qsizetype(getVarint(in));
        const char* text = in;
        in += length * qsizetype(sizeof(char16_t));
        if (!decodeValue)
            return {};
        QString result(length, Qt::Uninitialized);
        std::memcpy(result.data(), text, size_t(length) * sizeof(char16_t));
        return result;
    }
    case Bytes: {
        const auto length = qsizetype(getVarint(in));
        const char* bytes = in;
        in += length;
        return decodeValue ? QVariant(QByteArray(bytes, length)) : QVariant();
    }
    case DateTime: {
        const qint64 day = unzigzag(getVarint(in));
        const auto msecs = int(getVarint(in));
        return decodeValue ? QVariant(QDateTime(QDate::fromJulianDay(day), QTime::fromMSecsSinceStartOfDay(msecs)))
                           : QVariant();
    }
    case Date: {
        const qint64 day = unzigzag(getVarint(in));
        return decodeValue ? QVariant(QDate::fromJulianDay(day)) : QVariant();
    }
    case Time: {
        const auto msecs = int(getVarint(in));
        return decodeValue ? QVariant(QTime::fromMSecsSinceStartOfDay(msecs)) : QVariant();
    }
    default: {
        const auto length = qsizetype(getVarint(in));
        const QByteArray serialized = QByteArray::fromRawData(in, length);
        in += length;
        if (!decodeValue)
            return {};
        QVariant result;
        QDataStream stream(serialized);
        stream >> result;
        return result;
    }
    }
}

} // namespace

void RowStore::clear()
{
    m_blocks.clear();
    m_blocks.squeeze();
    m_rows.clear();
    m_rows.squeeze();
    m_scratch = QByteArray();
    m_columns = 0;
}

RowStore::Place RowStore::write(const QVector<QVariant>& values)
{
    m_scratch.clear();
    for (const QVariant& value : values)
        encode(m_scratch, value);
    if (m_blocks.isEmpty() || m_blocks.last().size() + m_scratch.size() > m_blocks.last().capacity()) {
        const qsizetype size = m_blocks.isEmpty() ? kFirstBlockSize
                                                  : std::min(kLargestBlockSize, m_blocks.last().capacity() * 2);
        QByteArray block;
        block.reserve(std::max(size, m_scratch.size()));
        m_blocks.append(block);
    }
    QByteArray& block = m_blocks.last();
    const Place place{quint32(m_blocks.size() - 1), quint32(block.size())};
    block.append(m_scratch);
    return place;
}

void RowStore::append(const QVector<QVariant>& values)
{
    m_columns = int(values.size());
    m_rows.append(write(values));
}

void RowStore::setRow(int row, const QVector<QVariant>& values)
{
    m_rows[row] = write(values);
}

const char* RowStore::rowData(int row) const
{
    const Place place = m_rows.at(row);
    return m_blocks.at(place.block).constData() + place.offset;
}

QVector<QVariant> RowStore::row(int row) const
{
    QVector<QVariant> values(m_columns);
    const char* in = rowData(row);
    for (int column = 0; column < m_columns; ++column)
        values[column] = decode(in);
    return values;
}

QVariant RowStore::value(int row, int column) const
{
    const char* in = rowData(row);
    for (int skipped = 0; skipped < column; ++skipped)
        decode(in, false);
    return decode(in);
}

void RowStore::removeRowsUnless(const std::function<bool(const QVector<QVariant>&)>& keep)
{
    QVector<Place> kept;
    kept.reserve(m_rows.size());
    for (int row = 0; row < m_rows.size(); ++row) {
        if (keep(this->row(row)))
            kept.append(m_rows[row]);
    }
    m_rows = std::move(kept);
}

qint64 RowStore::bytes() const
{
    qint64 total = m_rows.capacity() * qint64(sizeof(Place));
    for (const QByteArray& block : m_blocks)
        total += block.capacity();
    return total;
}

} // namespace morvale
