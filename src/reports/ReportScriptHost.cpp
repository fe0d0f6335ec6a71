/*
 * Hosts the report's JavaScript. At construction, every non-empty band and element script is
 * compiled into a function stored under a key made from the band and element indexes, and the
 * report's own script is evaluated once. beforePrintBand and beforePrintElement pass the script a
 * plain object describing the band or element and run it under the ScriptWatchdog. They then read
 * back the visibility and, for elements, the text, font and colours. The global "report" object is
 * the ScriptReportApi built from the caller's Access callbacks. Compile errors, script errors and
 * timeouts become a ReportError with reason Script that names the band or element and the line.
 */
#include "reports/ReportScriptHost.h"

#include "reports/ReportDefinition.h"
#include "reports/ReportError.h"
#include "reports/ScriptWatchdog.h"

#include <QColor>

namespace morvale {

namespace {

QString elementDescription(const ReportDefinition& report, int band, int element)
{
    // The description uses, in order of preference, the element's name, the first 30 characters of
    // its text, its field, or its kind and position counted from 1.
    const ReportElement& e = report.bands[band].elements[element];
    QString what;
    if (!e.name.isEmpty())
        what = QStringLiteral("the element \"%1\"").arg(e.name);
    else if (e.kind == ReportElement::Kind::Text && !e.text.trimmed().isEmpty())
        what = QStringLiteral("the text \"%1\"").arg(e.text.left(30));
    else if (e.kind == ReportElement::Kind::Field)
        what = QStringLiteral("the field %1").arg(e.field);
    else
        what = QStringLiteral("the %1 element %2").arg(elementKindName(e.kind)).arg(element + 1);
    return QStringLiteral("%1 in %2").arg(what, report.bandDescription(band));
}

QColor colourOf(const QJSValue& value, const QString& property, const QString& where)
{
    // Undefined, null or an empty text gives an invalid QColor, meaning no colour. Any other text
    // must parse: "red" does, and "reddish" throws.
    if (value.isUndefined() || value.isNull() || value.toString().isEmpty())
        return {};
    const QColor c = QColor::fromString(value.toString());
    if (!c.isValid())
        throw ReportError(QStringLiteral("The script of %1 set %2 to \"%3\", which is not a colour.")
                              .arg(where, property, value.toString()),
                          ReportError::Reason::Script);
    return c;
}

} // namespace

ReportScriptHost::ReportScriptHost(const ReportDefinition& report, ScriptReportApi::Access access,
                                   std::chrono::milliseconds limit)
    : m_report(report), m_api(std::make_unique<ScriptReportApi>(std::move(access)))
{
    // The watchdog gets the engine it guards and the time limit for each call.
    m_watchdog = std::make_unique<ScriptWatchdog>(m_engine, limit);
    m_engine.globalObject().setProperty(QStringLiteral("report"), m_engine.newQObject(m_api.get()));
    // Keeps the JavaScript garbage collector from deleting the API object, which m_api owns.
    QJSEngine::setObjectOwnership(m_api.get(), QJSEngine::CppOwnership);

    auto compile = [this](qint64 key, const QString& body, const QString& parameter) {
        // The body starts on the first line, so the engine's line numbers are the script's own.
        const QJSValue function = m_engine.evaluate(
            QStringLiteral("(function (%1) { %2\n})").arg(parameter, body), QStringLiteral("report script"), 1);
        // fail throws, so a script that does not compile is never stored.
        if (function.isError())
            fail(describe(key), function);
        m_functions.insert(key, function);
    };
    for (int b = 0; b < report.bands.size(); ++b) {
        const ReportBand& band = report.bands[b];
        if (!band.script.trimmed().isEmpty())
            compile(key(b, -1), band.script, QStringLiteral("band"));
        for (int e = 0; e < band.elements.size(); ++e) {
            if (!band.elements[e].script.trimmed().isEmpty())
                compile(key(b, e), band.elements[e].script, QStringLiteral("element"));
        }
    }
    if (!report.script.trimmed().isEmpty()) {
        // The report's own script runs under the same time limit as each call.
        m_watchdog->callStarted();
        const QJSValue result = m_engine.evaluate(report.script, QStringLiteral("report script"), 1);
        const bool tooLong = m_watchdog->callEnded();
        if (result.isError()) {
            // A stopped script also returns an error. tooLong picks the time-limit message instead
            // of the engine's, and timedOut throws, so fail is not reached.
            if (tooLong)
                timedOut(QStringLiteral("the report's own script"));
            fail(QStringLiteral("the report's own script"), result);
        }
    }
}

ReportScriptHost::~ReportScriptHost()
{
    m_watchdog.reset();
}

QString ReportScriptHost::describe(qint64 key) const
{
    // Band in the upper 32 bits; element as the signed lower 32 bits, so 0xffffffff reads as -1
    // and marks a band script.
    const int band = int(key >> 32);
    const int element = int(qint32(quint32(key & 0xffffffff)));
    if (element < 0)
        return QStringLiteral("the script of %1").arg(m_report.bandDescription(band));
    return QStringLiteral("the script of %1").arg(elementDescription(m_report, band, element));
}

void ReportScriptHost::fail(const QString& where, const QJSValue& error) const
{
    // A missing lineNumber reads as 0. The first letter is raised, so "the script of..." becomes
    // "The script of...".
    const int line = error.property(QStringLiteral("lineNumber")).toInt();
    QString text = where;
    text[0] = text[0].toUpper();
    throw ReportError(QStringLiteral("%1, line %2: %3").arg(text).arg(line).arg(error.toString()),
                      ReportError::Reason::Script);
}

void ReportScriptHost::timedOut(const QString& where) const
{
    QString text = where;
    text[0] = text[0].toUpper();
    throw ReportError(QStringLiteral("%1 ran longer than %2 seconds and was stopped.")
                          .arg(text)
                          .arg(m_watchdog->limit().count() / 1000.0),
                      ReportError::Reason::Script);
}

QJSValue ReportScriptHost::call(qint64 key, const QJSValue& argument)
{
    m_watchdog->callStarted();
    const QJSValue result = m_functions.value(key).call({argument});
    const bool tooLong = m_watchdog->callEnded();
    if (result.isError()) {
        if (tooLong)
            timedOut(describe(key));
        fail(describe(key), result);
    }
    return result;
}

bool ReportScriptHost::beforePrintBand(int band)
{
    if (!hasBandScript(band))
        return true;
    const ReportBand& b = m_report.bands[band];
    QJSValue object = m_engine.newObject();
    // Visible starts true; the script hides the band by setting it false.
    object.setProperty(QStringLiteral("visible"), true);
    object.setProperty(QStringLiteral("name"), b.name);
    object.setProperty(QStringLiteral("kind"), bandKindName(b.kind));
    call(key(band, -1), object);
    return object.property(QStringLiteral("visible")).toBool();
}

void ReportScriptHost::beforePrintElement(int band, int element, ElementState& state)
{
    if (!hasElementScript(band, element))
        return;
    const ReportElement& e = m_report.bands[band].elements[element];
    QJSValue object = m_engine.newObject();
    // The object starts from the element's current state, so a script that changes nothing keeps
    // it.
    object.setProperty(QStringLiteral("visible"), state.visible);
    object.setProperty(QStringLiteral("name"), e.name);
    object.setProperty(QStringLiteral("kind"), elementKindName(e.kind));
    object.setProperty(QStringLiteral("text"), state.text);
    QJSValue font = m_engine.newObject();
    font.setProperty(QStringLiteral("family"), state.look.fontFamily);
    font.setProperty(QStringLiteral("size"), state.look.fontSize);
    font.setProperty(QStringLiteral("bold"), state.look.bold);
    font.setProperty(QStringLiteral("italic"), state.look.italic);
    object.setProperty(QStringLiteral("font"), font);
    object.setProperty(QStringLiteral("color"), state.look.color.isValid() ? state.look.color.name() : QString());
    object.setProperty(QStringLiteral("backgroundColor"),
                       state.look.backgroundColor.isValid() ? state.look.backgroundColor.name() : QString());
    call(key(band, element), object);

    const QString where = elementDescription(m_report, band, element);
    state.visible = object.property(QStringLiteral("visible")).toBool();
    const QJSValue text = object.property(QStringLiteral("text"));
    // A text set to null or undefined becomes empty.
    state.text = text.isUndefined() || text.isNull() ? QString() : text.toString();
    const QJSValue newFont = object.property(QStringLiteral("font"));
    // The font is read back only while it is still an object, and then every font field is taken
    // from it.
    if (newFont.isObject()) {
        state.look.fontFamily = newFont.property(QStringLiteral("family")).toString();
        const double size = newFont.property(QStringLiteral("size")).toNumber();
        // A size that is not a number becomes NaN and fails this test too; for example, "big"
        // throws.
        if (!(size >= 1 && size <= 500))
            throw ReportError(QStringLiteral("The script of %1 set the font size to %2; it must be from 1 to 500.")
                                  .arg(where, newFont.property(QStringLiteral("size")).toString()),
                              ReportError::Reason::Script);
        state.look.fontSize = size;
        state.look.bold = newFont.property(QStringLiteral("bold")).toBool();
        state.look.italic = newFont.property(QStringLiteral("italic")).toBool();
    }
    // An empty or null colour clears the colour.
    state.look.color = colourOf(object.property(QStringLiteral("color")), QStringLiteral("element.color"), where);
    state.look.backgroundColor = colourOf(object.property(QStringLiteral("backgroundColor")),
                                          QStringLiteral("element.backgroundColor"), where);
}

} // namespace morvale
