/*
 * Implements the built-in functions of report expressions and the one table that describes them.
 * Each entry gives a name, the allowed argument counts and a kind, and for the Plain and Context
 * kinds the function that computes it. The parser looks names up here, checks argument counts
 * against the entry and keeps a pointer to the entry in its node. Plain functions receive their
 * arguments already evaluated and read them through the helpers below, so a missing or unsuitable
 * argument becomes an empty value or 0, never an error.
 */
#include "reports/ExpressionFunctions.h"

#include "data/KitStatusText.h"
#include "reports/ExpressionContext.h"
#include "reports/FormatMask.h"
#include "reports/ReportValues.h"

#include <QLocale>

#include <cmath>

namespace morvale {

namespace {

using V = QVariant;
using Args = QVariantList;

// QList::value gives a null QVariant when i is past the end, so an optional argument that was left
// out reads like an empty one.
QString text(const Args& a, int i)
{
    return ReportValues::text(a.value(i));
}

double num(const Args& a, int i)
{
    return ReportValues::toNumber(a.value(i));
}

int whole(const Args& a, int i)
{
    const double d = num(a, i);
    return d > 1e9 ? 1000000000 : (d < -1e9 ? -1000000000 : int(std::trunc(d)));
}

V fUpper(const Args& a) { return text(a, 0).toUpper(); }
V fLower(const Args& a) { return text(a, 0).toLower(); }
V fTrim(const Args& a) { return text(a, 0).trimmed(); }
V fLen(const Args& a) { return qint64(text(a, 0).size()); }
// A negative count becomes 0 and gives an empty text; a count past the end gives the whole text.
V fLeft(const Args& a) { return text(a, 0).left(std::max(0, whole(a, 1))); }
V fRight(const Args& a) { return text(a, 0).right(std::max(0, whole(a, 1))); }
V fCopy(const Args& a)
{
    // Counted from 1, as a user counts letters; without a count, to the end.
    const QString s = text(a, 0);
    // A start below 1 is read as 1. COPY('abcdef', 2, 3) takes mid(1, 3), which is "bcd".
    const int start = std::max(1, whole(a, 1));
    const int count = a.size() > 2 ? std::max(0, whole(a, 2)) : int(s.size());
    return s.mid(start - 1, count);
}
// indexOf counts from 0 and gives -1 when the part is missing, so adding 1 yields the place
// counted from 1, or 0: POS('c', 'abc') is 3.
V fPos(const Args& a) { return qint64(text(a, 1).indexOf(text(a, 0)) + 1); }
V fReplace(const Args& a)
{
    const QString from = text(a, 1);
    // When old is empty, the text is returned as it is instead of being handed to
    // QString::replace.
    return from.isEmpty() ? V(text(a, 0)) : V(text(a, 0).replace(from, text(a, 2)));
}
V fStr(const Args& a) { return text(a, 0); }
V fNum(const Args& a) { return ReportValues::fromNumber(num(a, 0)); }
// Cuts toward zero, so INT(-2.7) is -2, not -3.
V fInt(const Args& a) { return ReportValues::fromNumber(std::trunc(num(a, 0))); }
V fFrac(const Args& a)
{
    // Keeps the sign, so FRAC(-2.7) is about -0.7; it is returned as a plain double, not through
    // fromNumber.
    const double d = num(a, 0);
    return d - std::trunc(d);
}
V fRound(const Args& a)
{
    // Decimals default to 0 and are held to -15..15. ROUND(1.25, 1): 1.25 × 10 is 12.5, which
    // rounds to 13 and divides back to 1.3. ROUND(1234, -2): 12.34 rounds to 12, which gives 1200.
    const int digits = std::clamp(a.size() > 1 ? whole(a, 1) : 0, -15, 15);
    const double scale = std::pow(10.0, digits);
    // Halves round away from zero, as on paper.
    return ReportValues::fromNumber(std::round(num(a, 0) * scale) / scale);
}
V fAbs(const Args& a) { return ReportValues::fromNumber(std::abs(num(a, 0))); }
V fYear(const Args& a)
{
    // A value that ReportValues::dateTime cannot read gives an empty result, here and in MONTH and
    // DAY.
    const auto dt = ReportValues::dateTime(a.value(0));
    return dt ? V(qint64(dt->date().year())) : V();
}
V fMonth(const Args& a)
{
    const auto dt = ReportValues::dateTime(a.value(0));
    return dt ? V(qint64(dt->date().month())) : V();
}
V fDay(const Args& a)
{
    const auto dt = ReportValues::dateTime(a.value(0));
    return dt ? V(qint64(dt->date().day())) : V();
}
V fAddDays(const Args& a)
{
    const auto dt = ReportValues::dateTime(a.value(0));
    // The day count is cut toward zero, so ADDDAYS(d, 1.9) adds one day.
    return dt ? V(dt->addDays(qint64(std::trunc(num(a, 1))))) : V();
}
V fDaysBetween(const Args& a)
{
    const auto from = ReportValues::dateTime(a.value(0));
    const auto to = ReportValues::dateTime(a.value(1));
    // Only the dates are compared and the time of day is dropped; the result is negative when to
    // lies before from.
    return from && to ? V(qint64(from->date().daysTo(to->date()))) : V();
}
V fFormatNumber(const Args& a)
{
    // An empty value prints as an empty text. A value that is not a number prints as its own text
    // and the mask goes unused.
    if (ReportValues::isEmpty(a.value(0)))
        return QString();
    const auto n = ReportValues::number(a.value(0));
    return n ? FormatMask::number(*n, text(a, 1)) : V(text(a, 0));
}
V fFormatDate(const Args& a)
{
    const auto dt = ReportValues::dateTime(a.value(0));
    // A value that is not a date prints as its text, unformatted.
    return dt ? FormatMask::date(*dt, text(a, 1)) : V(text(a, 0));
}
V fIsEmpty(const Args& a) { return ReportValues::isEmpty(a.value(0)); }
V fStatusText(const Args& a)
{
    if (ReportValues::isEmpty(a.value(0)))
        return QString();
    const auto code = ReportValues::number(a.value(0));
    // A code that is not a whole number, such as 3.5, prints as its text with no lookup.
    if (!code || *code != std::trunc(*code))
        return text(a, 0);
    // With no second argument, kit lines are used; a column name that columnFromName does not
    // recognise also falls back to kit lines through value_or below.
    const auto column = a.size() > 1 ? KitStatusText::columnFromName(text(a, 1))
                                     : std::optional<KitStatusText::Column>(KitStatusText::Column::KitLine);
    const QString description =
        KitStatusText::description(int(*code), column.value_or(KitStatusText::Column::KitLine));
    // A code the column has no text for prints as its number, so nothing is lost from the sheet.
    return description.isEmpty() ? text(a, 0) : description;
}

// Takes the context's moment back to midnight of its day, so DATE is a date-time whose time is
// 00:00.
V cDate(ExpressionContext& c) { return V(c.now().date().startOfDay()); }
// Gives text in the default locale's short time format, not a time value.
V cTime(ExpressionContext& c) { return QLocale().toString(c.now().time(), QLocale::ShortFormat); }
V cNow(ExpressionContext& c) { return V(c.now()); }
V cPage(ExpressionContext& c) { return qint64(c.pageNumber()); }
V cLine(ExpressionContext& c) { return qint64(c.lineNumber()); }

using K = FunctionInfo::Kind;

// Plain entries carry only the plain pointer and Context entries only the context pointer.
// Condition and Aggregate entries carry neither, so an evaluator has to branch on the kind before
// calling through a pointer. The parser enforces the argument counts. It also reads a name whose
// minimum is 0, written without parentheses, as a call, so COUNT, DATE or PAGENUMBER on its own is
// a call.
const QList<FunctionInfo> kFunctions = {
    {"UPPER", 1, 1, K::Plain, fUpper, nullptr, "UPPER(text)", "the text in capitals"},
    {"LOWER", 1, 1, K::Plain, fLower, nullptr, "LOWER(text)", "the text in small letters"},
    {"TRIM", 1, 1, K::Plain, fTrim, nullptr, "TRIM(text)", "the text without blanks at either end"},
    {"LEN", 1, 1, K::Plain, fLen, nullptr, "LEN(text)", "the number of characters"},
    {"LEFT", 2, 2, K::Plain, fLeft, nullptr, "LEFT(text, count)", "the first characters"},
    {"RIGHT", 2, 2, K::Plain, fRight, nullptr, "RIGHT(text, count)", "the last characters"},
    {"COPY", 2, 3, K::Plain, fCopy, nullptr, "COPY(text, start [, count])",
     "characters from start (the first is 1)"},
    {"POS", 2, 2, K::Plain, fPos, nullptr, "POS(part, text)", "where part starts in text (1 is the first), 0 if not"},
    {"REPLACE", 3, 3, K::Plain, fReplace, nullptr, "REPLACE(text, old, new)", "every old replaced by new"},
    {"STR", 1, 1, K::Plain, fStr, nullptr, "STR(value)", "the value as text"},
    {"NUM", 1, 1, K::Plain, fNum, nullptr, "NUM(value)", "the value as a number (0 when it is none)"},
    {"INT", 1, 1, K::Plain, fInt, nullptr, "INT(number)", "the whole part"},
    {"FRAC", 1, 1, K::Plain, fFrac, nullptr, "FRAC(number)", "the part after the decimal point"},
    {"ROUND", 1, 2, K::Plain, fRound, nullptr, "ROUND(number [, decimals])", "rounded, halves away from zero"},
    {"ABS", 1, 1, K::Plain, fAbs, nullptr, "ABS(number)", "without its sign"},
    {"DATE", 0, 0, K::Context, nullptr, cDate, "DATE", "today's date"},
    {"TIME", 0, 0, K::Context, nullptr, cTime, "TIME", "the time the report runs"},
    {"NOW", 0, 0, K::Context, nullptr, cNow, "NOW", "the date and time the report runs"},
    {"YEAR", 1, 1, K::Plain, fYear, nullptr, "YEAR(date)", "the year of a date"},
    {"MONTH", 1, 1, K::Plain, fMonth, nullptr, "MONTH(date)", "the month of a date (1 to 12)"},
    {"DAY", 1, 1, K::Plain, fDay, nullptr, "DAY(date)", "the day of the month"},
    {"ADDDAYS", 2, 2, K::Plain, fAddDays, nullptr, "ADDDAYS(date, days)", "a date some days later (or earlier)"},
    {"DAYSBETWEEN", 2, 2, K::Plain, fDaysBetween, nullptr, "DAYSBETWEEN(from, to)",
     "the days from one date to another"},
    {"FORMATNUMBER", 2, 2, K::Plain, fFormatNumber, nullptr, "FORMATNUMBER(number, mask)",
     "a number by a mask such as '#,##0.00'"},
    {"FORMATDATE", 2, 2, K::Plain, fFormatDate, nullptr, "FORMATDATE(date, mask)",
     "a date by a mask such as 'dd.MM.yyyy HH:mm'"},
    {"IF", 3, 3, K::Condition, nullptr, nullptr, "IF(condition, then, else)", "one of two values"},
    {"ISEMPTY", 1, 1, K::Plain, fIsEmpty, nullptr, "ISEMPTY(value)", "whether the value is empty"},
    {"STATUSTEXT", 1, 2, K::Plain, fStatusText, nullptr, "STATUSTEXT(code [, 'program'|'kit'|'library'])",
     "the description of a kit status code (kit lines unless told)"},
    {"PAGENUMBER", 0, 0, K::Context, nullptr, cPage, "PAGENUMBER", "the number of the page"},
    {"LINENUMBER", 0, 0, K::Context, nullptr, cLine, "LINENUMBER",
     "the number of the row in its band (1 is the first)"},
    {"COUNT", 0, 1, K::Aggregate, nullptr, nullptr, "COUNT [ (value) ]",
     "the rows of the group or report (with a value: those where it is not empty)"},
    {"SUM", 1, 1, K::Aggregate, nullptr, nullptr, "SUM(number)", "the total over the group or report"},
    {"MIN", 1, 1, K::Aggregate, nullptr, nullptr, "MIN(value)", "the smallest value in the group or report"},
    {"MAX", 1, 1, K::Aggregate, nullptr, nullptr, "MAX(value)", "the largest value in the group or report"},
    {"AVG", 1, 1, K::Aggregate, nullptr, nullptr, "AVG(number)", "the average over the group or report"},
};

} // namespace

const FunctionInfo* ExpressionFunctions::find(const QString& name)
{
    // A linear scan that ignores letter case and returns the first match, or nullptr. The pointer
    // points into this static table, so it stays valid for as long as the program runs.
    for (const FunctionInfo& f : kFunctions) {
        if (name.compare(QLatin1String(f.name), Qt::CaseInsensitive) == 0)
            return &f;
    }
    return nullptr;
}

const QList<FunctionInfo>& ExpressionFunctions::all()
{
    return kFunctions;
}

} // namespace morvale
