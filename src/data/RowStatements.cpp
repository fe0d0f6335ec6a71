/*
 * Builds the statements that update and re-read one table row from a dataset's field names and
 * values. Field names match the table's key and columns without regard to case, and values are
 * appended in the same order as their placeholders: SET values first, then WHERE values.
 */
#include "data/RowStatements.h"

#include "data/DataError.h"

namespace morvale {

RowStatements::RowStatements(const TableSchema& table, const QSqlDriver& driver, SqlDialect dialect)
    : m_table(table), m_driver(driver), m_dialect(dialect)
{
}

int RowStatements::indexOf(const QStringList& fields, const QString& name) const
{
    // First match wins, without regard to letter case; -1 when absent.
    for (int i = 0; i < fields.size(); ++i) {
        if (fields[i].compare(name, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

SqlStatement RowStatements::update(const QStringList& fields, const QVector<int>& assigned,
                                   const QVector<QVariant>& original, const QVector<QVariant>& edited) const
{
    QStringList sets;
    SqlStatement statement;
    for (int i : assigned) {
        sets << m_table.column(m_driver, fields[i]) + QStringLiteral(" = ?");
        statement.values << edited[i];
    }

    QStringList where;
    if (!m_table.key.isEmpty()) {
        // With key (id) and assigned {name}: SET name = ? WHERE same id AND same name, bound to
        // edited name, original id, original name.
        for (const QString& key : m_table.key) {
            const int index = indexOf(fields, key);
            if (index < 0)
                throw DataError(QStringLiteral("Cannot post: the key field %1 of table %2 is not in the dataset")
                                    .arg(key, m_table.name));
            where << m_dialect.sameValue(m_table.column(m_driver, key));
            statement.values << original[index];
        }
        for (int i : assigned) {
            // Assigned key fields are skipped here because the loop above already compared them.
            if (m_table.key.contains(fields[i], Qt::CaseInsensitive))
                continue;
            where << m_dialect.sameValue(m_table.column(m_driver, fields[i]));
            statement.values << original[i];
        }
    } else {
        for (int i = 0; i < fields.size(); ++i) {
            // Without a key, every field that is a column of the table goes into the condition.
            if (!m_table.hasColumn(fields[i]))
                continue;
            where << m_dialect.sameValue(m_table.column(m_driver, fields[i]));
            statement.values << original[i];
        }
    }

    const QString table = m_table.qualifiedName(m_driver);
    const QString condition = where.join(QStringLiteral(" AND "));
    statement.sql = QStringLiteral("UPDATE ") + table + QStringLiteral(" SET ") + sets.join(QStringLiteral(", "));
    if (!m_table.key.isEmpty())
        statement.sql += QStringLiteral(" WHERE ") + condition;
    else
        statement.sql += m_dialect.oneRowWhere(table, condition);
    return statement;
}

SqlStatement RowStatements::selectByKey(const QStringList& fields, const QVector<QVariant>& row, bool lock) const
{
    // An empty statement tells the caller that the row cannot be found by key.
    if (m_table.key.isEmpty())
        return {};
    QStringList where;
    SqlStatement statement;
    for (const QString& key : m_table.key) {
        const int index = indexOf(fields, key);
        if (index < 0)
            return {};
        where << m_table.column(m_driver, key) + QStringLiteral(" = ?");
        statement.values << row[index];
    }
    statement.sql = QStringLiteral("SELECT * FROM ") + m_table.qualifiedName(m_driver) + QStringLiteral(" WHERE ") +
                    where.join(QStringLiteral(" AND "));
    if (lock)
        statement.sql += m_dialect.lockRows();
    return statement;
}

} // namespace morvale
