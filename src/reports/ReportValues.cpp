/*
 * Converts, reads and orders report values held in QVariant. The classifiers (isEmpty, isNumber,
 * isDateTime) look at a value's type; number() and dateTime() also read texts and return nothing,
 * not a default, when a value cannot be read. compare() builds on all of them: it tries a numeric
 * order first, then a date-time order, and finally a text order over what text() prints.
 * toNumber() and fromNumber() convert between arithmetic doubles and values, and truth() decides
 * print conditions.
 */
#include "reports/ReportValues.h"

#include "data/ValueTypes.h"

#include <QLocale>

#include <cmath>

namespace morvale {

bool ReportValues::isEmpty(const QVariant& value)
{
    if (!value.isValid() || value.isNull())
        return true;
    // A string counts as empty only when it has no characters; a text holding a single blank is
    // not empty.
    return value.typeId() == QMetaType::QString && value.toString().isEmpty();
}

bool ReportValues::isNumber(const QVariant& value)
{
    // Only the variant's type is checked, not its content, so the text "12" is no number here;
    // number() is what reads such texts.
    return !value.isNull() && (isWholeNumberType(value.metaType()) || isRealNumberType(value.metaType()));
}

bool ReportValues::isDateTime(const QVariant& value)
{
    return !value.isNull()
           && (value.typeId() == QMetaType::QDateTime || value.typeId() == QMetaType::QDate);
}

std::optional<double> ReportValues::number(const QVariant& value)
{
    if (isNumber(value))
        return value.toDouble();
    if (value.typeId() == QMetaType::QString) {
        bool ok = false;
        const double d = value.toString().trimmed().toDouble(&ok);
        // A non-finite result is refused, so no text ever yields infinity or NaN.
        if (ok && std::isfinite(d))
            return d;
    }
    return std::nullopt;
}

double ReportValues::toNumber(const QVariant& value)
{
    return number(value).value_or(0.0);
}

std::optional<QDateTime> ReportValues::dateTime(const QVariant& value)
{
    if (value.isNull())
        return std::nullopt;
    if (value.typeId() == QMetaType::QDateTime) {
        const QDateTime dt = value.toDateTime();
        return dt.isValid() ? std::optional<QDateTime>(dt) : std::nullopt;
    }
    if (value.typeId() == QMetaType::QDate) {
        const QDate d = value.toDate();
        return d.isValid() ? std::optional<QDateTime>(d.startOfDay()) : std::nullopt;
    }
    if (value.typeId() == QMetaType::QString) {
        QString text = value.toString().trimmed();
        // A quick shape test comes before any parsing: fewer than 10 characters, or no '-' at
        // index 4, cannot be "yyyy-MM-dd...". For example, "3/1/2024" is rejected here.
        if (text.size() < 10 || text.at(4) != QLatin1Char('-'))
            return std::nullopt;
        // Turning 'T' into a blank lets "2024-03-01T08:30" match the same formats. The formats are
        // tried longest first, so "2024-03-01 08:30" fails the first two and matches the third.
        text.replace(QLatin1Char('T'), QLatin1Char(' '));
        for (const char* format : {"yyyy-MM-dd HH:mm:ss.zzz", "yyyy-MM-dd HH:mm:ss", "yyyy-MM-dd HH:mm", "yyyy-MM-dd"}) {
            const QDateTime dt = QDateTime::fromString(text, QLatin1String(format));
            if (dt.isValid())
                return dt;
        }
    }
    return std::nullopt;
}

QString ReportValues::text(const QVariant& value)
{
    if (!value.isValid() || value.isNull())
        return {};
    switch (value.typeId()) {
    case QMetaType::QDateTime: {
        const QDateTime dt = value.toDateTime();
        // A date-time at exactly midnight prints as its date alone, so a plain date stored as a
        // date-time shows no "00:00".
        return dt.time() == QTime(0, 0) ? QLocale().toString(dt.date(), QLocale::ShortFormat)
                                        : QLocale().toString(dt, QLocale::ShortFormat);
    }
    case QMetaType::QDate:
        return QLocale().toString(value.toDate(), QLocale::ShortFormat);
    case QMetaType::Bool:
        return value.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    case QMetaType::Double:
    case QMetaType::Float: {
        const double d = value.toDouble();
        if (!std::isfinite(d))
            return {};
        // Whole values below 1e15 print without decimals, so 42.0 gives "42". Others use up to 15
        // significant digits, so 2.5 gives "2.5".
        if (d == std::trunc(d) && std::abs(d) < 1e15)
            return QString::number(qint64(d));
        return QString::number(d, 'g', 15);
    }
    default:
        return value.toString();
    }
}

bool ReportValues::truth(const QVariant& value)
{
    if (isEmpty(value))
        return false;
    if (value.typeId() == QMetaType::Bool)
        return value.toBool();
    if (isNumber(value))
        return value.toDouble() != 0.0;
    // Any other non-empty value is true, including the texts "0" and "false", since they are no
    // number type.
    return true;
}

int ReportValues::compare(const QVariant& a, const QVariant& b)
{
    const bool emptyA = isEmpty(a);
    const bool emptyB = isEmpty(b);
    // An empty value sorts before every non-empty one, and two empty values are equal.
    if (emptyA || emptyB)
        return emptyA == emptyB ? 0 : (emptyA ? -1 : 1);
    // A bool takes part as 0 or 1, so true against 1 compares 1 with 1 and gives 0. When one side
    // cannot be read as a number (1 against "abc"), the code falls through to the date-time and
    // text orders.
    if (isNumber(a) || isNumber(b) || a.typeId() == QMetaType::Bool || b.typeId() == QMetaType::Bool) {
        const auto x = a.typeId() == QMetaType::Bool ? std::optional<double>(a.toBool()) : number(a);
        const auto y = b.typeId() == QMetaType::Bool ? std::optional<double>(b.toBool()) : number(b);
        if (x && y)
            return *x < *y ? -1 : (*x > *y ? 1 : 0);
    }
    if (isDateTime(a) || isDateTime(b)) {
        const auto x = dateTime(a);
        const auto y = dateTime(b);
        if (x && y)
            return *x < *y ? -1 : (*x > *y ? 1 : 0);
    }
    // The last resort compares printed texts with case counting, so 10 against "abc" compares "10"
    // with "abc". The result is reduced to -1, 0 or 1.
    const int c = QString::compare(text(a), text(b), Qt::CaseSensitive);
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

QVariant ReportValues::fromNumber(double value)
{
    // Infinity and NaN become a null value.
    if (!std::isfinite(value))
        return {};
    // A whole double below 9e15 becomes a qint64, so 3.0 comes back as the whole number 3. That
    // bound lies below 2^53, where doubles still hold every whole number exactly.
    if (value == std::trunc(value) && std::abs(value) < 9e15)
        return QVariant(qint64(value));
    return QVariant(value);
}

} // namespace morvale
