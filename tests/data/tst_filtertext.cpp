/*
 * Tests FilterText, which builds simple filter expressions, and parseFilterText, which reads them
 * back as a list of field-and-value conditions. The builders' exact output is checked first,
 * including quote doubling. Then a table of texts is parsed, including every builder's output for
 * awkward inputs, and each condition's field, value type and value must match. A separate table
 * lists texts the parser must refuse with a DataError that quotes the text.
 */
#include "data/DataError.h"
#include "data/FilterText.h"

#include <QTest>

#include <limits>

using namespace morvale;

using Conditions = QVector<FilterCondition>;
// Registering FilterCondition lets it take part in QVariant and QTest data.
Q_DECLARE_METATYPE(FilterCondition)

class FilterTextTest : public QObject
{
    Q_OBJECT
private slots:
    void builders_data();
    void builders();
    void parse_data();
    void parse();
    void parseRefuses_data();
    void parseRefuses();
};

void FilterTextTest::builders_data()
{
    // In the expected texts a quote is doubled and a backslash is left as it is. gagesBySerial
    // writes no blanks around "=", while permanentGage does.
    QTest::addColumn<QString>("built");
    QTest::addColumn<QString>("expected");
    QTest::newRow("gage by key") << FilterText::gageById(7) << "gage_id = 7";
    QTest::newRow("gage by negative key") << FilterText::gageById(-3) << "gage_id = -3";
    QTest::newRow("serial") << FilterText::gagesBySerial(QStringLiteral("SN-2")) << "GageSN='SN-2'";
    QTest::newRow("serial with quote") << FilterText::gagesBySerial(QStringLiteral("12'A")) << "GageSN='12''A'";
    QTest::newRow("serial with backslash") << FilterText::gagesBySerial(QStringLiteral("12\\B")) << "GageSN='12\\B'";
    QTest::newRow("empty serial") << FilterText::gagesBySerial(QString()) << "GageSN=''";
    QTest::newRow("permanent gage")
        << FilterText::permanentGage(QStringLiteral("X"), QStringLiteral("M1"))
        << "GageSN = 'X' and checkedout = 18 and machine = 'M1'";
    QTest::newRow("permanent gage with quotes")
        << FilterText::permanentGage(QStringLiteral("O'R"), QStringLiteral("Bay 'A'"))
        << "GageSN = 'O''R' and checkedout = 18 and machine = 'Bay ''A'''";
    QTest::newRow("kit lines of gage") << FilterText::kitLinesOfGage(7) << "t_link=7";
}

void FilterTextTest::builders()
{
    QFETCH(QString, built);
    QFETCH(QString, expected);
    QCOMPARE(built, expected);
}

namespace {

// What a builder writes, the parser reads back as the builder's field names and the very values given: text
// stays text, also when it looks like a number, and empty text is text, not null.
void addBuiltTextRows()
{
    // The texts cover quotes at either end and doubled, backslashes, empty and blank text, line
    // breaks and tabs, and numeric-looking text. They also include text resembling condition
    // syntax and non-ASCII letters.
    const QStringList awkward = {
        QStringLiteral("SN-2"),         QStringLiteral("12'A"),        QStringLiteral("'"),
        QStringLiteral("''"),           QStringLiteral("a'b'c"),       QStringLiteral("'start"),
        QStringLiteral("end'"),         QStringLiteral("12\\B"),       QStringLiteral("\\"),
        QStringLiteral("\\'"),          QStringLiteral("12'A\\B"),     QString(),
        QStringLiteral(" "),            QStringLiteral("  both ends  "), QStringLiteral("line\nbreak\ttab"),
        QStringLiteral("42"),           QStringLiteral("-7"),          QStringLiteral("1.5"),
        QStringLiteral("a and b=1"),    QStringLiteral("x' or '1'='1"), QStringLiteral("GageSN='x'"),
        QStringLiteral("Mixed Case"),   QStringLiteral("\u00d8l-m\u00fcller"),
    };
    // Row names show a newline and a tab as \n and \t so each name stays on one line. The text is
    // taken by value, so the list itself is not changed.
    const auto shown = [](QString text) {
        return text.replace(QLatin1Char('\n'), QLatin1String("\\n")).replace(QLatin1Char('\t'), QLatin1String("\\t"));
    };
    for (qsizetype i = 0; i < awkward.size(); ++i) {
        const QString& text = awkward[i];
        QTest::addRow("built serial %d [%s]", int(i), qPrintable(shown(text)))
            << FilterText::gagesBySerial(text) << QStringList{"GageSN"} << QVariantList{text};
        // Texts are paired from opposite ends of the list; for example "SN-2" goes with the last
        // entry. The list has 23 entries, so the middle one, the empty string, is paired with
        // itself.
        const QString& machine = awkward[awkward.size() - 1 - i];
        QTest::addRow("built permanent gage %d [%s] at [%s]", int(i), qPrintable(shown(text)), qPrintable(shown(machine)))
            << FilterText::permanentGage(text, machine) << QStringList{"GageSN", "checkedout", "machine"}
            << QVariantList{text, qlonglong(18), machine};
    }
    // Zero, a negative number and both int limits must read back as qlonglong values equal to the
    // key.
    for (const int id : {0, 7, -3, std::numeric_limits<int>::max(), std::numeric_limits<int>::min()}) {
        QTest::addRow("built gage %d", id) << FilterText::gageById(id) << QStringList{"gage_id"} << QVariantList{qlonglong(id)};
        QTest::addRow("built kit lines of gage %d", id)
            << FilterText::kitLinesOfGage(id) << QStringList{"t_link"} << QVariantList{qlonglong(id)};
    }
}

} // namespace

void FilterTextTest::parse_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("fields");
    QTest::addColumn<QVariantList>("values");
    // Empty or blank text gives no conditions rather than an error.
    QTest::newRow("empty") << "" << QStringList() << QVariantList();
    QTest::newRow("blanks only") << "   " << QStringList() << QVariantList();
    QTest::newRow("number") << "gage_id = 7" << QStringList{"gage_id"} << QVariantList{qlonglong(7)};
    QTest::newRow("number, no blanks") << "gage_id=1" << QStringList{"gage_id"} << QVariantList{qlonglong(1)};
    QTest::newRow("negative") << "t_link=-1" << QStringList{"t_link"} << QVariantList{qlonglong(-1)};
    QTest::newRow("decimal") << "Size = 2.5" << QStringList{"Size"} << QVariantList{2.5};
    QTest::newRow("doubled quote") << "GageSN='12''A'" << QStringList{"GageSN"} << QVariantList{"12'A"};
    // The SQL text is GageSN='12\'. The backslash is an ordinary character, so the following quote
    // closes the value.
    QTest::newRow("backslash stays") << "GageSN='12\\'" << QStringList{"GageSN"} << QVariantList{"12\\"};
    QTest::newRow("quote and backslash") << "GageSN='12''A\\B'" << QStringList{"GageSN"}
                                         << QVariantList{"12'A\\B"};
    QTest::newRow("empty text") << "GageSN=''" << QStringList{"GageSN"} << QVariantList{""};
    // The doubled quotes keep the whole SQL-looking text as one value.
    QTest::newRow("text that looks like sql")
        << "GageSN='x'' or ''1''=''1'" << QStringList{"GageSN"} << QVariantList{"x' or '1'='1"};
    QTest::newRow("and inside a text") << "GageSN='a and b=1'" << QStringList{"GageSN"}
                                       << QVariantList{"a and b=1"};
    QTest::newRow("three conditions")
        << "GageSN = 'X' and checkedout = 18 and machine = 'M1'"
        << QStringList{"GageSN", "checkedout", "machine"} << QVariantList{"X", qlonglong(18), "M1"};
    // The joining word is matched regardless of case.
    QTest::newRow("AND in capitals") << "a=1 AND b='2'" << QStringList{"a", "b"}
                                     << QVariantList{qlonglong(1), "2"};
    addBuiltTextRows();
}

void FilterTextTest::parse()
{
    QFETCH(QString, text);
    QFETCH(QStringList, fields);
    QFETCH(QVariantList, values);
    const Conditions conditions = parseFilterText(text);
    QCOMPARE(conditions.size(), fields.size());
    for (int i = 0; i < conditions.size(); ++i) {
        QCOMPARE(conditions[i].field, fields[i]);
        // The type is compared so that text such as "42" stays text and does not become a number.
        QCOMPARE(conditions[i].value.typeId(), values[i].typeId());
        QCOMPARE(conditions[i].value, values[i]);
    }
}

void FilterTextTest::parseRefuses_data()
{
    QTest::addColumn<QString>("text");
    QTest::newRow("no value") << "gage_id =";
    QTest::newRow("no equals") << "gage_id 7";
    QTest::newRow("open quote") << "GageSN='12";
    QTest::newRow("bare word value") << "GageSN=abc";
    QTest::newRow("or") << "a=1 or b=2";
    QTest::newRow("trailing and") << "a=1 and";
    QTest::newRow("statement after value") << "a=1; drop table programs";
    QTest::newRow("other operator") << "a<>1";
    QTest::newRow("field is a number") << "1=1";
}

void FilterTextTest::parseRefuses()
{
    QFETCH(QString, text);
    try {
        parseFilterText(text);
        QFAIL("the text was accepted");
    } catch (const DataError& e) {
        // Whatever the reason, the message must contain the whole refused text.
        QVERIFY2(e.message().contains(text), qPrintable(e.message()));
    }
}

QTEST_GUILESS_MAIN(FilterTextTest)
#include "tst_filtertext.moc"
