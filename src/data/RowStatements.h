#pragma once

#include "data/SqlDialect.h"
#include "data/SqlStatement.h"
#include "data/TableSchema.h"

#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>

class QSqlDriver;

namespace morvale {

// The statements that read and write one row of a table of a dataset, given the dataset's field names
// (any letter case; fields that are not columns of the table are left out) and the row's values.
class RowStatements final
{
public:
    RowStatements(const TableSchema& table, const QSqlDriver& driver, SqlDialect dialect);

    // The UPDATE of a post: sets the assigned fields to their edited values, on the row found by its
    // primary key plus the original values of the assigned fields, compared null-safely (optimistic
    // criteria); without a primary key, by all its original values, writing exactly one of several
    // identical rows. Throws DataError when a key field is not among the fields.
    SqlStatement update(const QStringList& fields, const QVector<int>& assigned, const QVector<QVariant>& original,
                        const QVector<QVariant>& edited) const;
    // SELECT * of the row with the row's key values; lock: the read is inside a transaction and locks the
    // row for it where the back end locks rows. Empty when the table has no primary key or a key field is
    // not among the fields.
    SqlStatement selectByKey(const QStringList& fields, const QVector<QVariant>& row, bool lock) const;

private:
    int indexOf(const QStringList& fields, const QString& name) const;

    const TableSchema& m_table;
    const QSqlDriver& m_driver;
    SqlDialect m_dialect;
};

} // namespace morvale
