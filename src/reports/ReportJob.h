#pragma once

#include "reports/ReportPage.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <chrono>

namespace morvale {

struct AppConfig;
struct ReportDefinition;
class DataStore;
class PageSink;

// One run of a report on the data store: the report's own datasets are opened on the connections of the back
// end in use and the report is laid out, all inside a read-only session of each connection, so nothing the
// report holds or runs can write to a database (and a server gives every read one snapshot).
class ReportJob final
{
public:
    // store may be null or not connected: the report then prints without rows.
    ReportJob(DataStore* store, const AppConfig& config, QString userDataDir);

    void setNow(const QDateTime& now) { m_now = now; }
    void setScriptTimeLimit(std::chrono::milliseconds limit) { m_scriptLimit = limit; }

    // Throws ReportError; see ReportRunner and ReportDataSources for the reasons.
    void run(const ReportDefinition& report, PageSink& sink);
    QList<ReportPageContent> run(const ReportDefinition& report);

private:
    DataStore* m_store;
    const AppConfig& m_config;
    QString m_userDataDir;
    QDateTime m_now;
    std::chrono::milliseconds m_scriptLimit{std::chrono::seconds(10)};
};

} // namespace morvale
