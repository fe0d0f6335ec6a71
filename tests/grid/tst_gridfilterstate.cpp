// A grid's filter choices without any widget: the condition and the words they make, what is given to
// the grid's owner and when, clearing, what Refresh clears, and the strip's text.
#include "GridFixtures.h"

#include "grid/GridFilterState.h"

#include <QTest>

using namespace morvale;
using Kind = GridFilterCondition::FieldKind;
using Field = GridFilterState::Field;
using DropDownItem = GridFilterState::DropDownItem;

namespace {

// Columns: 0 "Part #" (text), 1 "AT" (status), 2 "Machine" (text), 3 bound to no field, 4 bound to a field
// the open dataset lacks.
QVector<Field> fields()
{
    // The vector is rebuilt on each call; the state takes the fields every time, so its column i
    // pairs with element i here.
    return {Field{QStringLiteral("P_PART_NUMBER"), QStringLiteral("Part #"), Kind::Text, {}, true},
            Field{QStringLiteral("P_CHECKED_OUT"), QStringLiteral("AT"), Kind::Number, test::masterStatusItems(), true},
            Field{QStringLiteral("T_MACHINE"), QStringLiteral("Machine"), Kind::Text, {}, true},
            Field{QString(), QStringLiteral("Unbound"), Kind::Text, {}, true},
            Field{QStringLiteral("GONE"), QStringLiteral("Gone"), Kind::Text, {}, false}};
}

GridFilterState filterState()
{
    // The state gets one column per field, so indices 0 to 4 are valid and 9 or -1 are out of
    // range.
    GridFilterState state;
    state.resetColumns(static_cast<int>(fields().size()));
    return state;
}

DropDownItem choice(const QVariant& value)
{
    // An invalid value becomes the "(Blanks)" item with its flag set; any other value is shown as
    // its string.
    return {value.isValid() ? value.toString() : QStringLiteral("(Blanks)"), value, !value.isValid()};
}

} // namespace

class TestGridFilterState : public QObject
{
    Q_OBJECT
private slots:
    void conditionAndWords_data();
    void conditionAndWords();
    void givesOnlyWhatChanged();
    void clearingAndRefresh();
    void strip_data();
    void strip();
};

void TestGridFilterState::conditionAndWords_data()
{
    QTest::addColumn<QStringList>("entries"); // "<column>|<filter row text>"
    QTest::addColumn<QVariantList>("choices"); // per column from 0: a value, or an invalid QVariant for the blanks;
                                               // a null string: no choice
    QTest::addColumn<QString>("condition");
    QTest::addColumn<QString>("words");
    // A null string in the choices column means no choice for that column, distinct from an
    // invalid QVariant, which picks the blanks.
    const QVariant none = QVariant(QString());
    QTest::newRow("nothing") << QStringList{} << QVariantList{} << "" << "";
    QTest::newRow("an entry") << QStringList{"0|100"} << QVariantList{}
                              << "`P_PART_NUMBER` LIKE '100%' ESCAPE '!'" << "Part # begins with 100";
    QTest::newRow("blank entry") << QStringList{"0|   "} << QVariantList{} << "" << "";
    QTest::newRow("a choice") << QStringList{} << QVariantList{none, none, QStringLiteral("M'1")}
                              << "`T_MACHINE` = 'M''1'" << "Machine: M'1";
    QTest::newRow("blanks of a text column") << QStringList{} << QVariantList{none, none, QVariant()}
                                             << "(`T_MACHINE` IS NULL OR `T_MACHINE` = '')" << "Machine: (Blanks)";
    QTest::newRow("a status value chosen") << QStringList{} << QVariantList{none, 16} << "`P_CHECKED_OUT` = 16"
                                           << "AT: 16";
    // An entry and a choice on the same column are both kept, the entry first; the words are
    // joined with "; ".
    QTest::newRow("entry and choice of one column") << QStringList{"2|<>M2"} << QVariantList{none, none, QStringLiteral("M1")}
                                                    << "(`T_MACHINE` IS NULL OR `T_MACHINE` <> 'M2') AND `T_MACHINE` = 'M1'"
                                                    << "Machine <> M2; Machine: M1";
    // Parts follow column order 0, 1, 2 whatever order they were set in; an "=" entry reads
    // "Machine = M1" while a choice reads "Machine: M1".
    QTest::newRow("designed order, whatever the order set") << QStringList{"2|=M1", "0|1"} << QVariantList{none, 0}
                                                            << "`P_PART_NUMBER` LIKE '1%' ESCAPE '!' AND "
                                                               "`P_CHECKED_OUT` = 0 AND `T_MACHINE` = 'M1'"
                                                            << "Part # begins with 1; AT: 0; Machine = M1";
    QTest::newRow("status description") << QStringList{"1|crib"} << QVariantList{} << "`P_CHECKED_OUT` IN (16, 17)"
                                        << "AT begins with crib";
    QTest::newRow("entry with no condition") << QStringList{"0|>"} << QVariantList{} << "" << "";
    // A column bound to no field ignores both its entry and its choice.
    QTest::newRow("column bound to no field") << QStringList{"3|x"} << QVariantList{none, none, none, QStringLiteral("x")}
                                              << "" << "";
    // The column whose field the dataset lacks is ignored, while other columns still filter.
    QTest::newRow("field the dataset lacks") << QStringList{"4|x", "0|=a"} << QVariantList{} << "`P_PART_NUMBER` = 'a'"
                                             << "Part # = a";
    QTest::newRow("column out of range") << QStringList{"9|x", "-1|y"} << QVariantList{} << "" << "";
}

void TestGridFilterState::conditionAndWords()
{
    QFETCH(QStringList, entries);
    QFETCH(QVariantList, choices);
    QFETCH(QString, condition);
    QFETCH(QString, words);
    GridFilterState state = filterState();
    for (const QString& entry : entries)
        state.setEntry(entry.section(u'|', 0, 0).toInt(), entry.section(u'|', 1));
    for (int column = 0; column < choices.size(); ++column) {
        const QVariant& value = choices.at(column);
        // Only the null string is skipped; an invalid QVariant still sets the blanks choice.
        if (!(value.typeId() == QMetaType::QString && value.toString().isNull()))
            state.setDropDown(column, choice(value));
    }
    QCOMPARE(state.condition(fields()), condition);
    // give reports true only when the condition differs from the last one given, which from a
    // fresh state means whenever the condition is not empty.
    QCOMPARE(state.give(fields()), !condition.isEmpty());
    QCOMPARE(state.conditionGiven(), condition);
    QCOMPARE(state.descriptionGiven(), words);
}

void TestGridFilterState::givesOnlyWhatChanged()
{
    GridFilterState state = filterState();
    state.setNote(QStringLiteral("Programs using gage SN-3"));
    QVERIFY(!state.give(fields())); // nothing filters, as before: no new condition and the note stays
    QCOMPARE(state.note(), QStringLiteral("Programs using gage SN-3"));

    state.setEntry(0, QStringLiteral("1"));
    QVERIFY(state.give(fields()));
    QVERIFY(state.note().isEmpty()); // the rows are rebuilt from the whole list
    QVERIFY(!state.give(fields()));
    state.setEntry(0, QStringLiteral(" 1 ")); // the same condition
    QVERIFY(!state.give(fields()));

    // A choice set and taken back gives the condition twice; taking back no choice changes nothing.
    state.setDropDown(2, choice(QStringLiteral("M1")));
    // The choice adds a second part, so the condition changes and is given.
    QVERIFY(state.give(fields()));
    // clearDropDown returns whether there was a choice to remove, so a second call returns false.
    QVERIFY(state.clearDropDown(2));
    QVERIFY(!state.clearDropDown(2));
    QVERIFY(!state.hasDropDown(2));
    QVERIFY(state.give(fields()));
    // With the choice gone, the condition falls back to the entry alone.
    QCOMPARE(state.conditionGiven(), QStringLiteral("`P_PART_NUMBER` LIKE '1%' ESCAPE '!'"));

    // Emptied, the empty condition is given, without words.
    state.setEntry(0, QString());
    QVERIFY(state.give(fields()));
    QVERIFY(state.conditionGiven().isEmpty());
    QVERIFY(state.descriptionGiven().isEmpty());
}

void TestGridFilterState::clearingAndRefresh()
{
    // The note is set after give, since giving a new condition empties the note.
    const auto filtered = [] {
        GridFilterState state = filterState();
        state.setEntry(0, QStringLiteral("1"));
        state.setDropDown(2, choice(QStringLiteral("M1")));
        state.give(fields());
        state.setNote(QStringLiteral("a search"));
        return state;
    };
    // Clearing drops the entries, the choices and what was given; the owner's note stays.
    GridFilterState cleared = filtered();
    cleared.clear();
    QCOMPARE(cleared.condition(fields()), QString());
    QVERIFY(cleared.entry(0).isEmpty());
    QVERIFY(!cleared.hasDropDown(2));
    QVERIFY(cleared.conditionGiven().isEmpty());
    QVERIFY(cleared.descriptionGiven().isEmpty());
    QCOMPARE(cleared.note(), QStringLiteral("a search"));
    QVERIFY(!cleared.give(fields())); // the owner reloads by itself: nothing to give
    // Clearing keeps the column count.
    QCOMPARE(cleared.columnCount(), 5);

    // Refresh shows the whole list: the note goes too, and the strip with it.
    GridFilterState refreshed = filtered();
    refreshed.showAll();
    QVERIFY(refreshed.condition(fields()).isEmpty());
    QVERIFY(refreshed.conditionGiven().isEmpty());
    QVERIFY(refreshed.note().isEmpty());
    // With no filter and no note, the strip is hidden even with the filter row hidden.
    QVERIFY(!refreshed.strip(false).shown);

    // New columns start over.
    GridFilterState reset = filtered();
    // resetColumns drops every entry and what was given, and sizes the state to the new count;
    // appendColumn adds one more.
    reset.resetColumns(2);
    QCOMPARE(reset.columnCount(), 2);
    QVERIFY(reset.entry(0).isEmpty());
    QVERIFY(reset.conditionGiven().isEmpty());
    reset.appendColumn();
    QCOMPARE(reset.columnCount(), 3);
}

void TestGridFilterState::strip_data()
{
    QTest::addColumn<QString>("note");
    QTest::addColumn<QString>("entry");
    QTest::addColumn<bool>("filterRowVisible");
    QTest::addColumn<QString>("text"); // empty: the strip is hidden
    QTest::addColumn<QString>("button");
    // The strip shows only when something filters and the filter row is hidden, or when there is a
    // note; the note takes "Show All", a filter "Clear Filter".
    QTest::newRow("nothing") << "" << "" << false << "" << "";
    QTest::newRow("filter, row hidden") << "" << "O'B" << false << "Filtered: Part # begins with O'B" << "Clear Filter";
    // With the filter row visible the entry is already shown there, so the strip stays hidden.
    QTest::newRow("filter, row shown") << "" << "O'B" << true << "" << "";
    QTest::newRow("note") << "Programs using gage SN-3" << "" << true << "Programs using gage SN-3" << "Show All";
}

void TestGridFilterState::strip()
{
    QFETCH(QString, note);
    QFETCH(QString, entry);
    QFETCH(bool, filterRowVisible);
    QFETCH(QString, text);
    QFETCH(QString, button);
    GridFilterState state = filterState();
    state.setEntry(0, entry);
    state.give(fields());
    // The note is set after give, as give would empty it when the condition changes.
    state.setNote(note);
    const GridFilterState::Strip strip = state.strip(filterRowVisible);
    QCOMPARE(strip.shown, !text.isEmpty());
    QCOMPARE(strip.text, text);
    QCOMPARE(strip.buttonCaption, button);
}

// Runs without a GUI application object, as no widget is built here.
QTEST_GUILESS_MAIN(TestGridFilterState)
#include "tst_gridfilterstate.moc"
