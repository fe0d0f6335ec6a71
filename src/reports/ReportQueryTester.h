#pragma once

#include "reports/ReportDataset.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantList>

namespace morvale {

class DbConnection;

// The designer's look at a report dataset before the report runs: the tables of a connection, and the
// fields and first rows of a Table or a Query (the "Test" of the Query menu), or the database's own error.
// It reads only, inside a read-only session, and a query must pass the same check as when the report runs.
class ReportQueryTester final
{
public:
    struct Result
    {
        QStringList fields;
        QList<QVariantList> rows;
        QString error; // empty when the dataset could be read
    };

    // Either connection may be null or closed (no data): then every test says so.
    ReportQueryTester(DbConnection* partPrograms, DbConnection* gageLibrary);

    // The dataset's fields and up to maxRows of its first rows; a master is not followed.
    Result test(const ReportDataset& dataset, int maxRows) const;
    QStringList tables(ReportDataset::Connection connection) const;
    bool hasData() const;

private:
    DbConnection* connection(ReportDataset::Connection which) const;

    DbConnection* m_partPrograms;
    DbConnection* m_gageLibrary;
};

} // namespace morvale
