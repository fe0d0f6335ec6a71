#pragma once

#include "library/Picture.h"
#include "reports/ReportPage.h"

#include <QHash>
#include <QString>

#include <optional>

namespace morvale {

struct AppConfig;
struct ReportDefinition;
class CompiledReport;
class ReportScriptHost;
class RunContext;

// Prints one band once: checks its print condition and runs its script, then gives each element its text
// (with its mask), its picture or its place, runs the elements' conditions and scripts, breaks the texts into
// lines and lets the band grow to hold them.
class BandBuilder final
{
public:
    BandBuilder(const ReportDefinition& report, const CompiledReport& compiled, RunContext& context,
                ReportScriptHost* scripts, const AppConfig& config, QString userDataDir);

    // Nothing when the band's print condition or script keeps it from printing.
    std::optional<LaidOutBand> build(int band);

private:
    std::optional<ReportItem> element(int band, int index);
    QString systemText(int band, int index) const;
    Picture picture(const QString& file);

    const ReportDefinition& m_report;
    const CompiledReport& m_compiled;
    RunContext& m_context;
    ReportScriptHost* m_scripts;
    const AppConfig& m_config;
    QString m_userDataDir;
    QHash<QString, Picture> m_pictures; // by file; a null picture for a file that could not be read
};

} // namespace morvale
