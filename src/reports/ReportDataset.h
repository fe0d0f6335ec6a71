#pragma once

#include <QString>
#include <QStringList>

namespace morvale {

class DbConnection;

// A dataset the report holds itself ("Table" and "Query" in the designer). It reads through the part-program
// connection of the back end in use, or through the gage library connection. A report only reads: its
// datasets never write, and a query must be one SELECT statement.
//
// With a master, the dataset holds, while the report runs, only the rows whose detail field equals the
// master's current value of the master field (as the kit lines follow the part programs). The master is
// another dataset of the report or one of the main window's datasets.
struct ReportDataset
{
    enum class Kind { Table, Query };
    enum class Connection { PartPrograms, GageLibrary };

    QString name; // how expressions and bands name it; letters, digits and "_", starting with a letter
    Kind kind = Kind::Query;
    Connection connection = Connection::PartPrograms;
    QString table; // Table: a table of the connection's database
    QString sql;   // Query
    QString master;
    QString masterField;
    QString detailField;

    bool operator==(const ReportDataset&) const = default;

    // Whether a name may name a report dataset (the form above; the main window's names are taken).
    static bool isValidName(const QString& name);
    // The main window's dataset names of both back ends.
    static const QStringList& mainWindowNames();
};

QString datasetKindName(ReportDataset::Kind kind);             // "table", "query"
QString connectionName(ReportDataset::Connection connection);   // "partPrograms", "gageLibrary"
QString connectionCaption(ReportDataset::Connection connection); // "Part programs", "Gage library"

// The connection a report dataset reads through, of the two given; null when that one is missing or closed.
DbConnection* openConnection(ReportDataset::Connection which, DbConnection* partPrograms, DbConnection* gageLibrary);

} // namespace morvale
