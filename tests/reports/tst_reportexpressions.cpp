// The expression language of reports: every function, the operators, format masks, texts with expressions
// and the errors a user sees for an expression that cannot be read.
#include "reports/Expression.h"
#include "reports/ExpressionContext.h"
#include "reports/ExpressionError.h"
#include "reports/ExpressionFunctions.h"
#include "reports/FormatMask.h"
#include "reports/ReportValues.h"
#include "reports/TextTemplate.h"

#include <QHash>
#include <QLocale>
#include <QTest>

using namespace morvale;

namespace {

// Fields of one row; a name not here reads as null, as a field of a missing dataset does.
class RowContext final : public ExpressionContext
{
public:
    // Builds the key from the dataset and field names and lowercases it, so a field is found in
    // any letter case. An unknown key gives an invalid QVariant, which reads as null.
    QVariant field(const ExpressionNode& node) override
    {
        const QString key = node.dataset.isEmpty() ? node.field : node.dataset + QLatin1Char('.') + node.field;
        return fields.value(key.toLower());
    }
    // Totals always read as null here. everyFunctionIsCovered leaves them out for that reason.
    QVariant aggregate(int) override { return {}; }
    // The fixed values 3 and 7 are what the PAGENUMBER and LINENUMBER rows expect.
    int pageNumber() const override { return 3; }
    int lineNumber() const override { return 7; }
    // NOW is exactly ten days after the field Out, which gives the 10 in "NOW - Out" and
    // DAYSBETWEEN.
    QDateTime now() const override { return QDateTime(QDate(2024, 3, 1), QTime(8, 30, 5)); }

    // Keys are stored in lower case to match field(). "q.total count" contains a blank, so an
    // expression can reach it only as [Q.Total Count].
    QHash<QString, QVariant> fields{
        {QStringLiteral("qty"), qint64(12)},
        {QStringLiteral("price"), 2.5},
        {QStringLiteral("name"), QStringLiteral("Caliper 6in")},
        {QStringLiteral("serial"), QStringLiteral("12'A\\B")},
        {QStringLiteral("out"), QDateTime(QDate(2024, 2, 20), QTime(7, 0))},
        {QStringLiteral("outtext"), QStringLiteral("2024-02-20 07:00:00.000")},
        {QStringLiteral("empty"), QVariant()},
        {QStringLiteral("code"), qint64(17)},
        {QStringLiteral("gagetable2.checkedout"), qint64(18)},
        {QStringLiteral("q.total count"), qint64(4)},
    };
};

// Parses, evaluates against a new RowContext and turns the result into text. True and False print
// as words, and null prints as an empty string.
QString evaluate(const QString& text)
{
    RowContext row;
    return ReportValues::text(Expression(text).evaluate(row));
}

} // namespace

class tst_ReportExpressions : public QObject
{
    Q_OBJECT
private slots:
    // With the C locale as the default, separators, month and day names and TIME's short format
    // are the same on every machine.
    void initTestCase() { QLocale::setDefault(QLocale::c()); }
    void values_data();
    void values();
    void readingErrors_data();
    void readingErrors();
    void numberMasks_data();
    void numberMasks();
    void dateMasks_data();
    void dateMasks();
    void textWithExpressions_data();
    void textWithExpressions();
    void everyFunctionIsCovered();

private:
    // Filled by values() and read by everyFunctionIsCovered(). QTest runs slots in declaration
    // order, so the coverage check sees every values row.
    QSet<QString> m_functionsSeen;
};

void tst_ReportExpressions::values_data()
{
    QTest::addColumn<QString>("expression");
    QTest::addColumn<QString>("expected");
    // Literals and fields.
    QTest::newRow("text literal, doubled quote") << "'It''s'" << "It's";
    QTest::newRow("double-quoted literal") << "\"a\"\"b\"" << "a\"b";
    QTest::newRow("number literal") << "3.25" << "3.25";
    QTest::newRow("field alone") << "Name" << "Caliper 6in";
    QTest::newRow("field of a dataset, any case") << "GAGETABLE2.checkedout" << "18";
    QTest::newRow("bracketed field with a blank") << "[Q.Total Count] + 1" << "5";
    QTest::newRow("missing field is empty") << "NoSuchField" << "";
    QTest::newRow("text with a backslash") << "Serial" << "12'A\\B";
    // Arithmetic and precedence.
    QTest::newRow("precedence") << "2 + 3 * 4" << "14";
    QTest::newRow("parentheses") << "(2 + 3) * 4" << "20";
    QTest::newRow("unary minus") << "-Qty + 2" << "-10";
    QTest::newRow("real result") << "Qty * Price / 4" << "7.5";
    // 2.5 × 2 is the real 5.0, which prints without decimals as "5".
    QTest::newRow("whole result of reals") << "Price * 2" << "5";
    // Dividing by zero gives null, which prints as an empty string; it raises no error.
    QTest::newRow("division by zero is empty") << "Qty / 0" << "";
    QTest::newRow("plus joins text") << "'Qty: ' + Qty" << "Qty: 12";
    QTest::newRow("empty counts as 0") << "Empty + 1" << "1";
    QTest::newRow("date plus days") << "FORMATDATE(Out + 10, 'yyyy-MM-dd')" << "2024-03-01";
    QTest::newRow("date minus date is days") << "NOW - Out" << "10";
    // Comparisons and logic.
    QTest::newRow("equal text") << "Name = 'Caliper 6in'" << "True";
    QTest::newRow("text letter case counts") << "Name = 'CALIPER 6IN'" << "False";
    // Text that reads as a number is compared as a number, so 12 = '12' holds.
    QTest::newRow("number and numeric text") << "Qty = '12'" << "True";
    QTest::newRow("not equal") << "Qty <> 12 OR Qty != 12" << "False";
    QTest::newRow("ordering") << "Qty > 11 AND Qty >= 12 AND Qty < 13 AND Qty <= 12" << "True";
    QTest::newRow("not") << "NOT (Qty > 20)" << "True";
    QTest::newRow("empty equals empty text") << "Empty = ''" << "True";
    QTest::newRow("dates compare") << "Out < NOW" << "True";
    // Text functions.
    QTest::newRow("UPPER") << "UPPER(Name)" << "CALIPER 6IN";
    QTest::newRow("LOWER") << "lower('AbC')" << "abc";
    QTest::newRow("TRIM") << "'[' + TRIM('  x  ') + ']'" << "[x]";
    QTest::newRow("LEN") << "LEN(Name)" << "11";
    QTest::newRow("LEFT") << "LEFT(Name, 3)" << "Cal";
    QTest::newRow("RIGHT") << "RIGHT(Name, 3)" << "6in";
    QTest::newRow("COPY from 1") << "COPY(Name, 1, 7)" << "Caliper";
    QTest::newRow("COPY to the end") << "COPY(Name, 9)" << "6in";
    // POS counts from 1: '6' is the 9th character of "Caliper 6in". A text not found gives 0.
    QTest::newRow("POS found and not") << "STR(POS('6', Name)) + '/' + STR(POS('x', Name))" << "9/0";
    QTest::newRow("REPLACE") << "REPLACE(Name, ' ', '_')" << "Caliper_6in";
    QTest::newRow("STR of a real") << "STR(Price)" << "2.5";
    QTest::newRow("NUM of text") << "NUM(' 4.5 ') * 2" << "9";
    QTest::newRow("NUM of no number") << "NUM('abc')" << "0";
    // Number functions.
    QTest::newRow("INT") << "INT(-7.8)" << "-7";
    QTest::newRow("FRAC") << "FRAC(2.25)" << "0.25";
    // ROUND(2.5) is 3 and ROUND(-2.5) is -3, so the sum is 0.
    QTest::newRow("ROUND half away from zero") << "ROUND(2.5) + ROUND(-2.5)" << "0";
    QTest::newRow("ROUND to decimals") << "ROUND(3.14159, 2)" << "3.14";
    QTest::newRow("ABS") << "ABS(-3)" << "3";
    // Dates.
    QTest::newRow("DATE") << "FORMATDATE(DATE, 'dd.MM.yyyy HH:mm')" << "01.03.2024 00:00";
    QTest::newRow("TIME") << "TIME" << QLocale::c().toString(QTime(8, 30, 5), QLocale::ShortFormat);
    QTest::newRow("NOW") << "FORMATDATE(NOW, 'HH:mm:ss')" << "08:30:05";
    QTest::newRow("YEAR MONTH DAY") << "STR(YEAR(Out)) + '-' + STR(MONTH(Out)) + '-' + STR(DAY(Out))" << "2024-2-20";
    QTest::newRow("YEAR of a date stored as text") << "YEAR(OutText)" << "2024";
    QTest::newRow("ADDDAYS backwards") << "FORMATDATE(ADDDAYS(Out, -20), 'dd.MM.yyyy')" << "31.01.2024";
    QTest::newRow("DAYSBETWEEN") << "DAYSBETWEEN(Out, NOW)" << "10";
    QTest::newRow("date of an empty field") << "YEAR(Empty)" << "";
    // Formats, conditions, status texts, page and line.
    QTest::newRow("FORMATNUMBER") << "FORMATNUMBER(1234.5, '#,##0.00')" << "1,234.50";
    QTest::newRow("FORMATNUMBER of text") << "FORMATNUMBER('7', '000')" << "007";
    QTest::newRow("FORMATDATE of text") << "FORMATDATE(OutText, 'd MMM yyyy')" << "20 Feb 2024";
    QTest::newRow("IF takes one branch") << "IF(Qty > 10, 'many', 1 / 0)" << "many";
    QTest::newRow("IF else") << "IF(ISEMPTY(Name), 'none', Name)" << "Caliper 6in";
    QTest::newRow("ISEMPTY") << "ISEMPTY(Empty) AND NOT ISEMPTY(0)" << "True";
    // Without a kind, the code is read as a kit line status: 18 gives PERMANENT and 1 gives
    // MACHINE.
    QTest::newRow("STATUSTEXT kit line, told and not") << "STATUSTEXT(gagetable2.CheckedOut) + '|' + STATUSTEXT(1, 'kit')"
                                                       << "PERMANENT|MACHINE";
    QTest::newRow("STATUSTEXT program") << "STATUSTEXT(10, 'program')" << "MACHINE INCOMPLETE";
    QTest::newRow("STATUSTEXT library") << "STATUSTEXT(0, 'library') + '/' + STATUSTEXT(1, 'LIBRARY')" << "IN/OUT";
    QTest::newRow("STATUSTEXT 17 on a kit line") << "STATUSTEXT(Code)" << "CRIB INCOMPLETE";
    // A code with no text prints as the number itself.
    QTest::newRow("STATUSTEXT code without text") << "STATUSTEXT(2, 'program')" << "2";
    QTest::newRow("STATUSTEXT of empty") << "STATUSTEXT(Empty)" << "";
    QTest::newRow("PAGENUMBER") << "PAGENUMBER" << "3";
    QTest::newRow("LINENUMBER") << "LINENUMBER()" << "7";
}

void tst_ReportExpressions::values()
{
    QFETCH(QString, expression);
    QFETCH(QString, expected);
    QCOMPARE(evaluate(expression), expected);
    // A name made of letters, followed by optional blanks and "(", counts as a call. It is
    // uppercased to match the names in ExpressionFunctions.
    static const QRegularExpression call(QStringLiteral("([A-Za-z]+)\\s*\\("));
    for (auto it = call.globalMatch(expression); it.hasNext();)
        m_functionsSeen.insert(it.next().captured(1).toUpper());
    // Functions that need no arguments may be written without parentheses, so any case-insensitive
    // occurrence of the name counts, even inside a longer name.
    for (const FunctionInfo& f : ExpressionFunctions::all()) {
        if (f.minArguments == 0 && expression.contains(QLatin1String(f.name), Qt::CaseInsensitive))
            m_functionsSeen.insert(QLatin1String(f.name));
    }
}

void tst_ReportExpressions::readingErrors_data()
{
    QTest::addColumn<QString>("expression");
    QTest::addColumn<QString>("message");
    QTest::addColumn<int>("position");
    // position is the 0-based index of the fault. In "(1 + 2" it is 6, the end of the text; in
    // "'of ' + PAGECOUNT" it is 8, where PAGECOUNT starts.
    QTest::newRow("unknown function") << "FOO(1)" << "there is no function FOO" << 0;
    QTest::newRow("too few arguments") << "LEFT(Name)" << "LEFT takes 2 argument(s), not 1: LEFT(text, count)" << 0;
    QTest::newRow("too many arguments") << "UPPER(1, 2)" << "UPPER takes 1 argument(s), not 2" << 0;
    QTest::newRow("text not closed") << "'abc" << "a text is not closed" << 0;
    QTest::newRow("missing parenthesis") << "(1 + 2" << "a \")\" is missing" << 6;
    QTest::newRow("operator without operand") << "1 +" << "the expression ends too early" << 3;
    QTest::newRow("stray character") << "Qty # 2" << "the character \"#\" is not expected" << 4;
    QTest::newRow("two values in a row") << "Qty Qty" << "\"Qty\" is not expected here" << 4;
    QTest::newRow("total of a total") << "SUM(COUNT)" << "SUM cannot hold another total" << 0;
    QTest::newRow("bracket not closed") << "[Q.Total" << "a field name in [ ] is not closed" << 0;
    QTest::newRow("no page count") << "'of ' + PAGECOUNT" << "PAGECOUNT is not offered" << 8;
}

void tst_ReportExpressions::readingErrors()
{
    QFETCH(QString, expression);
    QFETCH(QString, message);
    QFETCH(int, position);
    try {
        // Only the constructor runs, so each row must fail while the expression is being read, not
        // while it is evaluated.
        Expression parsed(expression);
        QFAIL("the expression was read");
    } catch (const ExpressionError& error) {
        QVERIFY2(error.message().contains(message), qPrintable(error.message()));
        QCOMPARE(error.position(), position);
        // The message gives the position counted from 1, so 0 shows as "(at character 1)".
        QVERIFY(error.message().contains(QStringLiteral("(at character %1)").arg(position + 1)));
    }
}

void tst_ReportExpressions::numberMasks_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("mask");
    QTest::addColumn<QString>("expected");
    QTest::newRow("grouping and decimals") << 1234567.891 << "#,##0.00" << "1,234,567.89";
    QTest::newRow("rounding up") << 0.995 << "0.00" << "1.00";
    QTest::newRow("optional decimals") << 2.5 << "0.##" << "2.5";
    QTest::newRow("optional decimals, whole") << 2.0 << "0.##" << "2";
    QTest::newRow("leading zeros") << 7.0 << "0000" << "0007";
    QTest::newRow("no integer zero with #") << 0.5 << "#.00" << ".50";
    QTest::newRow("negative with one section") << -1234.5 << "#,##0.0" << "-1,234.5";
    // The second section is used for negatives. The minus sign is dropped, and the parentheses
    // come from the mask.
    QTest::newRow("negative section drops the sign") << -5.0 << "#,##0;(#,##0)" << "(5)";
    // The third section is used for zero, and its quoted literal is printed in place of digits.
    QTest::newRow("zero section") << 0.0 << "0.00;-0.00;'none'" << "none";
    QTest::newRow("literal prefix and suffix") << 12.3 << "$#,##0.00 'USD'" << "$12.30 USD";
    QTest::newRow("unit after the digits") << 0.25 << "0.000 mm" << "0.250 mm";
    // -0.001 rounds to 0.00, and the result has no minus sign.
    QTest::newRow("negative rounding to zero") << -0.001 << "0.00" << "0.00";
    QTest::newRow("no mask") << 3.0 << "" << "3";
}

void tst_ReportExpressions::numberMasks()
{
    QFETCH(double, value);
    QFETCH(QString, mask);
    QFETCH(QString, expected);
    QCOMPARE(FormatMask::number(value, mask), expected);
    // An element's mask formats a number field the same way, and a text that reads as a number too.
    QCOMPARE(FormatMask::apply(value, mask), expected);
    // With 15 significant digits, 1234567.891 turns into the text "1234567.891", which the mask
    // must read back as the same number.
    QCOMPARE(FormatMask::apply(QString::number(value, 'g', 15), mask), expected);
}

void tst_ReportExpressions::dateMasks_data()
{
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QString>("mask");
    QTest::addColumn<QString>("expected");
    const QDateTime at(QDate(2024, 3, 1), QTime(14, 5, 9));
    QTest::newRow("day month year") << QVariant(at) << "dd.MM.yyyy" << "01.03.2024";
    // h gives the hour on a 12-hour clock and AP the half of the day, so 14:05 prints as 2:05 PM.
    QTest::newRow("names and 12 hours") << QVariant(at) << "ddd d MMMM yy, h:mm AP" << "Fri 1 March 24, 2:05 PM";
    QTest::newRow("quoted words") << QVariant(at) << "'on' yyyy-MM-dd 'at' HH:mm:ss" << "on 2024-03-01 at 14:05:09";
    // Date text with milliseconds is read as a date before the mask is applied.
    QTest::newRow("date stored as text") << QVariant(QStringLiteral("2024-03-01 14:05:09.250")) << "dd/MM/yyyy HH:mm"
                                         << "01/03/2024 14:05";
    QTest::newRow("date only") << QVariant(QDate(2023, 12, 31)) << "yyyy-MM-dd" << "2023-12-31";
    // Text that cannot be read as a date is returned unchanged.
    QTest::newRow("text that is no date stays") << QVariant(QStringLiteral("soon")) << "dd.MM.yyyy" << "soon";
    QTest::newRow("empty stays empty") << QVariant() << "dd.MM.yyyy" << "";
}

void tst_ReportExpressions::dateMasks()
{
    QFETCH(QVariant, value);
    QFETCH(QString, mask);
    QFETCH(QString, expected);
    QCOMPARE(FormatMask::apply(value, mask), expected);
}

void tst_ReportExpressions::textWithExpressions_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<QString>("error"); // part of the message when the text cannot be read
    QTest::newRow("plain") << "Kit List" << "Kit List" << "";
    QTest::newRow("expressions") << "{Qty} x {Name} on page {PAGENUMBER}" << "12 x Caliper 6in on page 3" << "";
    QTest::newRow("doubled braces") << "{{Qty}} = {Qty}" << "{Qty} = 12" << "";
    // A "}" inside a quoted literal does not close the expression.
    QTest::newRow("brace inside a quoted text") << "{'a}b' + Name}" << "a}bCaliper 6in" << "";
    // A lone "}" is plain text. Only an unclosed "{" is an error.
    QTest::newRow("lone closing brace") << "a } b" << "a } b" << "";
    QTest::newRow("not closed") << "Qty: {Qty" << "" << "a \"{\" is not closed";
    QTest::newRow("bad expression inside") << "x {LEFT(Name)}" << "" << "in {LEFT(Name)}: LEFT takes 2";
}

void tst_ReportExpressions::textWithExpressions()
{
    QFETCH(QString, text);
    QFETCH(QString, expected);
    QFETCH(QString, error);
    try {
        const TextTemplate parsed(text);
        // Reaching this line with a non-empty error means a text that should fail was read.
        QVERIFY2(error.isEmpty(), "the text was read");
        RowContext row;
        QCOMPARE(parsed.evaluate(row), expected);
        // A text escaped for printing as it stands reads back unchanged.
        QCOMPARE(TextTemplate(TextTemplate::escaped(text)).evaluate(row), text);
    } catch (const ExpressionError& e) {
        QVERIFY2(!error.isEmpty() && e.message().contains(error), qPrintable(e.message()));
    }
}

void tst_ReportExpressions::everyFunctionIsCovered()
{
    // The totals are tried where they count rows: in the report runs.
    for (const FunctionInfo& f : ExpressionFunctions::all()) {
        // Every function other than a total must have appeared in some values row.
        if (f.kind != FunctionInfo::Kind::Aggregate)
            QVERIFY2(m_functionsSeen.contains(QLatin1String(f.name)), f.name);
    }
}

QTEST_MAIN(tst_ReportExpressions)
#include "tst_reportexpressions.moc"
