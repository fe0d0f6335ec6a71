#pragma once

#include <QDateTime>
#include <QString>
#include <QVariant>

#include <optional>

namespace morvale {

// How report expressions read the values of fields and literals. A value is null, a number (whole or real),
// a text, a date-time or true/false. A null value counts as empty text and as the number 0 in arithmetic.
class ReportValues final
{
public:
    ReportValues() = delete;

    static bool isEmpty(const QVariant& value);
    static bool isNumber(const QVariant& value); // a number type (not a text that looks like one)
    static bool isDateTime(const QVariant& value);
    // A number, from a number or a text holding one ("12", " -3.5 "); nothing otherwise.
    static std::optional<double> number(const QVariant& value);
    // A number for arithmetic: null, empty and anything that is no number count as 0.
    static double toNumber(const QVariant& value);
    // A date-time, from a date, a date-time or a text in the database's form ("2024-03-01",
    // "2024-03-01 08:30:00.250", with "T" or a blank between date and time).
    static std::optional<QDateTime> dateTime(const QVariant& value);
    // The text a value prints as when no mask is given: whole numbers without decimals, real numbers with up
    // to 15 significant digits, dates in the short date form of the locale (with the time when it is not
    // midnight), true/false as "True"/"False".
    static QString text(const QVariant& value);
    // Whether a print condition holds: true, a number other than 0, a text that is not empty.
    static bool truth(const QVariant& value);
    // Orders two values: as numbers when one is a number and the other reads as one, as date-times when one
    // is a date-time and the other reads as one, else as texts (letter case counts). Empty values are equal.
    static int compare(const QVariant& a, const QVariant& b);
    // A number as a value: whole numbers stay whole.
    static QVariant fromNumber(double value);
};

} // namespace morvale
