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

char* putVarint(char* out, quint64 value)
{
    while (value >= 0x80) {
        *out++ = char((value & 0x7f) | 0x80);
        value >>= 7;
    }
    *out++ = char(value);
    return out;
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

constexpr qsizetype kLongestVarint = 10;

// Integers of the types an integer column may come back as (not unsigned 64-bit).
bool wholeNumber(int type)
{
    switch (type) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::Short:
    case QMetaType::Long:
    case QMetaType::UInt:
    case QMetaType::UShort:
    case QMetaType::ULong:
        return true;
    default:
        return false;
    }
}

// Numbers and booleans other than unsigned 64-bit: always encoded, in at most 1 + kLongestVarint bytes.
bool fixedSizeScalar(int type)
{
    return wholeNumber(type) || type == QMetaType::Double || type == QMetaType::Float || type == QMetaType::Bool;
}

// Values the store keeps whole (serialized): types it has no encoding of, and the odd values of its types.
bool keptWhole(const QVariant& value)
{
    if (value.isNull())
        return false;
    const int type = value.typeId();
    if (fixedSizeScalar(type))
        return false;
    switch (type) {
    case QMetaType::QString:
    case QMetaType::QByteArray:
        return false;
    case QMetaType::ULongLong:
        return value.toULongLong() > quint64(std::numeric_limits<qint64>::max());
    case QMetaType::QDateTime: {
        const QDateTime& moment = *static_cast<const QDateTime*>(value.constData());
        return moment.timeSpec() != Qt::LocalTime || !moment.isValid();
    }
    case QMetaType::QDate:
        return !value.toDate().isValid();
    case QMetaType::QTime:
        return !value.toTime().isValid();
    default:
        return true;
    }
}

QByteArray serialized(const QVariant& value)
{
    QByteArray bytes;
    QDataStream stream(&bytes, QIODevice::WriteOnly);
    stream << value;
    return bytes;
}

// The most bytes encode() may write for a value that is not kept whole.
qsizetype boundOf(const QVariant& value)
{
    if (value.isNull())
        return 1;
    const int type = value.typeId();
    if (fixedSizeScalar(type))
        return 1 + kLongestVarint;
    switch (type) {
    case QMetaType::QString:
        return 1 + kLongestVarint + static_cast<const QString*>(value.constData())->size() * 2;
    case QMetaType::QByteArray:
        return 1 + kLongestVarint + static_cast<const QByteArray*>(value.constData())->size();
    case QMetaType::QDate:
    case QMetaType::QTime:
        return 1 + kLongestVarint;
    case QMetaType::QDateTime:
        return 1 + 2 * kLongestVarint;
    default:
        break;
    }
    return 1 + kLongestVarint;
}

// Writes one value that is not kept whole at out (which has room for boundOf() bytes) and returns the end of
// what it wrote.
char* encode(char* out, const QVariant& value)
{
    if (value.isNull()) {
        *out++ = char(Null);
        return out;
    }
    const int type = value.typeId();
    if (wholeNumber(type) || type == QMetaType::ULongLong) {
        *out++ = char(Whole);
        return putVarint(out, zigzag(value.toLongLong()));
    }
    switch (type) {
    case QMetaType::Double:
    case QMetaType::Float: {
        *out++ = char(Real);
        const double real = value.toDouble();
        std::memcpy(out, &real, sizeof real);
        return out + sizeof real;
    }
    case QMetaType::Bool:
        *out++ = char(Boolean);
        *out++ = char(value.toBool() ? 1 : 0);
        return out;
    case QMetaType::QString: {
        const QString& text = *static_cast<const QString*>(value.constData());
        const qsizetype length = text.size();
        const auto* units = reinterpret_cast<const char16_t*>(text.constData());
        // Latin-1 where every character fits in a byte, which is nearly all text of a crib.
        char* tag = out;
        *out++ = char(Latin1);
        char* bytes = putVarint(out, quint64(length));
        bool narrow = true;
        for (qsizetype i = 0; i < length; ++i) {
            if (units[i] > 0xff) {
                narrow = false;
                break;
            }
            bytes[i] = char(units[i]);
        }
        if (narrow)
            return bytes + length;
        *tag = char(Utf16);
        std::memcpy(bytes, units, size_t(length) * sizeof(char16_t));
        return bytes + length * qsizetype(sizeof(char16_t));
    }
    case QMetaType::QByteArray: {
        const QByteArray& data = *static_cast<const QByteArray*>(value.constData());
        *out++ = char(Bytes);
        out = putVarint(out, quint64(data.size()));
        std::memcpy(out, data.constData(), size_t(data.size()));
        return out + data.size();
    }
    case QMetaType::QDateTime: {
        const QDateTime& moment = *static_cast<const QDateTime*>(value.constData());
        *out++ = char(DateTime);
        out = putVarint(out, zigzag(moment.date().toJulianDay()));
        return putVarint(out, quint64(moment.time().msecsSinceStartOfDay()));
    }
    case QMetaType::QDate:
        *out++ = char(Date);
        return putVarint(out, zigzag(value.toDate().toJulianDay()));
    case QMetaType::QTime:
        *out++ = char(Time);
        return putVarint(out, quint64(value.toTime().msecsSinceStartOfDay()));
    default:
        return out;
    }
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
    m_columns = 0;
}

RowStore::Place RowStore::write(const QVector<QVariant>& values)
{
    // The room the row may take; values kept whole are serialized first, so that their size is known.
    QVector<QByteArray> whole;
    qsizetype bound = 0;
    for (const QVariant& value : values) {
        if (keptWhole(value)) {
            whole.append(serialized(value));
            bound += 1 + kLongestVarint + whole.last().size();
        } else {
            bound += boundOf(value);
        }
    }
    if (m_blocks.isEmpty() || m_blocks.last().size() + bound > m_blocks.last().capacity()) {
        const qsizetype size = m_blocks.isEmpty() ? kFirstBlockSize
                                                  : std::min(kLargestBlockSize, m_blocks.last().capacity() * 2);
        QByteArray block;
        block.reserve(std::max(size, bound));
        m_blocks.append(block);
    }
    QByteArray& block = m_blocks.last();
    const qsizetype start = block.size();
    const Place place{quint32(m_blocks.size() - 1), quint32(start)};
    block.resize(start + bound); // within the reserved room: no new allocation
    char* const begin = block.data() + start;
    char* out = begin;
    qsizetype next = 0;
    for (const QVariant& value : values) {
        if (!keptWhole(value)) {
            out = encode(out, value);
            continue;
        }
        const QByteArray& bytes = whole.at(next++);
        *out++ = char(Other);
        out = putVarint(out, quint64(bytes.size()));
        std::memcpy(out, bytes.constData(), size_t(bytes.size()));
        out += bytes.size();
    }
    block.resize(start + (out - begin));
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

int RowStore::findRow(const QVector<int>& columns, const QVariantList& values) const
{
    for (int row = 0; row < size(); ++row) {
        bool same = true;
        for (int k = 0; k < columns.size() && same; ++k)
            same = value(row, columns[k]) == values[k];
        if (same)
            return row;
    }
    return -1;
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
