/*
 * Buffers rows and writes them as multi-row INSERTs: add appends a row's values to m_pending and,
 * each time a full batch is held, sends it through m_full, prepared once on the first full batch
 * and reused; finish sends any remainder through a statement built for that count.
 */
#include "demo/BatchInsert.h"

#include "data/DataError.h"

#include <QSqlError>

namespace morvale {

BatchInsert::BatchInsert(QSqlDatabase database, QString table, QStringList columns, int rowsPerStatement)
    : m_database(std::move(database)), m_table(std::move(table)), m_columns(std::move(columns)),
      m_rowsPerStatement(rowsPerStatement)
{
    m_pending.reserve(m_columns.size() * m_rowsPerStatement);
}

QString BatchInsert::statement(int rows) const
{
    // With columns a,b,c and two rows this gives INSERT INTO t (a,b,c) VALUES (?,?,?),(?,?,?);
    // send binds the values by position, row by row.
    QString row = QStringLiteral("(?") + QStringLiteral(",?").repeated(m_columns.size() - 1) + QLatin1Char(')');
    QStringList rowList;
    rowList.reserve(rows);
    for (int i = 0; i < rows; ++i) {
        rowList << row;
    }
    return QStringLiteral("INSERT INTO %1 (%2) VALUES %3")
        .arg(m_table, m_columns.join(QLatin1Char(',')), rowList.join(QLatin1Char(',')));
}

void BatchInsert::send(QSqlQuery& query, int rows)
{
    for (int i = 0; i < rows * m_columns.size(); ++i) {
        query.bindValue(i, m_pending[i]);
    }
    if (!query.exec()) {
        throw DataError(QStringLiteral("Cannot insert into %1: %2").arg(m_table, query.lastError().text()));
    }
    // Cleared only after success, so a refused statement leaves its rows in m_pending.
    m_pending.clear();
}

void BatchInsert::add(const QVector<QVariant>& row)
{
    Q_ASSERT(row.size() == m_columns.size());
    m_pending += row;
    if (m_pending.size() < m_columns.size() * m_rowsPerStatement) {
        return;
    }
    if (!m_full) {
        m_full.emplace(m_database);
        if (!m_full->prepare(statement(m_rowsPerStatement))) {
            throw DataError(
                QStringLiteral("Cannot insert into %1: %2").arg(m_table, m_full->lastError().text()));
        }
    }
    send(*m_full, m_rowsPerStatement);
}

void BatchInsert::finish()
{
    // Fewer rows than a full batch can remain here, since add sends every full one.
    const int rows = int(m_pending.size() / m_columns.size());
    if (rows == 0) {
        return;
    }
    QSqlQuery rest(m_database);
    if (!rest.prepare(statement(rows))) {
        throw DataError(QStringLiteral("Cannot insert into %1: %2").arg(m_table, rest.lastError().text()));
    }
    send(rest, rows);
}

} // namespace morvale
