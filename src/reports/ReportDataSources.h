#pragma once

#include "reports/ReportDataset.h"
#include "reports/ReportSource.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

namespace morvale {

class Dataset;
class DbConnection;

// The rows a report run reads, by name: the report's own datasets, opened on the connections of the back end
// in use, and the main window's datasets.
//
// A main window dataset may be named by its name on either back end (ProgQuery or ProgQuery1, gagetable2 or
// GageTable, GageChoiceTable or GageChoiceTable1): both name the dataset bound to the same data source, so a
// report works on both back ends. A name that is nowhere gives no source (its fields print empty).
class ReportDataSources final
{
public:
    using DatasetLookup = std::function<Dataset*(const QString& componentName)>;

    // The connections may be null or closed (no data): the report's own datasets then hold no rows.
    ReportDataSources(DatasetLookup mainWindow, DbConnection* partPrograms, DbConnection* gageLibrary);
    ~ReportDataSources();
    Q_DISABLE_COPY_MOVE(ReportDataSources)

    // Opens the report's own datasets, masters before their details. Throws ReportError: Data when the
    // database refuses one (its own words are in the message), Report when a dataset cannot be (a query that
    // writes, a master without the field that links them).
    void open(const QList<ReportDataset>& datasets);

    ReportSource* source(const QString& name);
    // The connection a report dataset reads through; null when there is none.
    DbConnection* connection(ReportDataset::Connection connection) const;

    // The name of the same data source's dataset on the other back end; empty for any other name.
    static QString otherBackendName(const QString& name);
    // The main window's dataset of that name, else of the other back end's name for it; null when neither.
    static Dataset* mainWindowDataset(const DatasetLookup& lookup, const QString& name);

private:
    std::unique_ptr<ReportSource> openOne(const ReportDataset& definition);

    DatasetLookup m_mainWindow;
    DbConnection* m_partPrograms;
    DbConnection* m_gageLibrary;
    QHash<QString, std::shared_ptr<ReportSource>> m_sources; // by lower-case name
    QStringList m_opened; // the report's own, in the order they were opened
};

} // namespace morvale
