#include "data/SqlDialect.h"

#include <QSqlQuery>

namespace morvale {

QString SqlDialect::filterCondition(const QString& column, const QVariant& value) const
{
    QString text = column + QStringLiteral(" = ?");
    if (file() && value.typeId() == QMetaType::QString)
        text += QStringLiteral(" COLLATE NOCASE");
    return text;
}

QString SqlDialect::sameValue(const QString& column) const
{
    return column + (file() ? QStringLiteral(" IS ?") : QStringLiteral(" <=> ?"));
}

QString SqlDialect::oneRowWhere(const QString& table, const QString& condition) const
{
    // Rows alike in every value cannot be told apart: exactly one of them is written.
    if (file())
        return QStringLiteral(" WHERE rowid IN (SELECT rowid FROM ") + table + QStringLiteral(" WHERE ") + condition +
               QStringLiteral(" LIMIT 1)");
    return QStringLiteral(" WHERE ") + condition + QStringLiteral(" LIMIT 1");
}

QString SqlDialect::lockRows() const
{
    return file() ? QString() : QStringLiteral(" FOR UPDATE");
}

QString SqlDialect::beginTransaction() const
{
    return file() ? QStringLiteral("BEGIN IMMEDIATE") : QStringLiteral("START TRANSACTION");
}

QStringList SqlDialect::beginSnapshot() const
{
    // Deferred: no lock is taken before the first read, and never a write lock.
    if (file())
        return {QStringLiteral("BEGIN DEFERRED")};
    // A snapshot needs repeatable read; the setting applies to the next transaction only.
    return {QStringLiteral("SET TRANSACTION ISOLATION LEVEL REPEATABLE READ"),
            QStringLiteral("START TRANSACTION WITH CONSISTENT SNAPSHOT, READ ONLY")};
}

QString SqlDialect::lockTimeout(int milliseconds) const
{
    if (file())
        return QStringLiteral("PRAGMA busy_timeout = %1").arg(milliseconds);
    return QStringLiteral("SET SESSION innodb_lock_wait_timeout = %1").arg(qMax(1, (milliseconds + 999) / 1000));
}

QString SqlDialect::beginReadOnly() const
{
    // A server session runs a READ ONLY transaction, which also gives its reads one snapshot of the data.
    return file() ? QStringLiteral("PRAGMA query_only = 1") : QStringLiteral("START TRANSACTION READ ONLY");
}

QString SqlDialect::endReadOnly() const
{
    return file() ? QStringLiteral("PRAGMA query_only = 0") : QStringLiteral("COMMIT");
}

QString SqlDialect::listTables(const QString& schema) const
{
    if (file())
        return QStringLiteral("SELECT name FROM %1sqlite_master WHERE type IN ('table', 'view')")
            .arg(schema.isEmpty() ? QString() : schema + QLatin1Char('.'));
    return QStringLiteral("SHOW FULL TABLES%1").arg(schema.isEmpty() ? QString() : QStringLiteral(" FROM ") + schema);
}

QString SqlDialect::listColumns(const QString& schema, const QString& table) const
{
    const QString prefix = schema.isEmpty() ? QString() : schema + QLatin1Char('.');
    if (file())
        return QStringLiteral("PRAGMA %1table_info(%2)").arg(prefix, table);
    return QStringLiteral("SHOW COLUMNS FROM %1%2").arg(prefix, table);
}

SqlDialect::Column SqlDialect::column(const QSqlQuery& row) const
{
    // PRAGMA table_info: cid, name, type, notnull, dflt_value, pk (its place in the key, 0 outside it).
    // SHOW COLUMNS: Field, Type, Null, Key ("PRI" in the primary key), Default, Extra.
    if (file())
        return Column{row.value(1).toString(), row.value(2).toString(), row.value(5).toInt() > 0};
    return Column{row.value(0).toString(), row.value(1).toString(), row.value(3).toString() == QLatin1String("PRI")};
}

} // namespace morvale
