#pragma once

#include "data/DbConnection.h"
#include "data/TableSchema.h"

#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>

class QSqlDriver;

namespace morvale {

// A statement with its values, bound to "?" in order.
struct SqlStatement
{
    QString sql;
    QVariantList values;
};

// The statements that read and write one row of a table of a dataset, given the dataset's field names
// (any letter case; fields that are not columns of the table are left out) and the row's values.
class RowStatements final
{
public:
    RowStatements(const TableSchema& table, const QSqlDriver& driver, Backend backend);

    // The UPDATE of a post: sets the assigned fields to their edited values, on the row found by its
    // primary key plus the original values of the assigned fields, compared null-safely (optimistic
    // criteria); without a primary key, by all its original values, writing exactly one of several
    // identical rows. Throws DataError when a key field is not among the fields.
    SqlStatement update(const QStringList& fields, const QVector<int>& assigned, const QVector<QVariant>& original,
                        const QVector<QVariant>& edited) const;
    // SELECT * of the row with the row's key values; forUpdate locks it for the open transaction (server
    // back end). Empty when the table has no primary key or a key field is not among the fields.
    SqlStatement selectByKey(const QStringList& fields, const QVector<QVariant>& row, bool forUpdate) const;

private:
    int indexOf(const QStringList& fields, const QString& name) const;

    const TableSchema& m_table;
    const QSqlDriver& m_driver;
    Backend m_backend;
};

} // namespace morvale
