/*
 * Accumulates metafile bytes, appending every value little-endian whatever the host order, and
 * lets a field be overwritten later by its offset.
 */
#pragma once

#include <QByteArray>
#include <QColor>
#include <QtEndian>

namespace morvale {

// Little-endian byte output for the metafile writers.
class MetafileRecords final
{
public:
    void u16(quint16 value) { append(qToLittleEndian(value)); }
    void i16(qint16 value) { append(qToLittleEndian(value)); }
    void u32(quint32 value) { append(qToLittleEndian(value)); }
    void i32(qint32 value) { append(qToLittleEndian(value)); }
    // A COLORREF: 0x00BBGGRR.
    void color(const QColor& c) { u32(quint32(c.red()) | quint32(c.green()) << 8 | quint32(c.blue()) << 16); }

    int size() const { return int(m_bytes.size()); }
    QByteArray& bytes() { return m_bytes; }
    // The offset must leave four bytes inside the buffer; the bytes are overwritten in place and
    // the size does not change.
    void patchU32(int offset, quint32 value) { qToLittleEndian(value, m_bytes.data() + offset); }

private:
    template<typename T>
    void append(T value)
    {
        m_bytes.append(reinterpret_cast<const char*>(&value), sizeof value);
    }
    QByteArray m_bytes;
};

} // namespace morvale
