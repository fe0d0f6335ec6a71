#pragma once

#include "TestServer.h"

#include "convert/ServerTarget.h"
#include "data/DbConnection.h"

#include <QDir>
#include <QSqlQuery>
#include <QStringList>
#include <memory>
#include <optional>

namespace morvale::test {

// The converter tests' database of the test server.
inline std::optional<ServerDestination> convertServer(const QString& database, QString& error)
{
    const std::optional<TestServer> test = TestServer::fromEnvironment(&error);
    if (!test)
        return std::nullopt;
    ServerDestination server;
    server.host = test->host;
    server.port = test->port;
    server.user = test->user;
    server.password = test->password;
    server.database = database;
    return server;
}

// A connection to the test server without a database, for looking around. Throws DataError.
inline std::unique_ptr<DbConnection> serverConnection(const ServerDestination& server, const QString& name)
{
    auto connection = std::make_unique<DbConnection>(name, Backend::MySQL);
    connection->openMySQL(server.host, server.port, server.user, server.password, QString());
    return connection;
}

// The databases of the server whose names start with prefix.
inline QStringList serverDatabases(DbConnection& server, const QString& prefix)
{
    QSqlQuery query = server.run(
        QStringLiteral(
            "SELECT schema_name FROM information_schema.schemata WHERE schema_name LIKE ? ORDER BY 1"),
        {prefix + QLatin1Char('%')});
    QStringList names;
    while (query.next())
        names << query.value(0).toString();
    return names;
}

// Everything in a folder and its subfolders, hidden entries included, as paths relative to it.
inline QStringList folderContents(const QString& folder)
{
    QStringList entries;
    const QDir dir(folder);
    const QFileInfoList infos =
        dir.entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
    for (const QFileInfo& info : infos) {
        entries << info.fileName();
        if (info.isDir() && !info.isSymLink()) {
            for (const QString& inner : folderContents(info.absoluteFilePath()))
                entries << info.fileName() + QLatin1Char('/') + inner;
        }
    }
    return entries;
}

} // namespace morvale::test
