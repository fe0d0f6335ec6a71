#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

namespace morvale {

// Turns the stored forms of Access values into the values the converter writes. Pure functions, without the
// Access library, so that every rule can be tested on its own.
class AccessValues final
{
public:
    AccessValues() = delete;

    // A Date/Time value (days since 1899-12-30; the fraction, of the absolute value, is the time of day) as
    // the text the file back end keeps date-times in, "yyyy-MM-dd HH:mm:ss.zzz", to the nearest millisecond.
    // Written from the calendar directly, never through the local time zone, so that a time a clock change
    // skips is kept as stored. Empty when the value lies outside the years 1 to 9999 or is not a number.
    static std::optional<QString> dateTimeText(double days);
    // A Currency value, stored as a 64-bit count of ten-thousandths, as exact decimal text with four decimals
    // ("1234.5600", "-0.0100").
    static QString currencyText(qint64 tenThousandths);
    // A Single: the double nearest to the shortest decimal that reads back as the same Single (1.1f gives
    // 1.1, not 1.100000023841858), which is the number Access shows.
    static double singleValue(float value);
    // Text of a Jet 4 or later file: UTF-16LE, or Access's "Unicode compression" (marker FF FE, then runs of
    // one-byte characters and of UTF-16LE characters, each 00 byte switching between them). Surrogate pairs
    // are kept.
    static QString jet4Text(const char* data, qsizetype size);
    static QString jet4Text(const QByteArray& data) { return jet4Text(data.constData(), data.size()); }
};

} // namespace morvale
