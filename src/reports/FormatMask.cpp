/*
 * Turns report values into text by masks. A number prints through a digit pattern with literal
 * text before and after it, in the section that its sign or a zero selects. A date-time prints
 * through QLocale's format letters. apply picks the rule by the value's type, and tries a text as
 * a date-time only under a date mask, otherwise as a number. The scanners track an open quote, so
 * quoted text is never read as a separator, a placeholder or a date letter.
 */
#include "reports/FormatMask.h"

#include "reports/ReportValues.h"

#include <QLocale>
#include <QRegularExpression>
#include <QStringList>

#include <cmath>

namespace morvale {

namespace {

// The sections of a mask, split at ";" outside quotes.
QStringList sections(const QString& mask)
{
    QStringList parts;
    QString current;
    QChar quote;
    for (const QChar c : mask) {
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
        } else if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            quote = c;
        } else if (c == QLatin1Char(';')) {
            parts << current;
            current.clear();
            continue;
        }
        current += c;
    }
    // The last section is always added, even when empty: "0;" gives "0" and "", and number()
    // treats an empty section as absent.
    parts << current;
    return parts;
}

// Literal text of a mask part: quotes removed, their contents kept.
QString literal(const QString& part)
{
    QString out;
    QChar quote;
    // Inside a quote only the same kind of quote closes it, so a double-quoted "it's" keeps its
    // apostrophe; an unclosed quote runs to the end.
    for (const QChar c : part) {
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
            else
                out += c;
        } else if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            quote = c;
        } else {
            out += c;
        }
    }
    return out;
}

QString formatSection(double value, const QString& section)
{
    // The digits run from the first to the last "0" or "#" outside quotes; before and after is literal text.
    qsizetype first = -1, last = -1;
    QChar quote;
    for (qsizetype i = 0; i < section.size(); ++i) {
        const QChar c = section.at(i);
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
            continue;
        }
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            quote = c;
        } else if (c == QLatin1Char('0') || c == QLatin1Char('#')) {
            if (first < 0)
                first = i;
            last = i;
        }
    }
    // With no placeholder the section prints as its text alone, without the value or a sign, e.g.
    // a zero section 'nil'.
    if (first < 0)
        return literal(section);
    // A decimal point right after the last digit placeholder belongs to the pattern ("0." shows no decimals).
    const QString pattern = section.mid(first, last - first + 1);
    const QString prefix = literal(section.left(first));
    const QString suffix = literal(section.mid(last + 1));

    const qsizetype point = pattern.indexOf(QLatin1Char('.'));
    const QString integerPart = point < 0 ? pattern : pattern.left(point);
    const QString decimalPart = point < 0 ? QString() : pattern.mid(point + 1);
    const bool grouping = integerPart.contains(QLatin1Char(','));
    // minInteger counts the '0's before the point: "#,##0" gives 1; "#.##" gives 0, so 0.5 prints
    // as .5.
    const int minInteger = int(integerPart.count(QLatin1Char('0')));
    const int maxDecimals = int(decimalPart.count(QLatin1Char('0')) + decimalPart.count(QLatin1Char('#')));
    // minDecimals counts the '0's before the first '#': "0.0#" gives 1 of at most 2 decimals.
    int minDecimals = 0;
    for (const QChar c : decimalPart) {
        if (c == QLatin1Char('0'))
            ++minDecimals;
        else if (c == QLatin1Char('#'))
            break;
    }

    const bool negative = value < 0;
    // Rounded as the value is written (0.995 to 1.00), not as its nearest binary number falls (0.99499..).
    const double scale = std::pow(10.0, maxDecimals);
    // Printing the scaled value to 15 significant digits and reading it back drops the binary
    // error before std::round; the sign is left out here and added back at the end.
    const double scaled = QString::number(std::abs(value) * scale, 'g', 15).toDouble();
    QString digits = QString::number(std::round(scaled) / scale, 'f', maxDecimals);
    QString whole = digits.section(QLatin1Char('.'), 0, 0);
    QString fraction = digits.section(QLatin1Char('.'), 1);
    // Optional decimals are trimmed: with "0.0#", 2.5 prints 2.5 and 2 prints 2.0.
    while (fraction.size() > minDecimals && fraction.endsWith(QLatin1Char('0')))
        fraction.chop(1);
    if (whole == QLatin1String("0") && minInteger == 0)
        whole.clear();
    while (whole.size() < minInteger)
        whole.prepend(QLatin1Char('0'));
    const QLocale locale;
    if (grouping && whole.size() > 3) {
        QString grouped;
        const qsizetype n = whole.size();
        for (qsizetype i = 0; i < n; ++i) {
            // A separator goes before each digit that has a multiple of three digits after it:
            // 1234567 gives 1,234,567, with the default locale's separator.
            if (i > 0 && (n - i) % 3 == 0)
                grouped += locale.groupSeparator();
            grouped += whole.at(i);
        }
        whole = grouped;
    }
    QString number = whole;
    if (!fraction.isEmpty())
        number += locale.decimalPoint() + fraction;
    // When nothing is left, as with "#.##" and 0 (whole cleared, all decimals trimmed), the number
    // still prints 0.
    if (number.isEmpty())
        number = QStringLiteral("0");
    // A negative that rounds to zero loses its minus (-0.004 with "0.00" is 0.00); the minus goes
    // before the prefix, so "$0.00" shows -5 as -$5.00.
    const bool allZero = !number.contains(QRegularExpression(QStringLiteral("[1-9]")));
    return (negative && !allZero ? QString(locale.negativeSign()) : QString()) + prefix + number + suffix;
}

} // namespace

QString FormatMask::number(double value, const QString& mask)
{
    if (!std::isfinite(value))
        return {};
    if (mask.isEmpty())
        return ReportValues::text(ReportValues::fromNumber(value));
    const QStringList parts = sections(mask);
    if (value < 0 && parts.size() >= 2 && !parts.at(1).isEmpty()) {
        // The negative section shows the value without its sign.
        return formatSection(-value, parts.at(1));
    }
    // Only an exact zero takes the zero section; 0.001 with "0;0;'nil'" goes to the first section
    // and prints 0.
    if (value == 0 && parts.size() >= 3 && !parts.at(2).isEmpty())
        return formatSection(0, parts.at(2));
    return formatSection(value, parts.at(0));
}

QString FormatMask::date(const QDateTime& value, const QString& mask)
{
    if (!value.isValid())
        return {};
    if (mask.isEmpty())
        return ReportValues::text(value);
    return QLocale().toString(value, mask);
}

bool FormatMask::isDateMask(const QString& mask)
{
    QChar quote;
    for (const QChar c : mask) {
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
            continue;
        }
        if (c == QLatin1Char('\''))
            quote = c;
        else if (QStringLiteral("dMyhHmszAap").contains(c))
            return true;
    }
    return false;
}

QString FormatMask::apply(const QVariant& value, const QString& mask)
{
    if (mask.isEmpty() || ReportValues::isEmpty(value))
        return ReportValues::text(value);
    if (ReportValues::isNumber(value))
        return number(value.toDouble(), mask);
    if (ReportValues::isDateTime(value))
        return date(*ReportValues::dateTime(value), mask);
    // A text is tried as a date-time only under a date mask, then as a number; a text that is
    // neither prints as it is.
    if (value.typeId() == QMetaType::QString) {
        const auto dt = ReportValues::dateTime(value);
        if (dt && isDateMask(mask))
            return date(*dt, mask);
        if (const auto n = ReportValues::number(value))
            return number(*n, mask);
    }
    return ReportValues::text(value);
}

} // namespace morvale
