#pragma once

#include "data/Backend.h"

#include <QString>
#include <QStringList>
#include <QVariant>

class QSqlQuery;

namespace morvale {

// The SQL that differs between the file back end (SQLite) and the server back end (MySQL/MariaDB): every
// statement text that is not the same on both is written here, and nowhere else. Names come in as the
// driver escapes them.
class SqlDialect final
{
public:
    explicit SqlDialect(Backend backend) : m_backend(backend) {}

    Backend backend() const { return m_backend; }

    // "column = ?" of a filter condition. Text is compared without regard to letter case on both back ends
    // (the server's collations already do so; SQLite is told to).
    QString filterCondition(const QString& column, const QVariant& value) const;
    // "column <null-safe equals> ?": true also when both sides are null.
    QString sameValue(const QString& column) const;
    // The end of an UPDATE of table that writes exactly one of the rows condition finds.
    QString oneRowWhere(const QString& table, const QString& condition) const;
    // What a read inside a transaction appends to lock the rows it reads: " FOR UPDATE" on the server,
    // nothing on the file back end (whose transaction holds the write lock of the whole file already).
    QString lockRows() const;

    // Starts a unit of work. On the file back end the write lock is taken at once.
    QString beginTransaction() const;
    // How long a statement waits for another connection's lock (the server counts whole seconds, at least one).
    QString lockTimeout(int milliseconds) const;
    // Starts a transaction that only reads, all of it from one snapshot of the data, and takes no lock
    // before its first read (ended by ROLLBACK).
    QStringList beginSnapshot() const;
    // Makes the session refuse to write, and lets it write again.
    QString beginReadOnly() const;
    QString endReadOnly() const;

    // The tables and views of a database (schema escaped; empty: the connection's own), the name first.
    QString listTables(const QString& schema) const;
    // The columns of a table (schema and table escaped), one row each, in table order.
    QString listColumns(const QString& schema, const QString& table) const;
    struct Column
    {
        QString name;
        QString declaredType;
        bool key = false;
    };
    // One row of listColumns.
    Column column(const QSqlQuery& row) const;

private:
    bool file() const { return m_backend == Backend::File; }

    Backend m_backend;
};

} // namespace morvale
