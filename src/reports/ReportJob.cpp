/*
 * Runs a report against the data store. Read-only sessions are opened on whichever of the
 * part-program and gage-library connections is open, the report's datasets are opened through
 * ReportDataSources, and ReportRunner lays the pages out into a sink. The sessions are held in
 * optionals until run returns, so they cover both the opening of the datasets and the whole
 * layout.
 */
#include "reports/ReportJob.h"

#include "data/DataError.h"
#include "data/DataStore.h"
#include "data/DbConnection.h"
#include "data/ReadOnlySession.h"
#include "reports/PageSink.h"
#include "reports/ReportDataSources.h"
#include "reports/ReportDefinition.h"
#include "reports/ReportError.h"
#include "reports/ReportRunner.h"

#include <optional>

namespace morvale {

ReportJob::ReportJob(DataStore* store, const AppConfig& config, QString userDataDir)
    : m_store(store), m_config(config), m_userDataDir(std::move(userDataDir))
{
}

void ReportJob::run(const ReportDefinition& report, PageSink& sink)
{
    // A null store leaves both connections null, so no session is opened and every dataset lookup
    // in the lambda below returns null.
    DbConnection* partPrograms = m_store != nullptr ? m_store->partProgramConnection() : nullptr;
    DbConnection* gageLibrary = m_store != nullptr ? m_store->gageLibraryConnection() : nullptr;
    std::optional<ReadOnlySession> readPartPrograms;
    std::optional<ReadOnlySession> readGageLibrary;
    try {
        if (partPrograms != nullptr && partPrograms->isOpen())
            readPartPrograms.emplace(*partPrograms);
        if (gageLibrary != nullptr && gageLibrary->isOpen())
            readGageLibrary.emplace(*gageLibrary);
    } catch (const DataError& error) {
        throw ReportError(QStringLiteral("The report cannot read the databases: %1").arg(error.message()),
                          ReportError::Reason::Data);
    }
    ReportDataSources sources(
        [this](const QString& name) { return m_store != nullptr ? m_store->datasetByName(name) : nullptr; },
        partPrograms, gageLibrary);
    sources.open(report.datasets);
    ReportRunner runner(report, sources, m_config, m_userDataDir);
    // Only a time set with setNow is passed on to the runner.
    if (m_now.isValid())
        runner.setNow(m_now);
    runner.setScriptTimeLimit(m_scriptLimit);
    runner.run(sink);
}

QList<ReportPageContent> ReportJob::run(const ReportDefinition& report)
{
    // Collects the pages in a PageList sink and returns them.
    PageList pages;
    run(report, pages);
    return std::move(pages.pages);
}

} // namespace morvale
