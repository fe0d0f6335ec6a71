#pragma once

#include <QString>

namespace morvale {

class ReportEngine;
class TPrintReport;

// "Print Kit", "Print Report", "Preview Report" and "Edit Report...": ask for a report in the Choose Report
// dialog, then hand the name as it stands in the dialog to the report engine, which finds its file (a bare
// name in the user data folder, letters in any case). They need no data: without it a report prints its
// pages without rows.
class ReportCommands final
{
public:
    ReportCommands(TPrintReport& dialog, QString userDataDir);

    void setEngine(ReportEngine* engine) { m_engine = engine; }
    ReportEngine* engine() const { return m_engine; }

    // Print Kit, Print Report (caption "Print") and Preview Report (caption "Preview").
    void print();
    void preview();
    void edit();

    // The file the name the last command handed on refers to (empty when the dialog was cancelled).
    const QString& lastReportFile() const { return m_lastReportFile; }

private:
    void previewWith(const QString& caption);

    TPrintReport& m_dialog;
    QString m_userDataDir;
    ReportEngine* m_engine = nullptr;
    QString m_lastReportFile;
};

} // namespace morvale
