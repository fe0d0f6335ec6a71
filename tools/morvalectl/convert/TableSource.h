#pragma once

#include "convert/SourceTable.h"

#include <QString>
#include <QVariant>
#include <QVector>
#include <memory>

namespace morvale {

// Reads the rows of one table, in the order the source keeps them.
class RowCursor
{
public:
    virtual ~RowCursor() = default;
    // Fills row with one value per column and gives true, or gives false after the last row. Values by type:
    // qlonglong (YesNo 0/1, Byte, Integer, LongInteger, LargeNumber), double (Single, Double), QString
    // (Currency and Decimal as exact decimal text; DateTime as "yyyy-MM-dd HH:mm:ss.zzz"; Text, Memo and
    // ReplicationId), QByteArray (Binary, OleObject); a null QVariant for a missing value. Throws
    // ConvertError when the source cannot be read.
    virtual bool next(QVector<QVariant>& row) = 0;
};

// A database whose tables the converter copies.
class TableSource
{
public:
    virtual ~TableSource() = default;
    // How messages name the source ("/data/Corveth.mdb (Access 2000-2003)").
    virtual QString description() const = 0;
    virtual const QVector<SourceTable>& tables() const = 0;
    // The rows of tables()[table]. Only one cursor is open at a time.
    virtual std::unique_ptr<RowCursor> rows(int table) = 0;
};

} // namespace morvale
