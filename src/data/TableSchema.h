#pragma once

#include <QHash>
#include <QString>
#include <QStringList>

class QSqlDriver;

namespace morvale {

class DbConnection;

// How the program reads and writes a column, from its declared type.
enum class FieldKind { Integer, Real, Text, DateTime, Other };

// A table as the database holds it: its real name (found without regard to letter case), its columns in
// table order with their kinds, and its primary key. schema names the database of the connection that
// holds the table (an attached file, or another database of the same server); empty: the connection's own.
struct TableSchema
{
    QString requested;
    QString schema;
    QString name;
    QStringList columns;
    QHash<QString, FieldKind> kinds; // by lower-case column name
    QStringList key;
    quint64 generation = 0; // the connection's generation it was read on
    bool loaded = false;

    // Reads the table's description. Throws DataError when the table does not exist.
    static TableSchema read(DbConnection& connection, const QString& schema, const QString& requested);
    static FieldKind kindOfDeclaredType(const QString& declaredType);

    // The table's name as a statement writes it, with its database where one is named.
    QString qualifiedName(const QSqlDriver& driver) const;
    // The column of that name (any letter case) as a statement writes it. Throws DataError when missing.
    QString column(const QSqlDriver& driver, const QString& field) const;
    bool hasColumn(const QString& field) const { return kinds.contains(field.toLower()); }
};

} // namespace morvale
