#pragma once

#include "data/DbConnection.h"

#include <QString>

namespace morvale {

// Creates the three tables of the program (programs and gages in the part-program database, gagemaster in
// the gage library database) with the fields, keys and indexes the program relies on, on either back end.
// Text columns compare without regard to case on both back ends (SQLite: COLLATE NOCASE; MySQL: utf8mb4
// with a case-insensitive collation). Date-time columns keep milliseconds. Used by tests, the demo-data
// maker and benchmarks; the program itself never creates a table.
class DemoSchema final
{
public:
    DemoSchema() = delete;

    // File names and server database names of the two databases.
    static QString partProgramFileName() { return QStringLiteral("Corveth.mdb"); }
    static QString gageLibraryFileName() { return QStringLiteral("gages.mdb"); }
    static QString partProgramDatabaseName() { return QStringLiteral("corveth"); }
    static QString gageLibraryDatabaseName() { return QStringLiteral("gages"); }

    // Table names as each back end spells them ("Gages"/"gages", "GageMaster"/"gagemaster").
    static QString programsTable() { return QStringLiteral("programs"); }
    static QString kitLineTable(Backend backend);
    static QString libraryTable(Backend backend);

    // Creates the tables programs and gages on an open part-program connection that has none of them.
    static void createPartProgramTables(DbConnection& connection);
    // Creates the table gagemaster on an open gage library connection that has none.
    static void createGageLibraryTables(DbConnection& connection);

    // File back end: writes the two database files, with their tables and no rows, into folder
    // (created when missing). Existing files of those names are replaced. Throws DataError.
    static void createDatabaseFiles(const QString& folder);
    // MySQL back end: drops the databases "corveth" and "gages" when present and creates them anew, with
    // their tables and no rows. Throws DataError.
    static void createServerDatabases(const QString& host, int port, const QString& user,
                                      const QString& password);
};

} // namespace morvale
