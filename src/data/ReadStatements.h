#pragma once

#include "data/FilterText.h"
#include "data/SqlDialect.h"
#include "data/SqlStatement.h"
#include "data/TableSchema.h"

#include <QVector>

#include <optional>

class QSqlDriver;

namespace morvale {

// The SELECT a table dataset reads its rows with: every column of the table, in the order of its primary
// key (as the table holds them when it has none).
class ReadStatements final
{
public:
    ReadStatements(const TableSchema& table, const QSqlDriver& driver, SqlDialect dialect);

    // The rows that meet every condition. detailOf: a detail's link, its field equal to the master's value,
    // compared exactly; filter: the filter's conditions, text compared without regard to letter case.
    // lock: the read is inside a transaction and locks the rows it reads for it where the back end locks
    // rows. Field names match the table's columns in any letter case; an unknown one throws DataError.
    SqlStatement select(const std::optional<FilterCondition>& detailOf, const QVector<FilterCondition>& filter,
                        bool lock) const;

private:
    const TableSchema& m_table;
    const QSqlDriver& m_driver;
    SqlDialect m_dialect;
};

} // namespace morvale
