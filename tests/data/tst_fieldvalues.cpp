/*
 * Tests FieldValues, the conversions a dataset makes between user values, stored values and the
 * values the program reads. Each conversion is driven by a data table with one row per case. Whole
 * and real number readings are checked together, along with the integer, text and date-time
 * readers. Conversion into stored form is checked per field kind and per back end, refused
 * conversions by their exact DataError messages, and the comparison used to find a row by value
 * last. No database is opened; kMoment is the shared reference moment.
 */
#include "data/DataError.h"
#include "data/FieldValues.h"

#include <QTest>

#include <cmath>
#include <limits>

using namespace morvale;

// Registering the enums lets FieldKind and Backend be used as QTest data columns and fetched with
// QFETCH.
Q_DECLARE_METATYPE(morvale::FieldKind)
Q_DECLARE_METATYPE(morvale::Backend)

namespace {

// This is a local time, since no time spec is given. The 250 ms part shows whether milliseconds
// survive each conversion.
const QDateTime kMoment(QDate(2024, 3, 1), QTime(8, 30, 0, 250));

} // namespace

// The conversions a dataset makes between what the user sets, what the drivers store and what the program
// reads; no database takes part.
class FieldValuesTest : public QObject
{
    Q_OBJECT
private slots:
    void numbers_data();
    void numbers();
    void readAsInteger_data();
    void readAsInteger();
    void readAsTextAndDateTime();
    void dateTimeTexts_data();
    void dateTimeTexts();
    void stored_data();
    void stored();
    void storedRefused_data();
    void storedRefused();
    void matches_data();
    void matches();
};

void FieldValuesTest::numbers_data()
{
    // The whole and real columns are only compared when the matching is... flag says the
    // conversion succeeds.
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<bool>("isWhole");
    QTest::addColumn<qlonglong>("whole");
    QTest::addColumn<bool>("isReal");
    QTest::addColumn<double>("real");
    const double nan = std::numeric_limits<double>::quiet_NaN();
    QTest::newRow("integer") << QVariant(qlonglong(-3)) << true << qlonglong(-3) << true << -3.0;
    QTest::newRow("text, blanks around") << QVariant(QStringLiteral(" 42 ")) << true << qlonglong(42) << true << 42.0;
    QTest::newRow("decimal text") << QVariant(QStringLiteral("2.5")) << false << qlonglong(0) << true << 2.5;
    QTest::newRow("whole double") << QVariant(2.0) << true << qlonglong(2) << true << 2.0;
    QTest::newRow("fraction") << QVariant(2.5) << false << qlonglong(0) << true << 2.5;
    // NaN still counts as a real. QCOMPARE treats two NaNs as equal, so the row can expect NaN
    // back.
    QTest::newRow("not a number") << QVariant(nan) << false << qlonglong(0) << true << nan;
    QTest::newRow("infinity") << QVariant(std::numeric_limits<double>::infinity()) << false << qlonglong(0) << true
                              << std::numeric_limits<double>::infinity();
    QTest::newRow("word") << QVariant(QStringLiteral("abc")) << false << qlonglong(0) << false << 0.0;
    QTest::newRow("empty text") << QVariant(QString()) << false << qlonglong(0) << false << 0.0;
    // Neither a date-time nor a date converts to a number, whole or real.
    QTest::newRow("date-time") << QVariant(kMoment) << false << qlonglong(0) << false << 0.0;
    QTest::newRow("date") << QVariant(kMoment.date()) << false << qlonglong(0) << false << 0.0;
}

void FieldValuesTest::numbers()
{
    QFETCH(QVariant, value);
    QFETCH(bool, isWhole);
    QFETCH(qlonglong, whole);
    QFETCH(bool, isReal);
    QFETCH(double, real);
    qlonglong gotWhole = 0;
    QCOMPARE(FieldValues::toWhole(value, gotWhole), isWhole);
    if (isWhole)
        QCOMPARE(gotWhole, whole);
    double gotReal = 0;
    QCOMPARE(FieldValues::toReal(value, gotReal), isReal);
    if (isReal)
        QCOMPARE(gotReal, real);
}

void FieldValuesTest::readAsInteger_data()
{
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<int>("expected");
    QTest::addColumn<QString>("error"); // empty: no error
    // The limits are held as qlonglong so that adding or subtracting one below does not overflow
    // int. intMax + 1 is 2147483648, the text the error message quotes.
    const qlonglong intMax = std::numeric_limits<int>::max();
    const qlonglong intMin = std::numeric_limits<int>::min();
    // A null value reads as 0 rather than throwing.
    QTest::newRow("null is 0") << QVariant() << 0 << "";
    QTest::newRow("text, blanks around") << QVariant(QStringLiteral(" 12 ")) << 12 << "";
    QTest::newRow("whole double") << QVariant(2.0) << 2 << "";
    QTest::newRow("largest int") << QVariant(intMax) << int(intMax) << "";
    QTest::newRow("smallest int") << QVariant(intMin) << int(intMin) << "";
    QTest::newRow("past the largest") << QVariant(intMax + 1) << 0 << "'2147483648' is not a valid integer value";
    QTest::newRow("past the smallest") << QVariant(intMin - 1) << 0 << "'-2147483649' is not a valid integer value";
    QTest::newRow("word") << QVariant(QStringLiteral("abc")) << 0 << "'abc' is not a valid integer value";
    QTest::newRow("fraction") << QVariant(2.5) << 0 << "'2.5' is not a valid integer value";
}

void FieldValuesTest::readAsInteger()
{
    QFETCH(QVariant, value);
    QFETCH(int, expected);
    QFETCH(QString, error);
    // With no throw, the value must match and no error may be expected. With a throw, the message
    // must equal the expected one exactly, so a throw on a row expecting no error fails against
    // the empty string.
    try {
        QCOMPARE(FieldValues::asInteger(value), expected);
        QVERIFY2(error.isEmpty(), "the value was read as a number");
    } catch (const DataError& e) {
        QCOMPARE(e.message(), error);
    }
}

void FieldValuesTest::readAsTextAndDateTime()
{
    QCOMPARE(FieldValues::asString(QVariant()), QString());
    QCOMPARE(FieldValues::asString(QVariant(42)), QStringLiteral("42"));
    // A date-time is written as year-month-day, a space, then the time with milliseconds. Here
    // that gives 2024-03-01 08:30:00.250.
    QCOMPARE(FieldValues::asString(QVariant(kMoment)), QStringLiteral("2024-03-01 08:30:00.250"));

    QCOMPARE(FieldValues::asDateTime(QVariant()), QDateTime());
    QCOMPARE(FieldValues::asDateTime(QVariant(QStringLiteral("2024-03-01 08:30:00.250"))), kMoment);
    // A date alone reads as the start of that day in local time.
    QCOMPARE(FieldValues::asDateTime(QVariant(kMoment.date())), kMoment.date().startOfDay());
    for (const QVariant& bad : {QVariant(QStringLiteral("soon")), QVariant(5)}) {
        try {
            FieldValues::asDateTime(bad);
            QFAIL("the value was read as a date-time");
        } catch (const DataError& e) {
            // The message quotes the value's own text, so QVariant(5) gives "'5' is not a valid
            // date and time".
            QCOMPARE(e.message(), QStringLiteral("'%1' is not a valid date and time").arg(bad.toString()));
        }
    }
}

void FieldValuesTest::dateTimeTexts_data()
{
    QTest::addColumn<QString>("text");
    // An invalid QDateTime in this column marks text that parseDateTime must refuse.
    QTest::addColumn<QDateTime>("expected"); // invalid: not a date-time
    QTest::newRow("milliseconds") << "2024-03-01 08:30:00.250" << kMoment;
    QTest::newRow("blanks around") << "  2024-03-01 08:30:00.250 " << kMoment;
    QTest::newRow("seconds") << "2024-03-01 08:30:00" << QDateTime(QDate(2024, 3, 1), QTime(8, 30));
    QTest::newRow("minutes") << "2024-03-01 08:30" << QDateTime(QDate(2024, 3, 1), QTime(8, 30));
    QTest::newRow("ISO 8601") << "2024-03-01T08:30:00.250" << kMoment;
    // Z marks UTC. The expected value is the same instant converted to local time.
    QTest::newRow("ISO 8601, UTC") << "2024-03-01T08:30:00Z"
                                   << QDateTime(QDate(2024, 3, 1), QTime(8, 30), Qt::UTC).toLocalTime();
    QTest::newRow("date alone") << "2024-03-01" << QDateTime(QDate(2024, 3, 1), QTime(0, 0));
    QTest::newRow("word") << "soon" << QDateTime();
    QTest::newRow("empty") << "" << QDateTime();
    // February 30 does not exist, so the text is refused rather than rolled over into March.
    QTest::newRow("no such day") << "2024-02-30 08:30:00" << QDateTime();
}

void FieldValuesTest::dateTimeTexts()
{
    QFETCH(QString, text);
    QFETCH(QDateTime, expected);
    const QDateTime parsed = FieldValues::parseDateTime(text);
    // Validity is compared first; a refused text ends the row there.
    QCOMPARE(parsed.isValid(), expected.isValid());
    if (!expected.isValid())
        return;
    QCOMPARE(parsed, expected);
    QDateTime converted;
    // toDateTime on the same text must agree with parseDateTime.
    QVERIFY(FieldValues::toDateTime(text, converted));
    QCOMPARE(converted, expected);
    // What the file back end keeps reads back as the same moment.
    QCOMPARE(FieldValues::parseDateTime(FieldValues::dateTimeText(parsed)), expected);
}

void FieldValuesTest::stored_data()
{
    QTest::addColumn<FieldKind>("kind");
    QTest::addColumn<Backend>("backend");
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QVariant>("expected"); // null QVariant(): stored as null
    const QString momentText = QStringLiteral("2024-03-01 08:30:00.250");
    for (const Backend backend : {Backend::File, Backend::MySQL}) {
        // Each row name is prefixed with the back end, for example "file:null stays null", and
        // every case is added once per back end. The lambda returns the new row so the columns can
        // be streamed into it.
        const auto row = [backend](const char* name) -> QTestData& {
            return QTest::addRow("%s:%s", backend == Backend::File ? "file" : "mysql", name);
        };
        row("null stays null") << FieldKind::Integer << backend << QVariant() << QVariant();
        row("integer from text") << FieldKind::Integer << backend << QVariant(QStringLiteral(" 15 "))
                                 << QVariant(qlonglong(15));
        row("integer from whole double") << FieldKind::Integer << backend << QVariant(3.0) << QVariant(qlonglong(3));
        // Blank text stored into a number field becomes null, while blank text into a Text field
        // stays as given.
        row("blank into integer: null") << FieldKind::Integer << backend << QVariant(QStringLiteral("  ")) << QVariant();
        row("real from text") << FieldKind::Real << backend << QVariant(QStringLiteral("2.5")) << QVariant(2.5);
        row("blank into date: null") << FieldKind::DateTime << backend << QVariant(QString()) << QVariant();
        row("text from number") << FieldKind::Text << backend << QVariant(77) << QVariant(QStringLiteral("77"));
        row("text from date-time") << FieldKind::Text << backend << QVariant(kMoment) << QVariant(momentText);
        row("blank text stays") << FieldKind::Text << backend << QVariant(QStringLiteral(" ")) << QVariant(QStringLiteral(" "));
        row("other kind as given") << FieldKind::Other << backend << QVariant(2.5) << QVariant(2.5);
        // The file back end keeps date-times as text, the server as date-times; local time to the millisecond.
        const QVariant storedMoment = backend == Backend::File ? QVariant(momentText) : QVariant(kMoment);
        row("date-time") << FieldKind::DateTime << backend << QVariant(kMoment) << storedMoment;
        row("date-time from text") << FieldKind::DateTime << backend << QVariant(momentText) << storedMoment;
        // The UTC input is the same instant as kMoment. It must be stored as the local time, so
        // the input's time zone does not change what is stored.
        row("date-time in UTC") << FieldKind::DateTime << backend << QVariant(kMoment.toUTC()) << storedMoment;
    }
}

void FieldValuesTest::stored()
{
    QFETCH(FieldKind, kind);
    QFETCH(Backend, backend);
    QFETCH(QVariant, value);
    QFETCH(QVariant, expected);
    const QVariant stored = FieldValues::toStored(kind, backend, value);
    // Null-ness is compared first, and null rows stop here.
    QCOMPARE(stored.isNull(), expected.isNull());
    if (expected.isNull())
        return;
    // QVariant equality can hold across different numeric types, so the stored type is checked on
    // its own. This ensures, for example, that the stored value is a qlonglong rather than an int.
    QCOMPARE(stored.typeId(), expected.typeId());
    QCOMPARE(stored, expected);
    // Read back, a stored date-time is the moment it was set to.
    if (kind == FieldKind::DateTime)
        QCOMPARE(FieldValues::fromStored(kind, stored), QVariant(kMoment));
}

// Each refused value must give the same message on both back ends; storedRefused loops over them.
void FieldValuesTest::storedRefused_data()
{
    QTest::addColumn<FieldKind>("kind");
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QString>("message");
    QTest::newRow("word into integer") << FieldKind::Integer << QVariant(QStringLiteral("abc"))
                                       << "'abc' is not a valid integer value";
    QTest::newRow("fraction into integer") << FieldKind::Integer << QVariant(2.5) << "'2.5' is not a valid integer value";
    QTest::newRow("word into real") << FieldKind::Real << QVariant(QStringLiteral("x"))
                                    << "'x' is not a valid floating point value";
    QTest::newRow("word into date-time") << FieldKind::DateTime << QVariant(QStringLiteral("soon"))
                                         << "'soon' is not a valid date and time";
    // A plain number is not taken as a date-time.
    QTest::newRow("number into date-time") << FieldKind::DateTime << QVariant(5) << "'5' is not a valid date and time";
}

void FieldValuesTest::storedRefused()
{
    QFETCH(FieldKind, kind);
    QFETCH(QVariant, value);
    QFETCH(QString, message);
    for (const Backend backend : {Backend::File, Backend::MySQL}) {
        try {
            FieldValues::toStored(kind, backend, value);
            QFAIL("the value was taken");
        } catch (const DataError& e) {
            QCOMPARE(e.message(), message);
        }
    }
}

// Each row gives a stored value, the field kind, the value searched for, case-insensitivity,
// partial (prefix) matching, and the expected result.
void FieldValuesTest::matches_data()
{
    QTest::addColumn<QVariant>("stored");
    QTest::addColumn<FieldKind>("kind");
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<bool>("caseInsensitive");
    QTest::addColumn<bool>("partial");
    QTest::addColumn<bool>("expected");
    const QVariant sn3(QStringLiteral("SN-3"));
    const QVariant n42(qlonglong(42));
    QTest::newRow("number = number") << n42 << FieldKind::Integer << QVariant(42) << false << false << true;
    // A text value is compared as a number against a number field, so "42" matches 42.
    QTest::newRow("number = text") << n42 << FieldKind::Integer << QVariant(QStringLiteral("42")) << false << false
                                   << true;
    QTest::newRow("number = whole double") << n42 << FieldKind::Integer << QVariant(42.0) << false << false << true;
    QTest::newRow("number <> other") << n42 << FieldKind::Integer << QVariant(43) << false << false << false;
    QTest::newRow("real = text") << QVariant(2.5) << FieldKind::Real << QVariant(QStringLiteral("2.5")) << false
                                 << false << true;
    QTest::newRow("text exact") << sn3 << FieldKind::Text << sn3 << false << false << true;
    QTest::newRow("text minds case") << sn3 << FieldKind::Text << QVariant(QStringLiteral("sn-3")) << false << false
                                     << false;
    QTest::newRow("text any case") << sn3 << FieldKind::Text << QVariant(QStringLiteral("sn-3")) << true << false
                                   << true;
    QTest::newRow("text is whole") << sn3 << FieldKind::Text << QVariant(QStringLiteral("SN-")) << false << false
                                   << false;
    QTest::newRow("prefix") << sn3 << FieldKind::Text << QVariant(QStringLiteral("SN-")) << false << true << true;
    QTest::newRow("prefix minds case") << sn3 << FieldKind::Text << QVariant(QStringLiteral("sn-")) << false << true
                                       << false;
    QTest::newRow("prefix any case") << sn3 << FieldKind::Text << QVariant(QStringLiteral("sn-")) << true << true
                                     << true;
    // With partial matching a stored 42 begins with "4" and matches.
    QTest::newRow("prefix of a number") << n42 << FieldKind::Integer << QVariant(QStringLiteral("4")) << false << true
                                        << true;
    // Null matches only null; empty text and null do not match in either direction.
    QTest::newRow("null = null") << QVariant() << FieldKind::Text << QVariant() << false << false << true;
    QTest::newRow("null <> empty text") << QVariant() << FieldKind::Text << QVariant(QString(""))
                                        << false << false << false;
    QTest::newRow("empty text <> null") << QVariant(QString("")) << FieldKind::Text << QVariant() << false << false
                                        << false;
    // A date-time kept as text, as the file back end stores it, matches the same moment given as a
    // QDateTime.
    QTest::newRow("date-time kept as text = moment")
        << QVariant(QStringLiteral("2024-03-01 08:30:00.250")) << FieldKind::DateTime << QVariant(kMoment) << false
        << false << true;
    // A partial match on a date-time compares its text, so the date alone is a prefix of the full
    // moment.
    QTest::newRow("date-time prefix") << QVariant(kMoment) << FieldKind::DateTime
                                      << QVariant(QStringLiteral("2024-03-01")) << false << true << true;
}

void FieldValuesTest::matches()
{
    QFETCH(QVariant, stored);
    QFETCH(FieldKind, kind);
    QFETCH(QVariant, value);
    QFETCH(bool, caseInsensitive);
    QFETCH(bool, partial);
    QFETCH(bool, expected);
    QCOMPARE(FieldValues::matches(stored, kind, value, caseInsensitive, partial), expected);
}

QTEST_GUILESS_MAIN(FieldValuesTest)
#include "tst_fieldvalues.moc"
