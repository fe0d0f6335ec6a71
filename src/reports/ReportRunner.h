#pragma once

#include "reports/ReportDefinition.h"
#include "reports/ReportPage.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <chrono>

namespace morvale {

struct AppConfig;
class PageSink;
class ReportDataSources;

// Runs a report over its data and lays out its pages:
//
//   the title on the first page; the page header and the column header at the top of every page and the page
//   footer at its foot; for every row of the detail dataset the group headers of the groups that start there,
//   the detail band, each sub-detail block over the detail's rows in its dataset (header, a band per row,
//   footer; nothing when there are no such rows) and the footers of the groups that end there; the summary
//   after the last row.
//
// A report with labels prints the detail band alone, once per row, in the labels of its sheets (a group
// header that starts each group on a new page starts it on a new sheet); its other bands do not print.
//
// A report with a detail dataset that holds no rows (or names none that exists) still gives its pages; a
// report without a detail dataset prints its detail band once. Totals are known before printing starts. The
// report's own datasets must be open (ReportDataSources::open). Walking the datasets leaves the main window's
// datasets on the rows they were on.
class ReportRunner final
{
public:
    ReportRunner(const ReportDefinition& report, ReportDataSources& sources, const AppConfig& config,
                 QString userDataDir);

    // The date and time the report shows; the moment of run() unless set.
    void setNow(const QDateTime& now) { m_now = now; }
    // How long one script call may run before it is stopped.
    void setScriptTimeLimit(std::chrono::milliseconds limit) { m_scriptLimit = limit; }

    // Hands each page to sink as it is finished. Throws ReportError: for an expression or a band the report
    // cannot have (Report), a database error while rows are read (Data), a script that fails (Script). The
    // pages already handed on are then not a whole report.
    void run(PageSink& sink);
    // The same, keeping the pages.
    QList<ReportPageContent> run();

private:
    const ReportDefinition& m_report;
    ReportDataSources& m_sources;
    const AppConfig& m_config;
    QString m_userDataDir;
    QDateTime m_now;
    std::chrono::milliseconds m_scriptLimit{std::chrono::seconds(10)};
};

} // namespace morvale
