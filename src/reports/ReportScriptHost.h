#pragma once

#include "reports/ReportPage.h"
#include "reports/ScriptReportApi.h"

#include <QHash>
#include <QJSEngine>
#include <QJSValue>
#include <QString>

#include <chrono>
#include <memory>

namespace morvale {

struct ReportDefinition;
class ScriptWatchdog;

// Runs the scripts of a report in Qt's JavaScript engine. The engine has nothing but the language itself and
// the object "report" (report.field("Dataset.Field"), report.pageNumber, report.lineNumber): no files, no
// network, no processes. The report's own script runs once, first; its functions and values serve the
// others. A band's script sees "band" (band.visible = false hides the band); an element's script sees
// "element" (element.visible, element.text, element.font.family/size/bold/italic, element.color,
// element.backgroundColor as colour names such as "red" or "#c00000").
//
// Every failure (a syntax error, an error thrown, a call that runs longer than the limit) throws ReportError
// with the reason Script, naming the script and the line.
class ReportScriptHost final
{
public:
    // Compiles every script of the report; throws ReportError for one that cannot be read.
    ReportScriptHost(const ReportDefinition& report, ScriptReportApi::Access access,
                     std::chrono::milliseconds limit = std::chrono::seconds(10));
    ~ReportScriptHost();
    Q_DISABLE_COPY_MOVE(ReportScriptHost)

    bool hasScripts() const { return !m_functions.isEmpty(); }
    bool hasBandScript(int band) const { return m_functions.contains(key(band, -1)); }
    bool hasElementScript(int band, int element) const { return m_functions.contains(key(band, element)); }

    // False when the script hid the band.
    bool beforePrintBand(int band);

    struct ElementState
    {
        bool visible = true;
        QString text;
        ItemStyle look;
    };
    void beforePrintElement(int band, int element, ElementState& state);

private:
    static qint64 key(int band, int element) { return (qint64(band) << 32) | quint32(element); }
    QJSValue call(qint64 key, const QJSValue& argument);
    [[noreturn]] void fail(const QString& where, const QJSValue& error) const;
    // The error of a script stopped by the watchdog; where as describe() gives it.
    [[noreturn]] void timedOut(const QString& where) const;
    QString describe(qint64 key) const;

    const ReportDefinition& m_report;
    QJSEngine m_engine;
    std::unique_ptr<ScriptReportApi> m_api;
    std::unique_ptr<ScriptWatchdog> m_watchdog;
    QHash<qint64, QJSValue> m_functions;
};

} // namespace morvale
