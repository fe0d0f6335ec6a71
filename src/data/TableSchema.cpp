/*
 * Reads a table's description through DbConnection and SqlDialect. read() finds the table's real
 * name by matching without regard to letter case, then lists its columns, records a FieldKind for
 * each declared type, gathers the key columns and stamps the result with the connection's
 * generation. qualifiedName() and column() give the escaped names that statements built from this
 * description use.
 */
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
    // With an empty schema the name stays bare; otherwise it is schema "." table, each part
    // escaped on its own.
    return schema.isEmpty() ? name : driver.escapeIdentifier(schema, QSqlDriver::TableName) + QLatin1Char('.') + name;
}

} // namespace

FieldKind TableSchema::kindOfDeclaredType(const QString& declaredType)
{
    const QString type = declaredType.toLower();
    const auto has = [&type](const char* part) { return type.contains(QLatin1String(part)); };
    // The tests run in order and the first match wins: "bigint" is Integer, "timestamp" DateTime,
    // "varchar(20)" Text and "decimal(10,2)" Real. A type that matches none, an empty one
    // included, is Other.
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
    const SqlDialect dialect = connection.dialect();
    const QSqlDriver& driver = *connection.database().driver();
    const QString database = schema.isEmpty() ? QString() : driver.escapeIdentifier(schema, QSqlDriver::TableName);
    {
        QSqlQuery tables = connection.run(dialect.listTables(database));
        while (tables.next()) {
            const QString name = tables.value(0).toString();
            // Only the first name that matches is kept; any later match is not looked at.
            if (name.compare(requested, Qt::CaseInsensitive) == 0) {
                info.name = name;
                break;
            }
        }
    }
    if (info.name.isEmpty())
        throw DataError(QStringLiteral("The table %1 does not exist in %2").arg(requested, connection.description(schema)));

    QSqlQuery columns =
        connection.run(dialect.listColumns(database, driver.escapeIdentifier(info.name, QSqlDriver::TableName)));
    while (columns.next()) {
        const SqlDialect::Column column = dialect.column(columns);
        info.columns.append(column.name);
        // kinds is keyed by lower-case name so hasColumn() accepts any letter case, while columns
        // keeps the names as the database spells them.
        info.kinds.insert(column.name.toLower(), kindOfDeclaredType(column.declaredType));
        if (column.key)
            info.key.append(column.name);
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
    // Gives back the table's own spelling of the column, escaped, and not the caller's spelling.
    for (const QString& column : columns) {
        if (column.compare(field, Qt::CaseInsensitive) == 0)
            return driver.escapeIdentifier(column, QSqlDriver::FieldName);
    }
    throw DataError(QStringLiteral("The table %1 has no field %2").arg(name, field));
}

} // namespace morvale
