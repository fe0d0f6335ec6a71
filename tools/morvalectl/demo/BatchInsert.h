#pragma once

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>

#include <optional>

namespace morvale {

// Inserts many rows into one table quickly: rows are collected and sent as multi-row INSERT statements of a
// fixed size through one prepared statement, with bound values. The caller opens and commits the
// transaction. Throws DataError naming the table when the database refuses a statement.
class BatchInsert final
{
public:
    BatchInsert(QSqlDatabase database, QString table, QStringList columns, int rowsPerStatement = 50);
    Q_DISABLE_COPY_MOVE(BatchInsert)

    void add(const QVector<QVariant>& row); // one value per column, in column order
    void finish();                          // sends the rows still waiting

private:
    QString statement(int rows) const;
    void send(QSqlQuery& query, int rows);

    QSqlDatabase m_database;
    QString m_table;
    QStringList m_columns;
    int m_rowsPerStatement;
    QVector<QVariant> m_pending;
    std::optional<QSqlQuery> m_full;
};

} // namespace morvale
