#include "data/TableSchema.h"

#include "data/DataError.h"
#include "data/DbConnection.h"

#include <QSqlDriver>
#include <QSqlQuery>

namespace morvale {

namespace {

QString escapedTable(const QSqlDriver& driver, const QString& schema, const QString& table)
{
    const QString name = driver.escapeIdentifier(table, QSqlDriver::TableName);
    return schema.isEmpty() ? name : driver.escapeIdentifier(schema, QSqlDriver::TableName) + QLatin1Char('.') + name;
}

} // namespace

FieldKind TableSchema::kindOfDeclaredType(const QString& declaredType)
{
    const QString type = declaredType.toLower();
    const auto has = [&type](const char* part) { return type.contains(QLatin1String(part)); };
    if (has("int"))
        return FieldKind::Integer;
    if (has("date") || has("time"))
        return FieldKind::DateTime;
    if (has("char") || has("text") || has("clob") || type.startsWith(QLatin1String("enum")) ||
        type.startsWith(QLatin1String("set")))
        return FieldKind::Text;
    if (has("real") || has("floa") || has("doub") || has("dec") || has("numeric"))
        return FieldKind::Real;
    return FieldKind::Other;
}

TableSchema TableSchema::read(DbConnection& connection, const QString& schema, const QString& requested)
{
    TableSchema info;
    info.requested = requested;
    info.schema = schema;
    const bool file = connection.backend() == Backend::File;
    const QSqlDriver& driver = *connection.database().driver();
    const QString database = schema.isEmpty() ? QString() : driver.escapeIdentifier(schema, QSqlDriver::TableName);
    {
        QSqlQuery tables =
            connection.run(file ? QStringLiteral("SELECT name FROM %1sqlite_master WHERE type IN ('table', 'view')")
                                      .arg(database.isEmpty() ? QString() : database + QLatin1Char('.'))
                                : QStringLiteral("SHOW FULL TABLES%1")
                                      .arg(database.isEmpty() ? QString() : QStringLiteral(" FROM ") + database));
        while (tables.next()) {
            const QString name = tables.value(0).toString();
            if (name.compare(requested, Qt::CaseInsensitive) == 0) {
                info.name = name;
                break;
            }
        }
    }
    if (info.name.isEmpty())
        throw DataError(QStringLiteral("The table %1 does not exist in %2").arg(requested, connection.description(schema)));

    const QString table = driver.escapeIdentifier(info.name, QSqlDriver::TableName);
    QSqlQuery columns = connection.run(
        file ? QStringLiteral("PRAGMA %1table_info(%2)").arg(database.isEmpty() ? QString() : database + QLatin1Char('.'), table)
             : QStringLiteral("SHOW COLUMNS FROM %1").arg(escapedTable(driver, schema, info.name)));
    while (columns.next()) {
        const QString name = columns.value(file ? 1 : 0).toString();
        const bool key = file ? columns.value(5).toInt() > 0 : columns.value(3).toString() == QLatin1String("PRI");
        info.columns.append(name);
        info.kinds.insert(name.toLower(), kindOfDeclaredType(columns.value(file ? 2 : 1).toString()));
        if (key)
            info.key.append(name);
    }
    info.generation = connection.generation();
    info.loaded = true;
    return info;
}

QString TableSchema::qualifiedName(const QSqlDriver& driver) const
{
    return escapedTable(driver, schema, name);
}

QString TableSchema::column(const QSqlDriver& driver, const QString& field) const
{
    for (const QString& column : columns) {
        if (column.compare(field, Qt::CaseInsensitive) == 0)
            return driver.escapeIdentifier(column, QSqlDriver::FieldName);
    }
    throw DataError(QStringLiteral("The table %1 has no field %2").arg(name, field));
}

} // namespace morvale
