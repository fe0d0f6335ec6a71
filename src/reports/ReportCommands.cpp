/*
 * Runs the report menu commands. Each asks the Choose Report dialog for a report under its caption
 * and records the report's file path in the user data folder. It then hands the name to the engine
 * to preview or design, and stops there when no engine is set. Print and Preview differ only in
 * the caption they show.
 */
#include "reports/ReportCommands.h"

#include "reports/ReportEngine.h"
#include "reports/ReportFiles.h"
#include "reports/TPrintReport.h"

namespace morvale {

ReportCommands::ReportCommands(TPrintReport& dialog, QString userDataDir)
    : m_dialog(dialog), m_userDataDir(std::move(userDataDir))
{
}

void ReportCommands::print()
{
    previewWith(TPrintReport::tr("Print"));
}

void ReportCommands::preview()
{
    previewWith(TPrintReport::tr("Preview"));
}

// lastReportFile is cleared first, so a cancelled dialog or an empty name leaves it empty.
void ReportCommands::previewWith(const QString& caption)
{
    m_lastReportFile.clear();
    if (!m_dialog.choose(caption) || m_dialog.reportName().isEmpty())
        return;
    m_lastReportFile = reportFilePath(m_userDataDir, m_dialog.reportName());
    // A report that cannot be loaded opens no preview and shows nothing.
    if (m_engine)
        m_engine->preview(m_dialog.reportName());
}

// Unlike previewWith, edit goes on with whatever name the confirmed dialog holds, without testing
// it for emptiness.
void ReportCommands::edit()
{
    m_lastReportFile.clear();
    if (!m_dialog.choose(TPrintReport::tr("Edit")))
        return;
    m_lastReportFile = reportFilePath(m_userDataDir, m_dialog.reportName());
    if (m_engine)
        m_engine->design(m_dialog.reportName());
}

} // namespace morvale
