/*
 * Builds the one SELECT a table dataset reads its rows with, joining the detail link and filter
 * conditions with AND and ordering by the table's primary key.
 */
#include "data/ReadStatements.h"

#include <QSqlDriver>
#include <QStringList>

namespace morvale {

ReadStatements::ReadStatements(const TableSchema& table, const QSqlDriver& driver, SqlDialect dialect)
    : m_table(table), m_driver(driver), m_dialect(dialect)
{
}

SqlStatement ReadStatements::select(const std::optional<FilterCondition>& detailOf,
                                    const QVector<FilterCondition>& filter, bool lock) const
{
    SqlStatement statement;
    QStringList where;
    // The detail link comes first, so its value is the first bound value, ahead of the filter's.
    if (detailOf) {
        where << m_table.column(m_driver, detailOf->field) + QStringLiteral(" = ?");
        statement.values << detailOf->value;
    }
    for (const FilterCondition& condition : filter) {
        where << m_dialect.filterCondition(m_table.column(m_driver, condition.field), condition.value);
        statement.values << condition.value;
    }
    statement.sql = QStringLiteral("SELECT * FROM ") + m_table.qualifiedName(m_driver);
    if (!where.isEmpty())
        statement.sql += QStringLiteral(" WHERE ") + where.join(QStringLiteral(" AND "));
    if (!m_table.key.isEmpty()) {
        QStringList order;
        for (const QString& key : m_table.key)
            order << m_driver.escapeIdentifier(key, QSqlDriver::FieldName);
        statement.sql += QStringLiteral(" ORDER BY ") + order.join(QStringLiteral(", "));
    }
    // The lock clause follows ORDER BY, at the very end of the statement.
    if (lock)
        statement.sql += m_dialect.lockRows();
    return statement;
}

} // namespace morvale
