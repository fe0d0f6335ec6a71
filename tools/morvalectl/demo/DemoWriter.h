#pragma once

#include "demo/DemoCrib.h"

#include <QString>

namespace morvale {

class DbConnection;

// Where a demo crib goes on a MySQL/MariaDB server.
struct DemoServer
{
    QString host;
    int port = 3306;
    QString user;
    QString password;
};

// Stores a demo crib in the two databases of either back end and writes the Morvale.ini that selects them.
// Every table is filled in one transaction with batched, prepared inserts. Errors throw DataError.
class DemoWriter final
{
public:
    DemoWriter() = delete;

    // Fills the empty tables of two open connections.
    static void insert(const DemoCrib& crib, DbConnection& partPrograms, DbConnection& gageLibrary);

    // File back end: Corveth.mdb and gages.mdb in folder, made anew; existing files are replaced only once the
    // new ones are complete.
    static bool databaseFilesExist(const QString& folder);
    static void writeFiles(const DemoCrib& crib, const QString& folder);
    // Server back end: the databases corveth and gages, made anew.
    static bool serverDatabasesExist(const DemoServer& server);
    static void writeServer(const DemoCrib& crib, const DemoServer& server);

    // Writes the [Databases] keys of folder's Morvale.ini (other lines of an existing file stay): the file
    // back end with both database folders set to folder, or the server back end.
    static void writeFileConfig(const QString& folder);
    static void writeServerConfig(const QString& folder, const DemoServer& server);
};

} // namespace morvale
