/*
 * Turns stored Access values into the forms the converter writes, using only the standard library
 * and Qt's calendar. Date-times are split into a day count and milliseconds, Currency is split by
 * integer division, a Single goes through its shortest decimal text, and Jet 4 text is decoded
 * byte by byte. The functions share no state.
 */
#include "convert/AccessValues.h"

#include <QDate>
#include <QTime>
#include <charconv>
#include <cmath>
#include <cstdlib>

namespace morvale {

namespace {

constexpr qint64 kMillisecondsPerDay = 86400000;

} // namespace

std::optional<QString> AccessValues::dateTimeText(double days)
{
    // Outside about +-3.6 million days lies no year from 1 to 9999; the bound also keeps the casts defined.
    if (!std::isfinite(days) || std::fabs(days) > 4.0e6)
        return std::nullopt;
    const double whole = std::trunc(days);
    qint64 day = static_cast<qint64>(whole);
    // The time comes from the fraction's magnitude: -1.25 gives day -1 and 0.25 * 86400000 =
    // 21600000 ms, so 1899-12-29 06:00:00.000.
    qint64 milliseconds = std::llround(std::fabs(days - whole) * double(kMillisecondsPerDay));
    // For example, 0.9999999999 days is 86399999.99 ms, which rounds to 86400000 and becomes 00:00
    // of day 1.
    if (milliseconds >= kMillisecondsPerDay) {
        // Rounded up to midnight: the next calendar day, whichever side of 1899-12-30 the value lies.
        milliseconds -= kMillisecondsPerDay;
        ++day;
    }
    const QDate date = QDate(1899, 12, 30).addDays(day);
    if (!date.isValid() || date.year() < 1 || date.year() > 9999)
        return std::nullopt;
    const QTime time = QTime::fromMSecsSinceStartOfDay(int(milliseconds));
    return date.toString(QStringLiteral("yyyy-MM-dd")) + QLatin1Char(' ') +
           time.toString(QStringLiteral("HH:mm:ss.zzz"));
}

QString AccessValues::currencyText(qint64 tenThousandths)
{
    const bool negative = tenThousandths < 0;
    // The magnitude as unsigned, also for the smallest value, whose negation does not fit a qint64.
    const quint64 magnitude = negative ? quint64(0) - quint64(tenThousandths) : quint64(tenThousandths);
    // Pads the fraction to four digits: -100 gives magnitude 100, whole part 0 and fraction
    // "0100", so "-0.0100".
    const QString fraction = QStringLiteral("%1").arg(magnitude % 10000, 4, 10, QLatin1Char('0'));
    return (negative ? QStringLiteral("-") : QString()) + QString::number(magnitude / 10000) +
           QLatin1Char('.') + fraction;
}

double AccessValues::singleValue(float value)
{
    if (!std::isfinite(value))
        return double(value);
    char text[64];
    // Without a precision, to_chars writes the shortest text that reads back as the same float.
    // One byte is held back for the terminator strtod needs.
    const std::to_chars_result written = std::to_chars(text, text + sizeof text - 1, value);
    if (written.ec != std::errc())
        return double(value);
    *written.ptr = '\0';
    // Parsing as a double gives the double nearest the decimal, not the float's exact binary
    // value.
    return std::strtod(text, nullptr);
}

QString AccessValues::jet4Text(const char* data, qsizetype size)
{
    const auto byte = [data](qsizetype i) { return char16_t(static_cast<unsigned char>(data[i])); };
    QString text;
    // After the FF FE marker, text starts in one-byte mode.
    if (size >= 2 && byte(0) == 0xFF && byte(1) == 0xFE) {
        text.reserve(size);
        bool compressed = true;
        qsizetype i = 2;
        while (i < size) {
            // Each zero byte switches modes and adds no character.
            if (byte(i) == 0) {
                compressed = !compressed;
                ++i;
            } else if (compressed) {
                text += QChar(byte(i));
                ++i;
            } else if (i + 1 < size) {
                text += QChar(char16_t(byte(i) | (byte(i + 1) << 8)));
                i += 2;
            } else {
                break; // an odd byte at the end
            }
        }
        return text;
    }
    text.reserve(size / 2);
    // In plain UTF-16LE a trailing odd byte is dropped.
    for (qsizetype i = 0; i + 1 < size; i += 2)
        text += QChar(char16_t(byte(i) | (byte(i + 1) << 8)));
    return text;
}

} // namespace morvale
