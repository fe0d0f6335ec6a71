/*
 * Builds the CREATE statements for the part-program and gage library databases and runs them.
 * typesFor() supplies the column types and tableSuffix() the MySQL table options. run() executes
 * statements in order and stops at the first failure with a DataError that quotes the SQL. There
 * are three ways in: tables on an already open DbConnection, new SQLite files through a connection
 * of their own, or the two MySQL databases dropped, recreated and then filled through fresh
 * connections.
 */
#include "schema/DemoSchema.h"

#include "data/DataError.h"

#include <QDir>
#include <QFile>
#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>

namespace morvale {

namespace {

// Column types of one back end.
struct Types
{
    QString integer;
    QString text;      // short text
    QString longText;  // descriptions and paths
    QString dateTime;
};

// Backend::File gets SQLite types with NOCASE collation; every other back end gets the MySQL
// types.
Types typesFor(Backend backend)
{
    if (backend == Backend::File)
        return {QStringLiteral("INTEGER"), QStringLiteral("TEXT COLLATE NOCASE"),
                QStringLiteral("TEXT COLLATE NOCASE"), QStringLiteral("DATETIME")};
    // DATETIME(3) keeps milliseconds on MySQL. VARCHAR(64) bounds the short text columns,
    // VARCHAR(255) the long ones.
    return {QStringLiteral("INT"), QStringLiteral("VARCHAR(64)"), QStringLiteral("VARCHAR(255)"),
            QStringLiteral("DATETIME(3)")};
}

QString tableSuffix(Backend backend)
{
    // Added after the closing parenthesis of every CREATE TABLE, giving MySQL tables InnoDB and
    // the case-insensitive utf8mb4 collation.
    return backend == Backend::MySQL
               ? QStringLiteral(" ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_general_ci")
               : QString();
}

// All statements share one query. Statements that ran before a failure are not undone here.
void run(QSqlDatabase db, const QStringList& statements)
{
    QSqlQuery query(db);
    for (const QString& sql : statements) {
        if (!query.exec(sql))
            throw DataError(QStringLiteral("Cannot create the tables: %1 (%2)")
                                .arg(query.lastError().text(), sql));
    }
}

QStringList partProgramStatements(Backend backend)
{
    const Types t = typesFor(backend);
    // The table name goes in as the sixth argument, so it fills %6. The multi-argument arg() fills
    // placeholders in ascending number order, and %5 is the suffix.
    const QString gages = DemoSchema::kitLineTable(backend);
    return {
        QStringLiteral("CREATE TABLE programs (P_ID %1 NOT NULL PRIMARY KEY, P_PART_NUMBER %2, P_OPERATION %2, "
                       "P_PART_DESCRIPTION %3, P_OP_DESCRIPTION %3, P_FIG_CODE %2, T_MACHINE %2, "
                       "P_CHECKED_OUT %1, p_checked_out_date %4)%5")
            .arg(t.integer, t.text, t.longText, t.dateTime, tableSuffix(backend)),
        QStringLiteral("CREATE INDEX programs_part_number ON programs (P_PART_NUMBER)"),
        QStringLiteral("CREATE TABLE %6 (S_COUNTER %1 NOT NULL PRIMARY KEY, S_ID %1, S_NUMBER %2, T_LINK %1, "
                       "GageSN %2, Suffix %2, GageDescription %3, Category %2, GageLocation %2, "
                       "PictureLink %3, Machine %2, CheckedOut %1, checkedoutdate %4)%5")
            .arg(t.integer, t.text, t.longText, t.dateTime, tableSuffix(backend), gages),
        QStringLiteral("CREATE INDEX gages_s_id ON %1 (S_ID)").arg(gages),
        QStringLiteral("CREATE INDEX gages_t_link ON %1 (T_LINK)").arg(gages),
        QStringLiteral("CREATE INDEX gages_gagesn ON %1 (GageSN)").arg(gages),
    };
}

QStringList gageLibraryStatements(Backend backend)
{
    const Types t = typesFor(backend);
    const QString master = DemoSchema::libraryTable(backend);
    return {
        QStringLiteral("CREATE TABLE %6 (gage_id %1 NOT NULL PRIMARY KEY, GageSN %2, Suffix %2, "
                       "GageDescription %3, GageLocation %2, PictureLink %3, Active %1, Machine %2, "
                       "CheckedOut %1, CheckedOutDate %4, CheckedOutKit %1)%5")
            .arg(t.integer, t.text, t.longText, t.dateTime, tableSuffix(backend), master),
        QStringLiteral("CREATE INDEX gagemaster_gagesn ON %1 (GageSN)").arg(master),
        QStringLiteral("CREATE INDEX gagemaster_kit ON %1 (CheckedOutKit)").arg(master),
    };
}

// Checked before any statement runs, so a closed connection is reported by its name rather than by
// a failed CREATE.
void requireOpen(const DbConnection& connection)
{
    if (!connection.isOpen())
        throw DataError(QStringLiteral("Cannot create the tables: the connection %1 is not open")
                            .arg(connection.name()));
}

// Writes one SQLite file through a connection of its own (DbConnection never creates files).
void writeSQLiteFile(const QString& path, const QStringList& statements)
{
    // An old file is removed first, because CREATE TABLE fails on a file that already holds the
    // tables.
    if (QFile::exists(path) && !QFile::remove(path))
        throw DataError(QStringLiteral("Cannot replace the database file %1").arg(QDir::toNativeSeparators(path)));
    // The path is part of the connection name, so the two files are written through different
    // connections.
    const QString name = QStringLiteral("morvale-schema-") + path;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(path);
        if (!db.open())
            throw DataError(QStringLiteral("Cannot create the database file %1: %2")
                                .arg(QDir::toNativeSeparators(path), db.lastError().text()));
        try {
            // One transaction for the whole file: a fresh file needs no commit per table.
            QStringList all = statements;
            all.prepend(QStringLiteral("BEGIN"));
            all.append(QStringLiteral("COMMIT"));
            run(db, all);
        } catch (...) {
            db.close();
            throw;
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
}

} // namespace

QString DemoSchema::kitLineTable(Backend backend)
{
    // The File back end spells table names with capitals; the server back end uses lower case.
    return backend == Backend::File ? QStringLiteral("Gages") : QStringLiteral("gages");
}

QString DemoSchema::libraryTable(Backend backend)
{
    return backend == Backend::File ? QStringLiteral("GageMaster") : QStringLiteral("gagemaster");
}

void DemoSchema::createPartProgramTables(DbConnection& connection)
{
    requireOpen(connection);
    run(connection.database(), partProgramStatements(connection.backend()));
}

void DemoSchema::createGageLibraryTables(DbConnection& connection)
{
    requireOpen(connection);
    run(connection.database(), gageLibraryStatements(connection.backend()));
}

void DemoSchema::createDatabaseFiles(const QString& folder)
{
    // mkpath also succeeds when the folder already exists.
    if (!QDir().mkpath(folder))
        throw DataError(QStringLiteral("Cannot create the folder %1").arg(QDir::toNativeSeparators(folder)));
    const QDir dir(folder);
    writeSQLiteFile(dir.filePath(partProgramFileName()), partProgramStatements(Backend::File));
    writeSQLiteFile(dir.filePath(gageLibraryFileName()), gageLibraryStatements(Backend::File));
}

void DemoSchema::createServerDatabases(const QString& host, int port, const QString& user,
                                       const QString& password)
{
    {
        // This connection names no database, because it has to drop and create databases. Its
        // block ends before the per-database connections are opened.
        DbConnection server(QStringLiteral("morvale-schema-server"), Backend::MySQL);
        server.openMySQL(host, port, user, password, QString());
        QStringList statements;
        for (const QString& name : {partProgramDatabaseName(), gageLibraryDatabaseName()}) {
            // DROP DATABASE IF EXISTS deletes any existing data of that name along with its
            // tables.
            statements << QStringLiteral("DROP DATABASE IF EXISTS %1").arg(name)
                       << QStringLiteral("CREATE DATABASE %1 CHARACTER SET utf8mb4 COLLATE utf8mb4_general_ci")
                              .arg(name);
        }
        run(server.database(), statements);
    }
    // Each database gets its own connection name, opened on the newly created database before its
    // tables are made.
    DbConnection programs(QStringLiteral("morvale-schema-corveth"), Backend::MySQL);
    programs.openMySQL(host, port, user, password, partProgramDatabaseName());
    createPartProgramTables(programs);
    DbConnection library(QStringLiteral("morvale-schema-gages"), Backend::MySQL);
    library.openMySQL(host, port, user, password, gageLibraryDatabaseName());
    createGageLibraryTables(library);
}

} // namespace morvale
