#pragma once

#include <QString>
#include <QVector>

namespace morvale {

// The column types of an Access table that the converter carries over, by Access's own names.
enum class AccessType {
    YesNo,         // 0/1, never null
    Byte,          // 0..255
    Integer,       // 16 bits
    LongInteger,   // 32 bits; AutoNumber is a LongInteger with autoNumber set
    LargeNumber,   // 64 bits (Access 2016 and later)
    Currency,      // 64-bit integer of ten-thousandths: exact decimal text with four decimals
    Single,        // 32-bit floating point
    Double,        // 64-bit floating point
    DateTime,      // days since 1899-12-30 with the time as the fraction
    Binary,        // up to 255 bytes
    Text,          // up to 255 characters
    OleObject,     // long binary
    Memo,          // long text
    ReplicationId, // a GUID, as "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}"
    Decimal,       // exact decimal of a precision and scale: text with scale decimals
};

struct SourceColumn
{
    QString name;
    AccessType type = AccessType::Text;
    int length = 0;    // Text: characters; Binary: bytes
    int precision = 0; // Decimal
    int scale = 0;     // Decimal
    bool autoNumber = false;
};

struct SourceIndexKey
{
    int column = 0; // position in the table's columns
    bool descending = false;
};

struct SourceIndex
{
    QString name;
    bool primaryKey = false;
    bool unique = false;
    QVector<SourceIndexKey> keys;
};

// One user table of the source: its name, columns in table order, primary key and indexes, and the number of
// rows its own definition states.
struct SourceTable
{
    QString name;
    QVector<SourceColumn> columns;
    QVector<SourceIndex> indexes;
    qint64 rowCount = 0;

    // The primary key, or nullptr when the table has none.
    const SourceIndex* primaryKey() const
    {
        for (const SourceIndex& index : indexes) {
            if (index.primaryKey)
                return &index;
        }
        return nullptr;
    }
};

} // namespace morvale
