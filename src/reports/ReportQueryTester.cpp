/*
 * Lets the report designer inspect a dataset before a run. It lists the tables of a connection and
 * reads the field names and first rows of a table or query. connection() resolves the chosen
 * connection from the two pointers given at construction, and a null result means there is no
 * data. test() builds the SQL, either a checked query or SELECT * over an escaped table name. It
 * runs that SQL inside a ReadOnlySession and turns a DataError into the result's error text.
 */
#include "reports/ReportQueryTester.h"

#include "data/DataError.h"
#include "data/DataStore.h"
#include "data/DbConnection.h"
#include "data/ReadOnlySession.h"
#include "data/SqlReadCheck.h"

#include <QSqlDriver>
#include <QSqlQuery>
#include <QSqlRecord>

#include <algorithm>

namespace morvale {

ReportQueryTester::ReportQueryTester(DbConnection* partPrograms, DbConnection* gageLibrary)
    : m_partPrograms(partPrograms), m_gageLibrary(gageLibrary)
{
}

DbConnection* ReportQueryTester::connection(ReportDataset::Connection which) const
{
    return openConnection(which, m_partPrograms, m_gageLibrary);
}

bool ReportQueryTester::hasData() const
{
    // Only the part-program connection decides whether there is data.
    return connection(ReportDataset::Connection::PartPrograms) != nullptr;
}

QStringList ReportQueryTester::tables(ReportDataset::Connection which) const
{
    auto listed = [](DbConnection* c) {
        QStringList names = c->database().tables(QSql::Tables);
        // SQLite's own tables are dropped, and the rest are sorted without regard to letter case.
        names.removeIf([](const QString& name) { return name.startsWith(QLatin1String("sqlite_")); });
        std::sort(names.begin(), names.end(), [](const QString& a, const QString& b) {
            return a.compare(b, Qt::CaseInsensitive) < 0;
        });
        return names;
    };
    DbConnection* c = connection(which);
    if (c == nullptr)
        return {};
    QStringList names = listed(c);
    // The part-program connection reaches the library's tables under the library's schema name too.
    DbConnection* library = connection(ReportDataset::Connection::GageLibrary);
    // The library's names are appended after the connection's own names and are not sorted in with
    // them. Table "Gages" becomes the library schema name, a dot, then "Gages".
    if (which == ReportDataset::Connection::PartPrograms && library != nullptr) {
        for (const QString& table : listed(library))
            names << DataStore::gageLibrarySchema() + QLatin1Char('.') + table;
    }
    return names;
}

ReportQueryTester::Result ReportQueryTester::test(const ReportDataset& dataset, int maxRows) const
{
    Result result;
    DbConnection* c = connection(dataset.connection);
    if (c == nullptr) {
        result.error = QStringLiteral("The databases are not connected, so the dataset cannot be read.");
        return result;
    }
    QString sql;
    if (dataset.kind == ReportDataset::Kind::Query) {
        // A query runs only when SqlReadCheck finds no problem; a trailing semicolon is then
        // removed.
        result.error = SqlReadCheck::problem(dataset.sql);
        if (!result.error.isEmpty())
            return result;
        sql = SqlReadCheck::withoutTrailingSemicolon(dataset.sql);
    } else {
        if (dataset.table.trimmed().isEmpty()) {
            result.error = QStringLiteral("No table is named.");
            return result;
        }
        // "schema.table" names a table of another database the connection reaches.
        QStringList parts;
        // Each dot-separated part is escaped on its own, so "lib.Gages" becomes two quoted
        // identifiers joined by a dot, not one name that contains a dot.
        for (const QString& part : dataset.table.trimmed().split(QLatin1Char('.')))
            parts << c->database().driver()->escapeIdentifier(part.trimmed(), QSqlDriver::TableName);
        sql = QStringLiteral("SELECT * FROM ") + parts.join(QLatin1Char('.'));
    }
    try {
        // The session covers both running the query and reading its rows, since it lives until the
        // end of the try block.
        const ReadOnlySession readOnly(*c);
        QSqlQuery query = c->run(sql);
        const QSqlRecord record = query.record();
        for (int i = 0; i < record.count(); ++i)
            result.fields << record.fieldName(i);
        // The size is checked before next(), so no extra row is fetched. A maxRows of 0 or less
        // gives the fields and no rows.
        while (result.rows.size() < maxRows && query.next()) {
            QVariantList row;
            for (int i = 0; i < record.count(); ++i)
                row << query.value(i);
            result.rows << row;
        }
        query.finish();
    } catch (const DataError& error) {
        result.error = error.message();
    }
    return result;
}

} // namespace morvale
