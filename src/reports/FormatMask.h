#pragma once

#include <QDateTime>
#include <QString>
#include <QVariant>

namespace morvale {

// Format masks of report values.
//
// Number masks: "0" a digit that is always shown, "#" a digit shown when needed, "." the decimal point, ","
// anywhere before it: digits in groups of three. Other characters before or after the digits, and any text in
// quotes, print as they stand ("$#,##0.00", "0.0 mm", "#,##0' gages'"). Up to three sections separated by ";"
// format positive values, negative values (without their minus sign, so "(#,##0)" shows -5 as "(5)") and
// zero. The decimal point and the group separator are those of the locale.
//
// Date masks: the letters of Qt's date and time formats: d dd ddd dddd (day), M MM MMM MMMM (month), yy yyyy
// (year), h hh H HH (hour; h with AP for 12 hours), m mm (minute), s ss (second), zzz (milliseconds), AP ap;
// text in single quotes prints as it stands ("dd.MM.yyyy", "d MMM yyyy 'at' HH:mm").
class FormatMask final
{
public:
    FormatMask() = delete;

    static QString number(double value, const QString& mask);
    static QString date(const QDateTime& value, const QString& mask);
    // A value with a mask: numbers by the number rules, date-times by the date rules, a text that reads as a
    // date-time or a number as one; other texts, and any value with an empty mask, as they print without one.
    static QString apply(const QVariant& value, const QString& mask);
    // Whether a mask is one of dates (it holds a date or time letter outside quotes).
    static bool isDateMask(const QString& mask);
};

} // namespace morvale
