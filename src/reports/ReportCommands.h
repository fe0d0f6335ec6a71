#pragma once

#include <QString>

namespace morvale {

class ReportEngine;
class TPrintReport;

// "Print Kit", "Print Report", "Preview Report" and "Edit Report...": ask for a report in the Choose Report
// dialog, then hand the file to the report engine.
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

    // The file the last command handed on (empty when the dialog was cancelled).
    const QString& lastReportFile() const { return m_lastReportFile; }

private:
    void previewWith(const QString& caption);

    TPrintReport& m_dialog;
    QString m_userDataDir;
    ReportEngine* m_engine = nullptr;
    QString m_lastReportFile;
};

} // namespace morvale
