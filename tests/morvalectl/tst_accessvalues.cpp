// The rules that turn stored Access values into the values the converter writes, and the checks of an Access
// file's first page, on values made by hand.

#include "convert/AccessHeader.h"
#include "convert/AccessValues.h"
#include "convert/ConvertError.h"

#include <QTest>
#include <cstring>
#include <limits>

using namespace morvale;

// Qt Test runs each slot as a test, and each slot named with _data supplies the rows that QFETCH
// reads in the slot of the same name without it.
class AccessValuesTest : public QObject
{
    Q_OBJECT
private slots:
    void dateTimeText_data();
    void dateTimeText();
    void currencyText_data();
    void currencyText();
    void singleValue();
    void jet4Text_data();
    void jet4Text();
    void header_data();
    void header();
};

void AccessValuesTest::dateTimeText_data()
{
    QTest::addColumn<double>("days");
    QTest::addColumn<QString>("expected"); // empty: no date
    // Days count from 1899-12-30, so 0.0 is that midnight, and 1.5 is one and a half days later:
    // 1899-12-31 at noon.
    QTest::newRow("day zero") << 0.0 << "1899-12-30 00:00:00.000";
    QTest::newRow("noon") << 1.5 << "1899-12-31 12:00:00.000";
    // Before day zero the whole part counts back and the fraction is still the time of day.
    QTest::newRow("before day zero") << -1.25 << "1899-12-29 06:00:00.000";
    // The whole part -2 counts back two days to 1899-12-28, and the fraction .75 of a day is
    // 18:00.
    QTest::newRow("before day zero, evening") << -2.75 << "1899-12-28 18:00:00.000";
    QTest::newRow("leap day") << 45351.0 << "2024-02-29 00:00:00.000";
    QTest::newRow("seconds") << 32533.0 + (8 * 3600 + 30 * 60 + 15) / 86400.0 << "1989-01-25 08:30:15.000";
    // One millisecond is 0.001 / 86400 of a day, and the text keeps it, so times are written to
    // the millisecond.
    QTest::newRow("millisecond") << 45351.0 + 0.001 / 86400.0 << "2024-02-29 00:00:00.001";
    // A tenth of a millisecond before day 45351 rounds to the nearest millisecond, which is
    // midnight on 2024-02-29, not 23:59:59.999 on the day before.
    QTest::newRow("rounds up to midnight") << 45351.0 - 0.0001 / 86400.0 << "2024-02-29 00:00:00.000";
    // 1899-12-29 23:59:59.99999 rounds to the next calendar day.
    QTest::newRow("rounds up to midnight before day zero")
        << -1.0 - 0.9999999999 << "1899-12-30 00:00:00.000";
    // 2.5 / 24 of a day is 02:30, and the expected text keeps it unchanged, so no local clock
    // rules shift the time.
    QTest::newRow("a time a clock change skips") << 44283.0 + 2.5 / 24 << "2021-03-28 02:30:00.000";
    QTest::newRow("first Access day") << -657434.0 << "0100-01-01 00:00:00.000";
    // 86399 / 86400 of a day is 23:59:59, the last whole second of the range.
    QTest::newRow("last Access day") << 2958465.0 + 86399.0 / 86400.0 << "9999-12-31 23:59:59.000";
    // One day past the last day gives no value, and the test sees that as an empty string.
    QTest::newRow("past the year 9999") << 2958466.0 << "";
    QTest::newRow("not a number") << std::numeric_limits<double>::quiet_NaN() << "";
    QTest::newRow("infinite") << std::numeric_limits<double>::infinity() << "";
}

void AccessValuesTest::dateTimeText()
{
    QFETCH(double, days);
    QFETCH(QString, expected);
    const std::optional<QString> text = AccessValues::dateTimeText(days);
    // value_or turns an absent date into an empty string, matching the rows that expect "".
    QCOMPARE(text.value_or(QString()), expected);
}

void AccessValuesTest::currencyText_data()
{
    QTest::addColumn<qint64>("stored");
    QTest::addColumn<QString>("expected");
    // The stored integer counts ten-thousandths, so 12345600 is written as 1234.5600, always with
    // four decimals.
    QTest::newRow("zero") << qint64(0) << "0.0000";
    QTest::newRow("cents") << qint64(12345600) << "1234.5600";
    QTest::newRow("a tenth") << qint64(1000) << "0.1000";
    QTest::newRow("negative") << qint64(-100) << "-0.0100";
    QTest::newRow("largest") << std::numeric_limits<qint64>::max() << "922337203685477.5807";
    // This is the one stored value whose magnitude qint64 cannot hold as a positive number.
    QTest::newRow("smallest") << std::numeric_limits<qint64>::min() << "-922337203685477.5808";
}

void AccessValuesTest::currencyText()
{
    QFETCH(qint64, stored);
    QFETCH(QString, expected);
    QCOMPARE(AccessValues::currencyText(stored), expected);
}

void AccessValuesTest::singleValue()
{
    // The number Access shows, not the binary widening of the Single.
    QCOMPARE(AccessValues::singleValue(1.1f), 1.1);
    QCOMPARE(AccessValues::singleValue(0.1f), 0.1);
    QCOMPARE(AccessValues::singleValue(-2.5f), -2.5);
    QCOMPARE(AccessValues::singleValue(3.4028235e38f), 3.4028235e38);
    // Narrowing the result gives back the same float, so no precision is lost.
    QCOMPARE(float(AccessValues::singleValue(1.1f)), 1.1f);
    QCOMPARE(AccessValues::singleValue(16777216.0f), 16777216.0);
}

void AccessValuesTest::jet4Text_data()
{
    QTest::addColumn<QByteArray>("stored");
    QTest::addColumn<QString>("expected");
    // Without the leading 0xff 0xfe bytes, the bytes are read as UTF-16 little-endian: "N\0u\0"
    // gives "Nu".
    QTest::newRow("empty") << QByteArray() << "";
    QTest::newRow("utf-16") << QByteArray("N\0u\0", 4) << "Nu";
    QTest::newRow("chinese") << QByteArray("\x20\x5f\x09\x4e", 4) << QStringLiteral("张三");
    // The two UTF-16 units make one character above U+FFFF.
    QTest::newRow("surrogate pair") << QByteArray("\x3d\xd8\x27\xdd", 4) << QStringLiteral("\U0001F527");
    // After the 0xff 0xfe marker, each byte is one character, so 9 bytes give 7 characters.
    QTest::newRow("compressed") << QByteArray("\xff\xfeNuintun", 9) << "Nuintun";
    // In compressed text, a zero byte switches to two-byte units until the next zero byte: "ab",
    // then 张三, then "cd".
    QTest::newRow("compressed and not") << QByteArray("\xff\xfe"
                                                      "ab\0\x20\x5f\x09\x4e\0cd",
                                                      12)
                                        << QStringLiteral("ab张三cd");
    // Compressed bytes are read as Latin-1, so 0xe9 gives é.
    QTest::newRow("compressed latin-1") << QByteArray("\xff\xfe"
                                                      "caf\xe9",
                                                      6)
                                        << QStringLiteral("café");
}

void AccessValuesTest::jet4Text()
{
    QFETCH(QByteArray, stored);
    QFETCH(QString, expected);
    QCOMPARE(AccessValues::jet4Text(stored), expected);
}

void AccessValuesTest::header_data()
{
    QTest::addColumn<QByteArray>("page");
    QTest::addColumn<qint64>("size");
    QTest::addColumn<QString>("error"); // empty: accepted

    // A first page with the signature at offset 4 and byte 0x14, the version byte, set to 1.
    QByteArray jet4(4096, '\0');
    std::memcpy(jet4.data() + 4, "Standard Jet DB\0", 16);
    jet4[0x14] = 1;
    // Files that pass these checks, and password-protected ones, are real files: see tst_convertaccess.
    QTest::newRow("text file") << QByteArray("[Databases]\nUseMySQL=0\n") << qint64(24)
                               << "%1 is not a Microsoft Access database file";
    QTest::newRow("sqlite file")
        << QByteArray("SQLite format 3\0", 16) + QByteArray(4080, '\0') << qint64(8192)
        << "%1 is not a Microsoft Access database file: it is a SQLite database already";
    QByteArray future = jet4;
    // 0x20 is the version 32 that the message names.
    future[0x14] = 0x20;
    QTest::newRow("unknown version")
        << future << qint64(3 * 4096)
        << "%1 is an Access database of a format (version 32) that mdbtools cannot read";
    // 3 × 4096 + 100 = 12388 bytes is not a whole number of pages.
    QTest::newRow("cut part-way through a page")
        << jet4 << qint64(3 * 4096 + 100) << "%1 is damaged: it is 12388 bytes long, not a whole number";
    QTest::newRow("too short") << jet4 << qint64(4096) << "%1 is damaged: it is only 4096 bytes long";
    // Byte 0x14 is left at 0 here, and the message names 2048-byte pages, so 7168 bytes is three
    // and a half pages.
    QByteArray jet3(2048, '\0');
    std::memcpy(jet3.data() + 4, "Standard Jet DB\0", 16);
    QTest::newRow("jet 3 cut part-way through a page")
        << jet3 << qint64(3 * 2048 + 1024)
        << "%1 is damaged: it is 7168 bytes long, not a whole number of 2048-byte";
}

void AccessValuesTest::header()
{
    QFETCH(QByteArray, page);
    QFETCH(qint64, size);
    QFETCH(QString, error);
    const QString path = QStringLiteral("/data/Corveth.mdb");
    try {
        AccessHeader::check(path, page, size);
        QVERIFY2(error.isEmpty(), "the header was accepted");
    } catch (const ConvertError& e) {
        // startsWith lets a row give only the start of a longer message, with %1 replaced by the
        // path.
        QVERIFY2(!error.isEmpty() && e.message().startsWith(error.arg(path)), qPrintable(e.message()));
    }
}

QTEST_GUILESS_MAIN(AccessValuesTest)
#include "tst_accessvalues.moc"
