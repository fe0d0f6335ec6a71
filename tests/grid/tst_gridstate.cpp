// A grid's column layout, sorting and grouping without any widget: the rules of header clicks, grouping,
// moving and hiding columns, and a layout's way through the configuration file, damaged entries included.
#include "config/IniFile.h"
#include "grid/GridLayoutStore.h"
#include "grid/GridState.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace morvale;
using namespace Qt::StringLiterals;

namespace {

// Short form and view names; unlike DataGrid, GridState is stored and restored with the view name
// passed separately.
const QString Form = QStringLiteral("Form1");
const QString View = QStringLiteral("View1");

// Columns A to E, 60, 70, ... pixels wide.
GridState fiveColumns()
{
    // Five columns named A to E, widths 60 + 10*i, so A is 60 and E is 100; reset() installs them
    // as the designed columns, logical index equal to position.
    QVector<GridColumnState> columns;
    for (int i = 0; i < 5; ++i) {
        GridColumnState c;
        c.componentName = QString(QChar(u'A' + i));
        c.width = 60 + 10 * i;
        columns << c;
    }
    GridState state;
    state.reset(columns);
    return state;
}

// Logical index of the named column, or -1 when there is none, as describe() checks.
int col(const GridState& state, const char* name)
{
    return state.columnOf(QLatin1String(name));
}

// "A+ B-": the sorted columns in sort order, + ascending, - descending.
QString sorting(const GridState& state)
{
    // Walks sortColumns() in sort order and marks each column '-' if descending and '+' otherwise,
    // so "A+ B-" means A sorted first, ascending.
    QStringList parts;
    for (int c : state.sortColumns())
        parts << state.column(c).componentName + (state.sortOrder(c) == SortOrder::Descending ? u'-' : u'+');
    return parts.join(u' ');
}

void setSorting(GridState& state, const QString& text)
{
    // Each part's first character is the column name, so only the one-letter names of
    // fiveColumns() work; setSortOrder appends each column after those already sorted, giving the
    // parts' order as sort order.
    for (const QString& part : text.split(u' ', Qt::SkipEmptyParts))
        state.setSortOrder(state.columnOf(part.left(1)), part.endsWith(u'-') ? SortOrder::Descending : SortOrder::Ascending);
}

QString grouping(const GridState& state)
{
    // Grouped column names in group level order, joined by spaces.
    QStringList names;
    for (int c : state.groupColumns())
        names << state.column(c).componentName;
    return names.join(u' ');
}

// Everything a layout keeps of one column, in one line.
QString describe(const GridState& state, const QString& name)
{
    // A missing column prints "<missing>" instead of reading state with index -1; the fields cover
    // every value a layout section holds, so two equal lines mean equal layouts for that column.
    const int c = state.columnOf(name);
    if (c < 0)
        return QStringLiteral("<missing>");
    return QStringLiteral("width=%1 align=%2 index=%3 visible=%4 sort=%5/%6 group=%7 wasVisible=%8")
        .arg(state.width(c))
        .arg(int(state.alignment(c)))
        .arg(state.position(c))
        .arg(int(state.isVisible(c)))
        .arg(sortOrderWord(state.sortOrder(c)))
        .arg(state.sortIndex(c))
        .arg(state.groupIndex(c))
        .arg(int(state.wasVisibleBeforeGrouping(c)));
}

QString describeAll(const GridState& state)
{
    // The group-by box flag, then one describe() line per column in componentNames() order, so
    // added columns are compared as well.
    QStringList lines{QStringLiteral("box=%1").arg(int(state.isGroupByBoxVisible()))};
    for (const QString& name : state.componentNames())
        lines << name + u' ' + describe(state, name);
    return lines.join(u'\n');
}

// The section name the store uses for one column of Form's View.
QString columnSection(const QString& column)
{
    return GridLayoutStore::columnSection(Form, View, column);
}

} // namespace

// The grid rules are tested on GridState alone, without a widget; only the layout tests need a
// file, created afresh by init().
class TestGridState : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void sortClick_data();
    void sortClick();
    void sortPlacesAndClearing();
    void groupingRemembersVisibilityAndClampsLevels();
    void movingHidingAndWidths();
    void addedColumnsAreUniqueByName();
    void layoutRoundTrip();
    void restoreKeepsWhatTheFileLacks();
    void damagedEntries_data();
    void damagedEntries();

private:
    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_path;
};

// Runs before every test slot, giving each its own empty directory.
void TestGridState::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    m_path = m_dir->filePath(QStringLiteral("Morvale.ini"));
}

// Each row: the initial sorting in sorting() notation, the grouped columns, the clicked column,
// the click kind as an int because the enum cannot be a QTest column, and the expected sorting.
void TestGridState::sortClick_data()
{
    QTest::addColumn<QString>("sorted");
    QTest::addColumn<QString>("grouped");
    QTest::addColumn<QString>("column");
    QTest::addColumn<int>("click");
    QTest::addColumn<QString>("expected");
    const int alone = int(GridState::SortClick::Alone);
    const int add = int(GridState::SortClick::Add);
    const int remove = int(GridState::SortClick::Remove);
    QTest::newRow("alone: first click ascending") << "" << "" << "A" << alone << "A+";
    QTest::newRow("alone: drops the others") << "A+ B-" << "" << "C" << alone << "C+";
    QTest::newRow("alone: ascending turns descending") << "A+ B-" << "" << "A" << alone << "A-";
    QTest::newRow("alone: descending turns ascending") << "B- A-" << "" << "A" << alone << "A+";
    // The grouped column C keeps its descending sorting and its first place; only the ungrouped A
    // is replaced by B.
    QTest::newRow("alone: grouped columns keep their sorting") << "C- A+" << "C" << "B" << alone << "C- B+";
    // An Alone click on a grouped column adds it after the existing sorting instead of dropping
    // the others.
    QTest::newRow("alone on a grouped column adds") << "A+" << "C" << "C" << alone << "A+ C+";
    QTest::newRow("add: last") << "A+ B-" << "" << "C" << add << "A+ B- C+";
    QTest::newRow("add: a sorted column turns in place") << "A+ B-" << "" << "A" << add << "A- B-";
    QTest::newRow("remove") << "A+ B- C+" << "" << "B" << remove << "A+ C+";
    QTest::newRow("remove: an unsorted column") << "A+" << "" << "B" << remove << "A+";
    // "Z" is not a column, so columnOf gives -1 and the click changes nothing.
    QTest::newRow("a column out of range") << "A+" << "" << "Z" << alone << "A+";
}

void TestGridState::sortClick()
{
    QFETCH(QString, sorted);
    QFETCH(QString, grouped);
    QFETCH(QString, column);
    QFETCH(int, click);
    QFETCH(QString, expected);
    GridState state = fiveColumns();
    setSorting(state, sorted);
    // Level 99 is clamped to the next free level, so the columns are grouped in the listed order.
    for (const QString& name : grouped.split(u' ', Qt::SkipEmptyParts))
        state.setGroupIndex(state.columnOf(name), 99);
    state.sortClick(state.columnOf(column), GridState::SortClick(click));
    QCOMPARE(sorting(state), expected);
    QCOMPARE(grouping(state), grouped);
    // Every column not sorted has no sort order of its own.
    for (int c = 0; c < state.columnCount(); ++c)
        QCOMPARE(state.sortOrder(c) != SortOrder::None, state.sortIndex(c) >= 0);
}

void TestGridState::sortPlacesAndClearing()
{
    GridState state = fiveColumns();
    setSorting(state, QStringLiteral("A+ B- C+"));
    // setSortIndex moves an already sorted column within the sort list and returns true.
    QVERIFY(state.setSortIndex(col(state, "C"), 0));
    QCOMPARE(sorting(state), QStringLiteral("C+ A+ B-"));
    QVERIFY(state.setSortIndex(col(state, "C"), 99)); // clamped: last
    QCOMPARE(sorting(state), QStringLiteral("A+ B- C+"));
    // D has no sort order, so a sort index cannot put it in the list and false is returned.
    QVERIFY(!state.setSortIndex(col(state, "D"), 0)); // not sorted: stays out
    QCOMPARE(sorting(state), QStringLiteral("A+ B- C+"));
    state.setSortOrder(col(state, "B"), SortOrder::Ascending); // keeps its place
    QCOMPARE(sorting(state), QStringLiteral("A+ B+ C+"));

    // sortBy keeps a grouped column's sorting; clearSorting drops all of it.
    state.setGroupIndex(col(state, "C"), 0);
    // sortBy drops A and B but keeps the grouped C's sorting, so D follows it.
    state.sortBy(col(state, "D"), SortOrder::Descending);
    QCOMPARE(sorting(state), QStringLiteral("C+ D-"));
    state.clearSorting();
    QCOMPARE(sorting(state), QString());
    // clearSorting removes the grouped column's own sort order too.
    QCOMPARE(state.sortOrder(col(state, "C")), SortOrder::None);

    // A grouped column shows ascending without a sort order of its own and groups in its sort direction.
    QCOMPARE(state.shownSortOrder(col(state, "C")), SortOrder::Ascending);
    QCOMPARE(state.groupOrder(col(state, "C")), SortOrder::Ascending);
    state.setSortOrder(col(state, "C"), SortOrder::Descending);
    QCOMPARE(state.shownSortOrder(col(state, "C")), SortOrder::Descending);
    QCOMPARE(state.groupOrder(col(state, "C")), SortOrder::Descending);
    QCOMPARE(state.shownSortOrder(col(state, "A")), SortOrder::None);
}

void TestGridState::groupingRemembersVisibilityAndClampsLevels()
{
    GridState state = fiveColumns();
    state.setVisible(col(state, "B"), false);
    // Level 5 with nothing grouped yet is clamped to level 0; B was hidden, so it remembers not
    // being visible.
    QVERIFY(state.setGroupIndex(col(state, "B"), 5)); // clamped to the first level
    // A placed at level 0 pushes B to level 1.
    QVERIFY(state.setGroupIndex(col(state, "A"), 0));
    QCOMPARE(grouping(state), QStringLiteral("A B"));
    QVERIFY(!state.wasVisibleBeforeGrouping(col(state, "B")));
    QVERIFY(state.wasVisibleBeforeGrouping(col(state, "A")));

    // Moving a grouped column to another level keeps what it remembered.
    state.setVisible(col(state, "B"), true);
    // Changing level keeps the remembered visibility from first grouping, even though B is now
    // shown.
    QVERIFY(state.setGroupIndex(col(state, "B"), 0));
    QCOMPARE(grouping(state), QStringLiteral("B A"));
    QVERIFY(!state.wasVisibleBeforeGrouping(col(state, "B")));

    QVERIFY(state.setGroupIndex(col(state, "B"), -1));
    // setGroupIndex returns false when nothing changes: B is no longer grouped, and -1 is no
    // column.
    QVERIFY(!state.setGroupIndex(col(state, "B"), -1)); // not grouped any more: nothing changes
    QVERIFY(!state.setGroupIndex(-1, 0));
    QCOMPARE(grouping(state), QStringLiteral("A"));
    // ungroupAll returns true only while something was grouped.
    QVERIFY(state.ungroupAll());
    QVERIFY(!state.ungroupAll());
    QCOMPARE(state.groupIndex(col(state, "A")), -1);
}

void TestGridState::movingHidingAndWidths()
{
    GridState state = fiveColumns();
    // D to position 0 gives order {3, 0, 1, 2, 4}; A to 99 is clamped to the end, giving {3, 1, 2,
    // 4, 0}, where order() lists logical indexes by position.
    state.moveColumn(col(state, "D"), 0);
    state.moveColumn(col(state, "A"), 99); // clamped: last
    QCOMPARE(state.order(), (QVector<int>{3, 1, 2, 4, 0}));
    QCOMPARE(state.position(col(state, "A")), 4);

    // Hidden columns keep their place and width; the last column shown cannot be hidden.
    state.setVisible(col(state, "B"), false);
    // Widths of 0 and below are ignored, so B keeps 70, while 90 applies even though B is hidden.
    state.setWidth(col(state, "B"), 0);
    state.setWidth(col(state, "B"), -4);
    QCOMPARE(state.width(col(state, "B")), 70);
    state.setWidth(col(state, "B"), 90);
    QCOMPARE(state.width(col(state, "B")), 90);
    QCOMPARE(state.visibleComponentNames(), (QStringList{"D", "C", "E", "A"}));
    // Hidden B keeps position 1 although it is missing from the visible names.
    QCOMPARE(state.position(col(state, "B")), 1);
    // Hides C, E and A one by one, each time checking that more than one column is shown; D
    // remains as the last.
    for (const char* name : {"C", "E", "A"}) {
        QVERIFY(state.canHideColumn());
        state.setVisible(col(state, name), false);
    }
    QCOMPARE(state.visibleCount(), 1);
    QVERIFY(!state.canHideColumn());
}

void TestGridState::addedColumnsAreUniqueByName()
{
    GridState state = fiveColumns();
    // Names are matched regardless of case, so "c" finds C at 2.
    QCOMPARE(state.columnOf(QStringLiteral("c")), 2);
    // Adding fails with -1 for a name already present, in any case, and for an empty name.
    QCOMPARE(state.addColumn(QStringLiteral("c")), -1);
    QCOMPARE(state.addColumn(QString()), -1);
    // A new column gets the next logical index 5, last position, width 64, left alignment, visible
    // and ungrouped.
    QCOMPARE(state.addColumn(QStringLiteral("OLD")), 5);
    QCOMPARE(describe(state, QStringLiteral("old")),
             QStringLiteral("width=64 align=0 index=5 visible=1 sort=soNone/-1 group=-1 wasVisible=1"));
}

// Everything a layout holds comes back from the file as it was, and is written again to the letter.
void TestGridState::layoutRoundTrip()
{
    GridState state = fiveColumns();
    state.setGroupByBoxVisible(true);
    state.moveColumn(col(state, "E"), 1);
    state.setVisible(col(state, "D"), false);
    state.setWidth(col(state, "D"), 123);
    state.setAlignment(col(state, "B"), AlignmentHorz::Center);
    setSorting(state, QStringLiteral("C- A+"));
    state.setGroupIndex(col(state, "B"), 0);
    state.setGroupIndex(col(state, "D"), 1);
    // The restored state starts from fiveColumns(), so restore must add Added from its section for
    // describeAll to match.
    state.addColumn(QStringLiteral("Added"));
    IniFile ini(m_path);
    GridLayoutStore::store(state, ini, Form, View);

    GridState restored = fiveColumns();
    QVERIFY(GridLayoutStore::restore(restored, IniFile(m_path), Form, View));
    QCOMPARE(describeAll(restored), describeAll(state));
    // D was hidden before it was grouped, and that memory survives the file.
    QVERIFY(!restored.wasVisibleBeforeGrouping(col(restored, "D")));

    const QString again = m_dir->filePath(QStringLiteral("again.ini"));
    IniFile out(again);
    GridLayoutStore::store(restored, out, Form, View);
    QFile first(m_path);
    QFile second(again);
    QVERIFY(first.open(QIODevice::ReadOnly) && second.open(QIODevice::ReadOnly));
    // Byte-for-byte comparison, so key order and spelling must also be the same on the second
    // store.
    QCOMPARE(second.readAll(), first.readAll());
}

void TestGridState::restoreKeepsWhatTheFileLacks()
{
    QFile file(m_path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    // A section for lowercase "b", matched to B regardless of case, holds only Width; the second
    // section belongs to another form.
    file.write(QStringLiteral("[%1]\n=\nWidth=99\n[Other.View1/C: TcxGridDBColumn]\n=\nVisible=False\n")
                   .arg(columnSection(QStringLiteral("b")))
                   .toUtf8());
    file.close();
    GridState state = fiveColumns();
    setSorting(state, QStringLiteral("A-"));
    const QString before = describeAll(state);
    QVERIFY(GridLayoutStore::restore(state, IniFile(m_path), Form, View));
    QString expected = before;
    // Only B's width changes; the sorting A- and every value the file lacks stay as they were.
    expected.replace(QStringLiteral("B width=70"), QStringLiteral("B width=99"));
    QCOMPARE(describeAll(state), expected);

    GridState untouched = fiveColumns();
    // A missing file and a form with no sections both make restore return false and leave the
    // state untouched.
    QVERIFY(!GridLayoutStore::restore(untouched, IniFile(m_dir->filePath(QStringLiteral("none.ini"))), Form, View));
    QVERIFY(!GridLayoutStore::restore(untouched, IniFile(m_path), QStringLiteral("Form2"), View));
    QCOMPARE(describeAll(untouched), describeAll(fiveColumns()));
}

// Each row: the keys of column C's section, and what C holds afterwards. Unreadable values are dropped one
// by one; the readable keys beside them, and the sections of other columns, still apply.
void TestGridState::damagedEntries_data()
{
    QTest::addColumn<QString>("keys");
    QTest::addColumn<QString>("expected");
    // C as fiveColumns() makes it: width 60 + 2*10 = 80 at position 2; each row's expectation
    // changes only what its keys should change.
    const QString fresh = QStringLiteral("width=80 align=0 index=2 visible=1 sort=soNone/-1 group=-1 wasVisible=1");
    const auto with = [&](const char* from, const char* to) {
        return QString(fresh).replace(QLatin1String(from), QLatin1String(to));
    };
    QTest::newRow("width not a number") << "Width=abc" << fresh;
    QTest::newRow("width zero") << "Width=0" << fresh;
    QTest::newRow("width negative") << "Width=-5" << fresh;
    // Widths above 10000 are capped rather than dropped.
    QTest::newRow("width too large is capped") << "Width=123456" << with("width=80", "width=10000");
    QTest::newRow("width with blanks") << "Width= 88 " << with("width=80", "width=88");
    QTest::newRow("alignment out of range") << "AlignmentHorz=7" << fresh;
    QTest::newRow("alignment negative") << "AlignmentHorz=-1" << fresh;
    QTest::newRow("alignment centre") << "AlignmentHorz=2" << with("align=0", "align=2");
    QTest::newRow("index negative") << "Index=-3" << fresh;
    // Index 99 is clamped to position 4, last of five columns.
    QTest::newRow("index past the end goes last") << "Index=99" << with("index=2", "index=4");
    QTest::newRow("index first") << "Index=0" << with("index=2", "index=0");
    QTest::newRow("visible unreadable") << "Visible=perhaps" << fresh;
    QTest::newRow("visible as a number") << "Visible=0" << with("visible=1", "visible=0");
    QTest::newRow("visible in other case") << "Visible=fALSE" << with("visible=1", "visible=0");
    QTest::newRow("sort order unknown") << "SortOrder=soSideways\nSortIndex=0" << fresh;
    // The sort order word is matched regardless of case; as the only sorted column, C gets sort
    // index 0.
    QTest::newRow("sort order in other case") << "SortOrder=SODESCENDING" << with("soNone/-1", "soDescending/0");
    // A SortIndex without a sort order adds no sorting.
    QTest::newRow("sort index without a sort order") << "SortIndex=0" << fresh;
    QTest::newRow("sort index unreadable keeps the order") << "SortOrder=soAscending\nSortIndex=x"
                                                           << with("soNone/-1", "soAscending/0");
    QTest::newRow("group index unreadable") << "GroupIndex=first" << fresh;
    // Level 7 is clamped to 0, the first free level, as nothing else is grouped.
    QTest::newRow("group index past the levels") << "GroupIndex=7" << with("group=-1", "group=0");
    QTest::newRow("was visible unreadable") << "WasVisibleBeforeGrouping=2x" << fresh;
    QTest::newRow("was visible false") << "WasVisibleBeforeGrouping=False" << with("wasVisible=1", "wasVisible=0");
    QTest::newRow("keys in other case and order")
        << "visible=False\nwidth=50" << with("width=80", "width=50").replace(u"visible=1"_s, u"visible=0"_s);
    QTest::newRow("the readable key beside a damaged one applies") << "Width=abc\nIndex=1"
                                                                   << with("index=2", "index=1");
}

// Besides C's section, the file gives A Width=55 and the view section an unreadable GroupByBox,
// which must not stop the other sections from applying.
void TestGridState::damagedEntries()
{
    QFETCH(QString, keys);
    QFETCH(QString, expected);
    QFile file(m_path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(QStringLiteral("[%1]\n=\nWidth=55\n[%2]\n=\n%3\n[%4]\n=\nGroupByBox=maybe\n")
                   .arg(columnSection(QStringLiteral("A")), columnSection(QStringLiteral("C")), keys,
                        GridLayoutStore::viewSection(Form, View))
                   .toUtf8());
    file.close();
    GridState state = fiveColumns();
    QVERIFY(GridLayoutStore::restore(state, IniFile(m_path), Form, View));
    QCOMPARE(describe(state, QStringLiteral("C")), expected);
    QCOMPARE(state.width(col(state, "A")), 55);
    QVERIFY(!state.isGroupByBoxVisible());
    // Restoring sections only for existing columns adds none.
    QCOMPARE(state.columnCount(), 5);
}

// GridState needs no widgets, so the test runs without a GUI application.
QTEST_GUILESS_MAIN(TestGridState)
#include "tst_gridstate.moc"
