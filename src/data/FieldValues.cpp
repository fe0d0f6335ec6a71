/*
 * Converts, compares and prepares field values between what the drivers hand back and what the
 * program reads, with no database needed. The to* functions try a conversion and report failure,
 * the as* readers turn that failure into DataError, and fromStored and toStored sit on either side
 * of storage. A date-time always travels as text in kDateTimeFormat on the file back end, so
 * parseDateTime, dateTimeText and matches all agree on that one form.
 */
#include "data/FieldValues.h"

#include "data/DataError.h"

#include <cmath>
#include <limits>

namespace morvale::FieldValues {

namespace {

// The form date-times are written in on the file back end, and read back by every parse below.
const QString kDateTimeFormat = QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz");

} // namespace

bool toWhole(const QVariant& value, qlonglong& result)
{
    bool ok = false;
    switch (value.typeId()) {
    case QMetaType::QString: {
        // Text must be a whole number after trimming: " 7 " gives 7, but "7.0" fails here.
        const QString text = value.toString().trimmed();
        result = text.toLongLong(&ok);
        return ok;
    }
    case QMetaType::Double:
    case QMetaType::Float: {
        const double d = value.toDouble();
        // A real counts only when finite and whole: 3.0 gives 3, while 3.5, NaN and infinity give
        // false.
        if (!std::isfinite(d) || std::floor(d) != d)
            return false;
        result = static_cast<qlonglong>(d);
        return true;
    }
    // Date and time values are refused outright rather than left to the generic conversion below.
    case QMetaType::QDateTime:
    case QMetaType::QDate:
    case QMetaType::QTime:
        return false;
    default:
        result = value.toLongLong(&ok);
        return ok;
    }
}

bool toReal(const QVariant& value, double& result)
{
    bool ok = false;
    // As for whole numbers, text is trimmed and dates are refused.
    if (value.typeId() == QMetaType::QString)
        result = value.toString().trimmed().toDouble(&ok);
    else if (value.typeId() == QMetaType::QDateTime || value.typeId() == QMetaType::QDate)
        return false;
    else
        result = value.toDouble(&ok);
    return ok;
}

QDateTime parseDateTime(const QString& text)
{
    const QString trimmed = text.trimmed();
    // The millisecond form is tried first, then the same form without milliseconds, then without
    // seconds, so text the program writes itself parses on the first try.
    for (const QString& format : {kDateTimeFormat, QStringLiteral("yyyy-MM-dd HH:mm:ss"),
                                  QStringLiteral("yyyy-MM-dd HH:mm")}) {
        const QDateTime value = QDateTime::fromString(trimmed, format);
        if (value.isValid())
            return value;
    }
    // An ISO text may carry its own offset; converting to local time puts it on the same clock as
    // the formats above.
    QDateTime value = QDateTime::fromString(trimmed, Qt::ISODateWithMs);
    if (value.isValid())
        return value.toLocalTime();
    const QDate date = QDate::fromString(trimmed, Qt::ISODate);
    // A date alone stands for the start of that day in local time.
    if (date.isValid())
        return date.startOfDay();
    return {};
}

bool toDateTime(const QVariant& value, QDateTime& result)
{
    switch (value.typeId()) {
    case QMetaType::QDateTime:
        result = value.toDateTime();
        return result.isValid();
    case QMetaType::QDate:
        result = value.toDate().startOfDay();
        return result.isValid();
    case QMetaType::QString:
        result = parseDateTime(value.toString());
        return result.isValid();
    // Numbers and other types are never read as date-times.
    default:
        return false;
    }
}

QString dateTimeText(const QDateTime& value)
{
    // Converted to local time first, so the same moment always gives the same text whatever zone
    // it came in.
    return value.toLocalTime().toString(kDateTimeFormat);
}
int asInteger(const QVariant& value)
{
    // Null reads as 0; a value that is not whole, or lies outside int (3000000000, say), throws.
    if (value.isNull())
        return 0;
    qlonglong whole = 0;
    if (!toWhole(value, whole))
        throw DataError(QStringLiteral("'%1' is not a valid integer value").arg(value.toString()));
    if (whole < std::numeric_limits<int>::min() || whole > std::numeric_limits<int>::max())
        throw DataError(QStringLiteral("'%1' is not a valid integer value").arg(whole));
    return int(whole);
}

QString asString(const QVariant& value)
{
    if (value.isNull())
        return {};
    // A date-time becomes the file back end's text, not the QVariant default text.
    if (value.typeId() == QMetaType::QDateTime)
        return dateTimeText(value.toDateTime());
    return value.toString();
}

QDateTime asDateTime(const QVariant& value)
{
    if (value.isNull())
        return {};
    QDateTime result;
    if (!toDateTime(value, result))
        throw DataError(QStringLiteral("'%1' is not a valid date and time").arg(value.toString()));
    return result;
}

QVariant fromStored(FieldKind kind, const QVariant& raw)
{
    if (raw.isNull())
        return raw;
    // Only text in a date-time field is converted; text that does not parse comes back unchanged
    // instead of as an invalid date-time.
    if (kind == FieldKind::DateTime && raw.typeId() == QMetaType::QString) {
        const QDateTime value = parseDateTime(raw.toString());
        return value.isValid() ? QVariant(value) : raw;
    }
    return raw;
}

QVariant toStored(FieldKind kind, Backend backend, const QVariant& value)
{
    if (value.isNull())
        return {};
    // A blank text set into a number or date field clears it.
    const bool numberOrDate = kind == FieldKind::Integer || kind == FieldKind::Real || kind == FieldKind::DateTime;
    // Checked before the kind switch so that "" or "  " in a number field clears it instead of
    // throwing.
    if (numberOrDate && value.typeId() == QMetaType::QString && value.toString().trimmed().isEmpty())
        return {};
    switch (kind) {
    case FieldKind::Integer: {
        qlonglong whole = 0;
        if (!toWhole(value, whole))
            throw DataError(QStringLiteral("'%1' is not a valid integer value").arg(value.toString()));
        // Returned as qlonglong even where asInteger would reject it for being outside int.
        return whole;
    }
    case FieldKind::Real: {
        double real = 0;
        if (!toReal(value, real))
            throw DataError(QStringLiteral("'%1' is not a valid floating point value").arg(value.toString()));
        return real;
    }
    case FieldKind::DateTime: {
        QDateTime moment;
        if (!toDateTime(value, moment))
            throw DataError(QStringLiteral("'%1' is not a valid date and time").arg(value.toString()));
        // Kept as local time; the file back end gets the text form, the server back ends get the
        // QDateTime itself.
        moment = moment.toLocalTime();
        // Written as local time to the millisecond; SQLite keeps it as text.
        if (backend == Backend::File)
            return dateTimeText(moment);
        return moment;
    }
    case FieldKind::Text:
        // A date-time set into a text field is written in the same text form the file back end
        // uses for date-times.
        if (value.typeId() == QMetaType::QDateTime)
            return dateTimeText(value.toDateTime());
        return value.toString();
    case FieldKind::Other:
        break;
    }
    return value;
}

bool matches(const QVariant& raw, FieldKind kind, const QVariant& value, bool caseInsensitive, bool partial)
{
    const QVariant stored = fromStored(kind, raw);
    // Null matches only null, in every mode.
    if (value.isNull() || stored.isNull())
        return value.isNull() && stored.isNull();
    if (caseInsensitive || partial) {
        // Date-times turn into their stored text, so a partial value matches by a prefix of that
        // text; with caseInsensitive, "ab" matches stored "ABC".
        const QString have = kind == FieldKind::DateTime && stored.typeId() == QMetaType::QDateTime
                                 ? dateTimeText(stored.toDateTime())
                                 : stored.toString();
        const QString want = value.toString();
        const Qt::CaseSensitivity cs = caseInsensitive ? Qt::CaseInsensitive : Qt::CaseSensitive;
        return partial ? have.startsWith(want, cs) : have.compare(want, cs) == 0;
    }
    switch (kind) {
    case FieldKind::Integer: {
        qlonglong a = 0;
        qlonglong b = 0;
        // Whole comparison comes first; the real fallback lets stored text "3.0" match 3, since
        // toWhole rejects that text and toReal reads both as 3.0.
        if (toWhole(stored, a) && toWhole(value, b))
            return a == b;
        double x = 0;
        double y = 0;
        return toReal(stored, x) && toReal(value, y) && x == y;
    }
    case FieldKind::Real: {
        double x = 0;
        double y = 0;
        return toReal(stored, x) && toReal(value, y) && x == y;
    }
    case FieldKind::DateTime: {
        QDateTime a;
        QDateTime b;
        return toDateTime(stored, a) && toDateTime(value, b) && a == b;
    }
    case FieldKind::Text:
        return stored.toString() == value.toString();
    case FieldKind::Other:
        break;
    }
    // For other kinds, equal variants or equal texts both count as a match.
    return stored == value || stored.toString() == value.toString();
}

} // namespace morvale::FieldValues
