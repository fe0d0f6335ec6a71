// The filter condition a grid hands to the database: its exact text, and what it selects on both back ends
// when placed in the master query, including values that would break naive quoting.
#include "GridFixtures.h"
#include "RecordingPrompt.h"
#include "TestDatabases.h"

#include "data/DataStore.h"
#include "grid/DataGrid.h"
#include "grid/DatasetModel.h"
#include "grid/GridFilterCondition.h"

#include <QApplication>
#include <QDateTime>
#include <QSignalSpy>
#include <QTest>

using namespace morvale;
using Kind = GridFilterCondition::FieldKind;

// Each slot ending in _data fills a table whose rows QTest runs, one by one, through the slot of
// the same name without the suffix, so a failing row is reported by its row name.
class TestGridFilter : public QObject
{
    Q_OBJECT
private slots:
    void entryCondition_data();
    void entryCondition();
    void valueCondition_data();
    void valueCondition();
    void identifierAndJoin();
    void entryDescription_data();
    void entryDescription();
    void filterOnDatabase_data();
    void filterOnDatabase();
};

// The words the strip under a grid uses for an entry follow the same syntax as the condition.
void TestGridFilter::entryDescription_data()
{
    // The field kind goes through the table as an int and is cast back to Kind where it is used.
    QTest::addColumn<int>("kind");
    QTest::addColumn<bool>("status");
    QTest::addColumn<QString>("entry");
    QTest::addColumn<QString>("expected");
    const int text = int(Kind::Text);
    const int number = int(Kind::Number);
    // Blanks around the entry are dropped from the words too, and a text column without an
    // operator reads as a prefix match.
    QTest::newRow("text begins with") << text << false << " 100 " << "Col begins with 100";
    QTest::newRow("number in text column") << text << false << "7" << "Col begins with 7";
    QTest::newRow("number in number column") << number << false << "7" << "Col = 7";
    // On a status column, an entry of digits is compared as a code, but letters are described as a
    // prefix of the description, not as the codes they resolve to.
    QTest::newRow("status value") << number << true << "16" << "Col = 16";
    QTest::newRow("status description") << number << true << "cr" << "Col begins with cr";
    QTest::newRow("not equal") << text << false << "<>M1" << "Col <> M1";
    QTest::newRow("other not equal") << text << false << "!= M1" << "Col <> M1";
    QTest::newRow("comparison") << number << false << ">=3" << "Col >= 3";
    QTest::newRow("empty") << text << false << "=" << "Col is empty";
    QTest::newRow("not empty") << text << false << "<>" << "Col is not empty";
    // An operator with no value gives no words, just as it gives no condition.
    QTest::newRow("no condition") << text << false << ">" << "";
}

void TestGridFilter::entryDescription()
{
    QFETCH(int, kind);
    QFETCH(bool, status);
    QFETCH(QString, entry);
    QFETCH(QString, expected);
    QCOMPARE(GridFilterCondition::entryDescription(QStringLiteral("Col"), Kind(kind), status, entry), expected);
}

void TestGridFilter::entryCondition_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<int>("kind");
    QTest::addColumn<bool>("status");
    QTest::addColumn<QString>("entry");
    QTest::addColumn<QString>("expected");

    const int text = int(Kind::Text);
    const int number = int(Kind::Number);
    const QString part = QStringLiteral("P_PART_NUMBER");
    const QString id = QStringLiteral("P_ID");
    const QString at = QStringLiteral("P_CHECKED_OUT");
    // Each helper below fixes the field, kind and status flag for its group, so a row only names
    // the entry and the exact SQL text expected.
    const auto row = [](const char* name, const QString& field, int kind, bool status, const QString& entry,
                        const char* expected) {
        QTest::newRow(name) << field << kind << status << entry << QString::fromUtf8(expected);
    };
    const auto textRow = [&](const char* name, const QString& entry, const char* expected) {
        row(name, part, text, false, entry, expected);
    };
    const auto numberRow = [&](const char* name, const QString& entry, const char* expected) {
        row(name, id, number, false, entry, expected);
    };
    const auto statusRow = [&](const char* name, const QString& entry, const char* expected) {
        row(name, at, number, true, entry, expected);
    };

    // An entry with no operator on a text column becomes a prefix LIKE with '!' as the escape
    // character, so for "50%" the typed percent becomes "!%" before the trailing wildcard is
    // added: '50!%%'.
    textRow("plain text begins with", "100", "`P_PART_NUMBER` LIKE '100%' ESCAPE '!'");
    textRow("blanks around are dropped", "  100 ", "`P_PART_NUMBER` LIKE '100%' ESCAPE '!'");
    textRow("quote doubled", "O'B", "`P_PART_NUMBER` LIKE 'O''B%' ESCAPE '!'");
    textRow("percent escaped", "50%", "`P_PART_NUMBER` LIKE '50!%%' ESCAPE '!'");
    textRow("underscore escaped", "a_b", "`P_PART_NUMBER` LIKE 'a!_b%' ESCAPE '!'");
    textRow("escape character escaped", "a!b", "`P_PART_NUMBER` LIKE 'a!!b%' ESCAPE '!'");
    // Only quote, percent, underscore and '!' are altered in the value, as these rows show, so a
    // backslash comes out as typed.
    textRow("backslash kept as it is", "a\\", "`P_PART_NUMBER` LIKE 'a\\%' ESCAPE '!'");
    // The quote is doubled, so the whole entry, semicolon and dashes included, stays inside one
    // string literal.
    textRow("statement breaker stays a value",
            "'; DROP TABLE programs; --", "`P_PART_NUMBER` LIKE '''; DROP TABLE programs; --%' ESCAPE '!'");
    textRow("always-true trick stays a value", "' OR '1'='1", "`P_PART_NUMBER` LIKE ''' OR ''1''=''1%' ESCAPE '!'");
    // The tab and the NUL are removed rather than turned into blanks, so "a", tab, "b", NUL, "c"
    // gives 'abc%'.
    textRow("control characters dropped",
            QStringLiteral("a\tb") + QChar(0) + "c", "`P_PART_NUMBER` LIKE 'abc%' ESCAPE '!'");
    // Text shaped like QString::arg placeholders comes out as typed, with only its percent signs
    // escaped.
    textRow("placeholder text", "%1 %2", "`P_PART_NUMBER` LIKE '!%1 !%2%' ESCAPE '!'");
    textRow("equal", "=O'Brien", "`P_PART_NUMBER` = 'O''Brien'");
    textRow("equal with blank after operator", "= x", "`P_PART_NUMBER` = 'x'");
    // A plain <> is never true for NULL in SQL, so the IS NULL branch keeps rows that have no
    // value at all.
    textRow("not equal keeps rows without value", "<>M1", "(`P_PART_NUMBER` IS NULL OR `P_PART_NUMBER` <> 'M1')");
    textRow("other not equal", "!=M1", "(`P_PART_NUMBER` IS NULL OR `P_PART_NUMBER` <> 'M1')");
    textRow("text comparison", ">=100", "`P_PART_NUMBER` >= '100'");
    textRow("less than", "<b", "`P_PART_NUMBER` < 'b'");
    // On a text column "=" alone means NULL or the empty string; "<>" alone needs both to be
    // false.
    textRow("empty", "=", "(`P_PART_NUMBER` IS NULL OR `P_PART_NUMBER` = '')");
    textRow("not empty", "<>", "(`P_PART_NUMBER` IS NOT NULL AND `P_PART_NUMBER` <> '')");
    // An operator without a value, or an entry of blanks, gives the empty string, which means no
    // filter at all.
    textRow("comparison without value", ">", "");
    textRow("blank entry", "   ", "");

    numberRow("number equal", "=7", "`P_ID` = 7");
    // On a number column a bare number means equality, unlike the prefix match of text.
    numberRow("plain number is equal", "7", "`P_ID` = 7");
    numberRow("signed number", ">+7", "`P_ID` > 7");
    // A leading sign and a decimal point are accepted; the plus sign is dropped from the literal.
    numberRow("decimal number", "<=-3.5", "`P_ID` <= -3.5");
    numberRow("number not equal", "<>7", "(`P_ID` IS NULL OR `P_ID` <> 7)");
    // An entry that is not a number and has no operator falls back to a prefix LIKE on the column
    // itself.
    numberRow("text in number column begins with", "7a", "`P_ID` LIKE '7a%' ESCAPE '!'");
    // With an operator but no number, the column is cast to CHAR and compared with the quoted
    // text.
    numberRow("text compared as shown", "=x'y", "CAST(`P_ID` AS CHAR) = 'x''y'");
    numberRow("exponent is not a number", "=1e5", "CAST(`P_ID` AS CHAR) = '1e5'");
    // A 19-digit value is not taken as a number either, so it is compared as text through the
    // cast.
    numberRow("too many digits is not a number",
              "=1234567890123456789", "CAST(`P_ID` AS CHAR) = '1234567890123456789'");
    numberRow("number empty", "=", "`P_ID` IS NULL");

    // Status rows use test::masterStatusItems(); "crib" matches, case ignored, the descriptions of
    // the items with codes 16 and 17, and the condition lists those codes.
    statusRow("status description prefix", "crib", "`P_CHECKED_OUT` IN (16, 17)");
    statusRow("status description equal", "=CRIB", "`P_CHECKED_OUT` = 16");
    // Not equal on a description becomes NOT IN the matching codes, with the IS NULL branch kept.
    statusRow("status description not equal", "<>CRIB", "(`P_CHECKED_OUT` IS NULL OR `P_CHECKED_OUT` NOT IN (16))");
    statusRow("status code", "16", "`P_CHECKED_OUT` = 16");
    statusRow("status code comparison", ">=10", "`P_CHECKED_OUT` >= 10");
    // An unknown description selects nothing with "1 = 0" rather than dropping the filter; its
    // negation, next row, is no condition at all.
    statusRow("status unknown description", "LOST", "1 = 0");
    statusRow("status not an unknown description", "<>LOST", "");
    // Descriptions cannot be ordered, so a comparison operator with a description selects nothing.
    statusRow("status descriptions have no order", ">CRIB", "1 = 0");
    // A quote in a description matches no item, so the text never reaches the SQL.
    statusRow("status quote in description", "x'", "1 = 0");
}

void TestGridFilter::entryCondition()
{
    QFETCH(QString, field);
    QFETCH(int, kind);
    QFETCH(bool, status);
    QFETCH(QString, entry);
    QFETCH(QString, expected);
    // Status items are supplied only for status rows; other rows pass an empty list so digits are
    // treated as plain numbers.
    const QVector<StatusItem> items = status ? test::masterStatusItems() : QVector<StatusItem>{};
    QCOMPARE(GridFilterCondition::entryCondition(field, Kind(kind), items, entry), expected);
}

void TestGridFilter::valueCondition_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<int>("kind");
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QString>("expected");
    QTest::newRow("text") << "T_MACHINE" << int(Kind::Text) << QVariant(QStringLiteral("M'1")) << "`T_MACHINE` = 'M''1'";
    QTest::newRow("integer") << "P_CHECKED_OUT" << int(Kind::Number) << QVariant(16) << "`P_CHECKED_OUT` = 16";
    QTest::newRow("long long") << "P_ID" << int(Kind::Number) << QVariant(qlonglong(-5)) << "`P_ID` = -5";
    // An invalid QVariant is the blanks choice: NULL or empty on text, NULL only on numbers.
    QTest::newRow("blanks in text") << "T_MACHINE" << int(Kind::Text) << QVariant() << "(`T_MACHINE` IS NULL OR `T_MACHINE` = '')";
    QTest::newRow("blanks in numbers") << "P_ID" << int(Kind::Number) << QVariant() << "`P_ID` IS NULL";
    // The time is written to whole seconds, so the 250 milliseconds are dropped from the literal.
    QTest::newRow("date and time")
        << "p_checked_out_date" << int(Kind::Text) << QVariant(QDateTime(QDate(2024, 3, 1), QTime(8, 30, 0, 250)))
        << "`p_checked_out_date` = '2024-03-01 08:30:00'";
    QTest::newRow("decimal") << "X" << int(Kind::Number) << QVariant(2.5) << "`X` = 2.5";
}

void TestGridFilter::valueCondition()
{
    QFETCH(QString, field);
    QFETCH(int, kind);
    QFETCH(QVariant, value);
    QFETCH(QString, expected);
    QCOMPARE(GridFilterCondition::valueCondition(field, Kind(kind), value), expected);
}

void TestGridFilter::identifierAndJoin()
{
    // The name is wrapped in backticks and a backtick inside it is doubled.
    QCOMPARE(GridFilterCondition::identifier(QStringLiteral("we`ird")), QStringLiteral("`we``ird`"));
    // A column bound to no field gives no condition, whatever was typed.
    QCOMPARE(GridFilterCondition::entryCondition(QString(), Kind::Text, {}, QStringLiteral("x")), QString());
    // join skips empty parts and joins the rest with AND, adding no parentheses of its own.
    QCOMPARE(GridFilterCondition::join({QStringLiteral("a = 1"), QString(), QStringLiteral("(b IS NULL OR b <> 2)")}),
             QStringLiteral("a = 1 AND (b IS NULL OR b <> 2)"));
    QCOMPARE(GridFilterCondition::join({}), QString());
}

namespace {

// Programs with part numbers that break naive quoting; each gets a kit line so that the master list holds it.
const QList<QPair<int, QString>> trickyParts = {
    {101, QStringLiteral("O'Brien")}, {102, QStringLiteral("50%")},   {103, QStringLiteral("50_x")},
    {104, QStringLiteral("500-9")},   {105, QStringLiteral("a\\b")},  {106, QStringLiteral("back\\")},
    {107, QStringLiteral("x;y")},     {108, QStringLiteral("--z")},   {109, QStringLiteral("a!b")},
};

// Lists P_PART_NUMBER of every record from the first to the end, leaving the cursor at the end.
QStringList partNumbers(Dataset& programs)
{
    QStringList parts;
    // A closed dataset yields a marker rather than an empty list, so it cannot pass for a case
    // that expects no rows.
    if (!programs.isActive())
        return {QStringLiteral("<closed>")};
    for (programs.first(); !programs.eof(); programs.next())
        parts << programs.asString(QStringLiteral("P_PART_NUMBER"));
    return parts;
}

} // namespace

void TestGridFilter::filterOnDatabase_data()
{
    QTest::addColumn<QString>("backend");
    // Each entry is split at the first '|'; the rest of the string, even if it holds another '|',
    // is the typed text.
    QTest::addColumn<QStringList>("entries"); // "<field>|<filter row text>"
    QTest::addColumn<QStringList>("expected");
    struct Case
    {
        const char* name;
        QStringList entries;
        QStringList expected;
    };
    // Expected part numbers are in the order the dataset returns them; an empty list means the
    // filter selects nothing, which the escaped "%" and the injection attempts must do.
    const QList<Case> cases = {
        {"quote", {"P_PART_NUMBER|O'B"}, {"O'Brien"}},
        {"percent is no wildcard", {"P_PART_NUMBER|50%"}, {"50%"}},
        {"underscore is no wildcard", {"P_PART_NUMBER|50_"}, {"50_x"}},
        {"backslash inside", {"P_PART_NUMBER|a\\"}, {"a\\b"}},
        {"backslash at the end", {"P_PART_NUMBER|back\\"}, {"back\\"}},
        {"backslash at the end, equal", {"P_PART_NUMBER|=back\\"}, {"back\\"}},
        {"semicolon", {"P_PART_NUMBER|x;y"}, {"x;y"}},
        {"comment dashes", {"P_PART_NUMBER|--"}, {"--z"}},
        {"escape character", {"P_PART_NUMBER|a!"}, {"a!b"}},
        {"statement breaker", {"P_PART_NUMBER|'; DROP TABLE programs; --"}, {}},
        {"always-true trick", {"P_PART_NUMBER|' OR '1'='1"}, {}},
        {"lone percent", {"P_PART_NUMBER|%"}, {}},
        {"machine with quote", {"T_MACHINE|=M'9"}, {"O'Brien"}},
        {"status by description", {"P_CHECKED_OUT|CRIB"}, {"050-100"}},
        {"number comparison", {"P_ID|<3"}, {"100-200", "100-300"}},
        {"text on a number column", {"P_ID|=x'y"}, {}},
        {"two columns", {"P_PART_NUMBER|100", "T_MACHINE|<>M1"}, {"100-300"}},
    };
    // Every case runs once for each back end tag, with the row named after both.
    for (const QString& backend : test::backendTags()) {
        for (const Case& c : cases)
            test::newBackendRow(backend, c.name) << c.entries << c.expected;
    }
}

void TestGridFilter::filterOnDatabase()
{
    QFETCH(QString, backend);
    QFETCH(QStringList, entries);
    QFETCH(QStringList, expected);

    // A new database is created for each row, so inserted programs and any damage never carry into
    // the next row.
    test::TestDatabases db;
    QVERIFY2(db.create(backend), qPrintable(db.errorText()));
    // Pre-incremented below, the gage counters start at 9001 and stay distinct for the nine parts.
    int counter = 9000;
    for (const auto& [id, part] : trickyParts) {
        QVERIFY(db.exec(test::TestDatabases::Database::PartPrograms,
                        QStringLiteral("INSERT INTO programs (P_ID, P_PART_NUMBER, P_OPERATION, T_MACHINE, P_CHECKED_OUT) "
                                       "VALUES (?, ?, '10', ?, 0)"),
                        {id, part, id == 101 ? QStringLiteral("M'9") : QStringLiteral("M5")}));
        QVERIFY(db.exec(test::TestDatabases::Database::PartPrograms,
                        QStringLiteral("INSERT INTO gages (S_COUNTER, S_ID, GageSN, CheckedOut, T_LINK) VALUES (?, ?, 'SN', 0, 0)"),
                        {++counter, id}));
    }
    test::RecordingPrompt prompt;
    DataStore store;
    QCOMPARE(store.connectBackend(db.config(), db.userDataDir(), prompt), DataStore::ConnectResult::Connected);
    const int all = store.programs()->recordCount();
    // The three programs the fixture already holds plus the nine tricky ones.
    QCOMPARE(all, 3 + int(trickyParts.size()));

    DataGrid grid(QStringLiteral("cxGrid1"), QStringLiteral("cxGrid1DBTableView1"));
    grid.setColumns(test::masterColumns());
    grid.setDataset(store.programs());
    // Each filter change reloads the program list, so the condition is executed by the back end
    // rather than applied in memory.
    QObject::connect(&grid, &DataGrid::filterConditionChanged, &store, &DataStore::ReloadProgramList);
    QSignalSpy changes(&grid, &DataGrid::filterConditionChanged);

    for (const QString& entry : entries) {
        const QString field = entry.section(QLatin1Char('|'), 0, 0);
        grid.setFilterRowText(QStringLiteral("cxGrid1DBTableView1") + field, entry.section(QLatin1Char('|'), 1));
    }
    // Each entry must emit exactly one change, so every entry has to give a new condition.
    QCOMPARE(changes.size(), entries.size());
    QStringList shown = partNumbers(*store.programs());
    QCOMPARE(shown, expected);
    // The grid's model must show as many rows as the reloaded dataset holds.
    QCOMPARE(grid.datasetModel()->rowCount(), int(expected.size()));

    // Whatever was typed, the tables are intact and clearing the filter lists every program again.
    for (const QString& entry : entries)
        grid.setFilterRowText(QStringLiteral("cxGrid1DBTableView1") + entry.section(QLatin1Char('|'), 0, 0), QString());
    // With every entry cleared the grid's condition is empty again.
    QCOMPARE(grid.filterCondition(), QString());
    // The full count comes back, which also shows no entry removed or altered any program.
    QCOMPARE(store.programs()->recordCount(), all);
}

// QTEST_MAIN supplies main() and creates the application object before the tests run.
QTEST_MAIN(TestGridFilter)
#include "tst_gridfilter.moc"
