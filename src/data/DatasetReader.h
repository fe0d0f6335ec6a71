#pragma once

#include "data/FieldList.h"
#include "data/FilterText.h"
#include "data/RowStore.h"
#include "data/SqlStatement.h"
#include "data/TableSchema.h"

#include <QMetaType>
#include <QString>
#include <QVariant>
#include <QVector>

#include <optional>

namespace morvale {

class DbConnection;

// Rows read from the database, not yet shown.
struct LoadedRows
{
    QVector<DatasetField> fields;
    RowStore rows;
    QVariant linkedValue; // a detail's: the master value the rows were read for
};

// What a dataset's read asks of the database. Made on the dataset's thread; read() may then run it on any
// connection to the same databases, on any thread.
struct ReadPlan
{
    QString sql;
    QVariantList values;
    std::optional<TableSchema> table;   // the table whose declared kinds type the fields
    bool wholeTable = false;            // SELECT * of that table: its columns in table order
    QVector<FilterCondition> inMemory;  // conditions a query dataset applies to its rows itself
    bool noQuery = false;               // a detail without a master row: no rows, the fields of the table
    QVariant linkedValue;
};

namespace DatasetReader {
// Runs the plan and reads every row. Throws DataError.
LoadedRows read(const ReadPlan& plan, DbConnection& connection);
// Runs a statement that finds one row and puts its columns into row, each at the field of its name (a query
// dataset may hold them in another order, or fewer of them). False, row unchanged, when it finds none.
bool readRow(const SqlStatement& statement, DbConnection& connection, const FieldList& fields,
             QVector<QVariant>& row);
// The fields of a table, for a read that asks nothing of the database.
QVector<DatasetField> fieldsOfTable(const TableSchema& table);
} // namespace DatasetReader

} // namespace morvale
