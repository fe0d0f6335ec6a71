/*
 * Reads one table's rows from an open mdbtools handle and decodes every field itself from the page
 * the library has loaded. next() wraps read() in a scope that collects library messages and treats
 * any report as damage. read() moves the library to the next row, splits it into m_fields, and
 * value() turns each field into a QVariant according to the column's AccessType. Memo and OLE data
 * are fetched by longValue(), which handles data stored inline, on one other page, or along a
 * chain of pages. m_row counts rows read so far and appears only in error messages.
 */
#include "convert/AccessRowCursor.h"

#include "convert/AccessValues.h"
#include "convert/ConvertError.h"

#include <QtEndian>
#include <cmath>
#include <memory>

namespace morvale {

namespace {

constexpr int kRowOffsetMask = 0x1FFF; // a row's place on its page, without the flags in the high bits
constexpr int kLongValueHeader = 12;   // length and flags, page row, unused
// Flags of a long value's header. Inline means the data follows the header in this row; one page
// means it fills a single row elsewhere; with neither set the data is a chain of rows.
constexpr quint32 kInline = 0x80000000;
constexpr quint32 kOnePage = 0x40000000;
constexpr quint32 kLengthMask = 0x3FFFFFFF;

// Reads a little-endian value at a byte offset, whatever the host's byte order.
template <typename T> T stored(const unsigned char* page, int offset)
{
    return qFromLittleEndian<T>(page + offset);
}

// Turns a null value into an empty one; value() explains why.
QString nonNull(QString text)
{
    return text.isNull() ? QStringLiteral("") : text;
}

QByteArray nonNull(QByteArray bytes)
{
    return bytes.isNull() ? QByteArrayLiteral("") : bytes;
}

} // namespace

// m_fields holds one field for each of the library's columns, which mdb_crack_row fills.
AccessRowCursor::AccessRowCursor(MdbHandle* mdb, MdbTableDef* table, const SourceTable& source,
                                 QString fileName, LibraryMessages& messages)
    : m_mdb(mdb), m_table(table), m_source(source), m_fileName(std::move(fileName)), m_messages(messages),
      m_fields(int(table->num_cols))
{
    // Rewinds so the first next() returns the table's first row.
    mdb_rewind_table(m_table);
}

bool AccessRowCursor::next(QVector<QVariant>& row)
{
    bool more = false;
    {
        LibraryMessagesScope collecting(m_messages);
        more = read(row);
    }
    const QString reports = m_messages.take();
    if (!reports.isEmpty()) {
        // The row just read is in doubt too.
        m_row -= more ? 1 : 0;
        damaged(-1, QStringLiteral("the Access library reports: %1").arg(reports));
    }
    return more;
}

bool AccessRowCursor::read(QVector<QVariant>& row)
{
    // No column is bound, so the library only finds the next row; its data page stays in pg_buf and
    // cur_row counts past it.
    if (!mdb_fetch_row(m_table))
        return false;
    // Counted before decoding, so a column error names this row by its number from 1.
    ++m_row;
    int start = 0;
    size_t size = 0;
    // cur_row already counts past the fetched row, so the row's index on the page is one less. The
    // high bits of start hold flags, which the mask removes.
    if (mdb_find_row(m_mdb, int(m_table->cur_row) - 1, &start, &size) != 0 ||
        mdb_crack_row(m_table, start & kRowOffsetMask, size, m_fields.data()) < 0) {
        --m_row;
        damaged(-1, QStringLiteral("the fields of a row cannot be found"));
    }
    // Every column of the table was appended to the description, so this count equals the number
    // of fields in m_fields.
    const int columns = int(m_source.columns.size());
    row.resize(columns);
    for (int i = 0; i < columns; ++i)
        row[i] = value(i, m_fields[i]);
    return true;
}

// A column of -1 means the row as a whole; otherwise the message names the column and the row.
void AccessRowCursor::damaged(int column, const QString& what) const
{
    const QString where =
        column < 0 ? QStringLiteral("the table %1 past its first %2 rows").arg(m_source.name).arg(m_row)
                   : QStringLiteral("the column %1 of row %2 of the table %3")
                         .arg(m_source.columns[column].name)
                         .arg(m_row)
                         .arg(m_source.name);
    throw ConvertError(QStringLiteral("%1 is damaged: %2 cannot be read (%3)").arg(m_fileName, where, what));
}

void AccessRowCursor::requireSize(int column, const MdbField& field, int bytes) const
{
    if (field.siz < bytes)
        damaged(column, QStringLiteral("%1 bytes where %2 are needed").arg(field.siz).arg(bytes));
}

QString AccessRowCursor::text(int column, const char* data, qsizetype size)
{
    if (!IS_JET3(m_mdb))
        return AccessValues::jet4Text(data, size);
    // Jet 3 text is in the file's code page, which the library converts (through iconv) to UTF-8; the worst
    // case is three bytes of UTF-8 for one byte of the file.
    QByteArray utf8(size * 3 + 1, Qt::Uninitialized);
    // Returns the number of bytes written, or a negative value on failure; 10 bytes of text get a
    // 31-byte buffer.
    const int length = mdb_unicode2ascii(m_mdb, data, size_t(size), utf8.data(), size_t(utf8.size()));
    if (length < 0)
        damaged(column, QStringLiteral("its text cannot be converted"));
    utf8.truncate(length);
    return QString::fromUtf8(utf8);
}

QByteArray AccessRowCursor::longValue(int column, const MdbField& field)
{
    // Too short to hold the 12-byte header, so there is no data: the value is empty.
    if (field.siz < kLongValueHeader)
        return QByteArray(); // a zero-length value
    const unsigned char* page = m_mdb->pg_buf;
    const quint32 header = stored<quint32>(page, field.start);
    // The low 30 bits hold the length; the two high bits are the flags.
    const qint64 length = header & kLengthMask;
    if (header & kInline)
        return QByteArray(reinterpret_cast<const char*>(page) + field.start + kLongValueHeader,
                          field.siz - kLongValueHeader);
    // Bytes 4 to 7 of the header name the page and row that hold the data, or the first row of the
    // chain.
    qint32 pageRow = stored<qint32>(page, field.start + 4);
    void* buffer = nullptr;
    int offset = 0;
    size_t rowLength = 0;
    if (header & kOnePage) {
        // The row must hold at least length bytes, and only length bytes are taken.
        if (mdb_find_pg_row(m_mdb, pageRow, &buffer, &offset, &rowLength) != 0 || qint64(rowLength) < length)
            damaged(column, QStringLiteral("its long value is missing"));
        return QByteArray(static_cast<const char*>(buffer) + offset, length);
    }
    if (header & ~kLengthMask)
        damaged(column, QStringLiteral("its long value has an unknown form"));
    // A chain of rows on other pages, each starting with the page row of the next.
    QByteArray value;
    value.reserve(length);
    // Bounds the chain so that rows pointing back at each other cannot loop forever: 1000 bytes
    // allow at most 251 rows.
    const qint64 mostRows = length / 4 + 1;
    for (qint64 rows = 0; value.size() < length; ++rows) {
        // A zero link before the value is complete, too many rows, a row that cannot be found, or
        // a row with no room for the next link each count as damage.
        if (pageRow == 0 || rows > mostRows ||
            mdb_find_pg_row(m_mdb, pageRow, &buffer, &offset, &rowLength) != 0 || rowLength < 4)
            damaged(column, QStringLiteral("its long value is cut short"));
        const auto* row = static_cast<const unsigned char*>(buffer) + offset;
        // The first four bytes of each row link to the next one; the rest is data, cut down to
        // what the length still needs.
        pageRow = stored<qint32>(row, 0);
        value.append(reinterpret_cast<const char*>(row) + 4,
                     qMin(qint64(rowLength) - 4, length - value.size()));
    }
    return value;
}

// Yes/No is read from the null flag before the null check, so it is never null: a set flag gives
// 0, otherwise 1.
QVariant AccessRowCursor::value(int column, const MdbField& field)
{
    const SourceColumn& source = m_source.columns[column];
    // A Yes/No value lives in the null mask itself: "present" is Yes.
    if (source.type == AccessType::YesNo)
        return QVariant(qlonglong(field.is_null ? 0 : 1));
    if (field.is_null)
        return QVariant();
    const unsigned char* page = m_mdb->pg_buf;
    const int at = field.start;
    // Used for Double; Single checks the float itself before converting it.
    const auto finite = [&](double number) {
        if (!std::isfinite(number))
            damaged(column, QStringLiteral("a number that is not finite"));
        return QVariant(number);
    };
    switch (source.type) {
    case AccessType::YesNo:
        break;
    case AccessType::Byte:
        requireSize(column, field, 1);
        return QVariant(qlonglong(page[at]));
    case AccessType::Integer:
        requireSize(column, field, 2);
        return QVariant(qlonglong(stored<qint16>(page, at)));
    case AccessType::LongInteger:
        requireSize(column, field, 4);
        return QVariant(qlonglong(stored<qint32>(page, at)));
    case AccessType::LargeNumber:
        requireSize(column, field, 8);
        return QVariant(qlonglong(stored<qint64>(page, at)));
    case AccessType::Currency:
        requireSize(column, field, 8);
        return QVariant(AccessValues::currencyText(stored<qint64>(page, at)));
    case AccessType::Single: {
        requireSize(column, field, 4);
        const float number = stored<float>(page, at);
        if (!std::isfinite(number))
            damaged(column, QStringLiteral("a number that is not finite"));
        return QVariant(AccessValues::singleValue(number));
    }
    case AccessType::Double:
        requireSize(column, field, 8);
        return finite(stored<double>(page, at));
    case AccessType::DateTime: {
        requireSize(column, field, 8);
        // AccessValues::dateTimeText decides the range, and an empty result counts as damage.
        const double days = stored<double>(page, at);
        const std::optional<QString> text = AccessValues::dateTimeText(days);
        if (!text)
            damaged(column, QStringLiteral("a date outside the years 1 to 9999 (%1)").arg(days));
        return QVariant(*text);
    }
    // A value of no length is kept as one: the database drivers would bind a null QString or QByteArray
    // as NULL.
    case AccessType::Binary:
        // Binary takes exactly the field's bytes, with no minimum size.
        return QVariant(nonNull(QByteArray(reinterpret_cast<const char*>(page) + at, field.siz)));
    case AccessType::Text:
        return QVariant(nonNull(text(column, reinterpret_cast<const char*>(page) + at, field.siz)));
    case AccessType::Memo: {
        // Memo text is fetched as a long value, then decoded by text() the same way as Text.
        const QByteArray stored = longValue(column, field);
        return QVariant(nonNull(text(column, stored.constData(), stored.size())));
    }
    case AccessType::OleObject:
        return QVariant(nonNull(longValue(column, field)));
    case AccessType::ReplicationId: {
        requireSize(column, field, 16);
        // The string the library returns is released with g_free when guid goes out of scope.
        std::unique_ptr<char, decltype(&g_free)> guid(mdb_uuid_to_string(page, at), &g_free);
        return QVariant(QString::fromLatin1(guid.get()));
    }
    case AccessType::Decimal: {
        // A Decimal field needs 17 bytes.
        requireSize(column, field, 17);
        MdbColumn* library = static_cast<MdbColumn*>(g_ptr_array_index(m_table->columns, column));
        // Called as the library calls it itself: its col_scale holds the precision, col_prec the scale.
        std::unique_ptr<char, decltype(&g_free)> number(
            mdb_numeric_to_string(m_mdb, at, library->col_scale, library->col_prec), &g_free);
        return QVariant(QString::fromLatin1(number.get()));
    }
    }
    // Every type returns inside the switch except YesNo, which has already returned above.
    return QVariant();
}

} // namespace morvale
