// Grid layouts in the configuration file: the exact text written, restore and round trip, columns the view
// lacks, and files that hold no layout or damaged values.
#include "GridFixtures.h"

#include "config/IniFile.h"
#include "grid/DataGrid.h"
#include "grid/GridLayoutStore.h"

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace morvale;

namespace {

// Every column's component name is this view name followed by its field name, so c("P_ID") gives
// "cxGrid1DBTableView1P_ID"; the section headers in knownLayout() repeat the same joined name
// after the slash.
const QString View = QStringLiteral("cxGrid1DBTableView1");

QString c(const char* field)
{
    return View + QLatin1String(field);
}

// Builds the grid named cxGrid1 with the fixture's columns and gives eight of them the widths
// knownLayout() writes, so a grid changed only in visibility, order, sorting and the group box
// stores exactly that text; nothingToRestore expects eight columns from it.
std::unique_ptr<DataGrid> masterGrid()
{
    auto grid = std::make_unique<DataGrid>(QStringLiteral("cxGrid1"), View);
    grid->setColumns(test::masterColumns());
    const QList<QPair<const char*, int>> widths = {{"P_CHECKED_OUT", 40}, {"P_PART_NUMBER", 120}, {"P_OPERATION", 50},
                                                   {"P_PART_DESCRIPTION", 150}, {"T_MACHINE", 80},
                                                   {"P_OP_DESCRIPTION", 100}, {"P_FIG_CODE", 64}, {"P_ID", 70}};
    for (const auto& [field, width] : widths)
        grid->setColumnWidth(c(field), width);
    return grid;
}

// Reads the file as UTF-8 and splits it into lines, chopping a trailing '\r' so CRLF and LF files
// compare alike and dropping empty lines at the end so a final newline does not matter; an
// unopenable file yields the one line "<unreadable>", which makes the QCOMPARE fail with a
// readable difference instead of an empty list.
QStringList fileLines(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {QStringLiteral("<unreadable>")};
    QStringList lines = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'));
    for (QString& line : lines) {
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
    }
    while (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

// Truncates any earlier content; a failed open is recorded by QVERIFY, which returns from this
// helper only.
void writeFile(const QString& path, const QString& text)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(text.toUtf8());
}

// The ten lines of one column section as the store writes them: the header with the form, view and
// component name, a lone "=" line, then the eight keys in this fixed order, booleans spelled True
// and False.
QStringList columnSection(const char* field, int group, int width, int alignment, int index, bool visible,
                          const char* sortOrder, int sortIndex, bool wasVisible)
{
    const auto b = [](bool v) { return v ? QStringLiteral("True") : QStringLiteral("False"); };
    return {QStringLiteral("[Form1.cxGrid1DBTableView1/cxGrid1DBTableView1%1: TcxGridDBColumn]").arg(QLatin1String(field)),
            QStringLiteral("="),
            QStringLiteral("GroupIndex=%1").arg(group),
            QStringLiteral("Width=%1").arg(width),
            QStringLiteral("AlignmentHorz=%1").arg(alignment),
            QStringLiteral("Index=%1").arg(index),
            QStringLiteral("Visible=%1").arg(b(visible)),
            QStringLiteral("SortOrder=%1").arg(QLatin1String(sortOrder)),
            QStringLiteral("SortIndex=%1").arg(sortIndex),
            QStringLiteral("WasVisibleBeforeGrouping=%1").arg(b(wasVisible))};
}

// "OP" hidden, "Part #" first, sorted by "Machine".
QStringList knownLayout()
{
    // The view's own section: header, "=" line, then its five keys; GroupByBox is True because
    // storesExactText shows the group-by box.
    QStringList lines = {QStringLiteral("[Form1.cxGrid1DBTableView1: TcxGridDBTableView]"),
                         QStringLiteral("="),
                         QStringLiteral("Footer=False"),
                         QStringLiteral("GroupByBox=True"),
                         QStringLiteral("GroupFooters=0"),
                         QStringLiteral("NewItemRow=False"),
                         QStringLiteral("Version=1")};
    // Sections follow Index 0 to 7: moving P_PART_NUMBER to 0 pushes P_CHECKED_OUT to 1, the
    // hidden P_OPERATION keeps its place 2 and width 50, and T_MACHINE alone has a sort order,
    // with SortIndex 0.
    lines << columnSection("P_PART_NUMBER", -1, 120, 0, 0, true, "soNone", -1, true);
    lines << columnSection("P_CHECKED_OUT", -1, 40, 0, 1, true, "soNone", -1, true);
    lines << columnSection("P_OPERATION", -1, 50, 0, 2, false, "soNone", -1, true);
    lines << columnSection("P_PART_DESCRIPTION", -1, 150, 0, 3, true, "soNone", -1, true);
    lines << columnSection("T_MACHINE", -1, 80, 0, 4, true, "soAscending", 0, true);
    lines << columnSection("P_OP_DESCRIPTION", -1, 100, 0, 5, true, "soNone", -1, true);
    lines << columnSection("P_FIG_CODE", -1, 64, 0, 6, true, "soNone", -1, true);
    lines << columnSection("P_ID", -1, 70, 0, 7, true, "soNone", -1, true);
    return lines;
}

} // namespace

// QtTest runs each private slot as a test; init() runs before every one of them, so each test
// works on its own empty temporary directory.
class TestGridLayout : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void storesExactText();
    void storeKeepsOtherSectionsAndKeys();
    void restoresStoredLayout();
    void roundTripsGroupingAndSortOrder();
    void unknownColumnSectionAddsEmptyColumn();
    void nothingToRestore_data();
    void nothingToRestore();
    void damagedValuesAreSkipped();

private:
    // Replaced by init() before each test, which removes the previous directory and any file a
    // test wrote into it.
    std::unique_ptr<QTemporaryDir> m_dir;
    // The Morvale.ini path inside m_dir; the file exists only once a test writes or stores into
    // it.
    QString m_path;
};

void TestGridLayout::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    m_path = m_dir->filePath(QStringLiteral("Morvale.ini"));
}

// Starts from a file that does not exist yet; the four changes below are exactly those
// knownLayout() describes.
void TestGridLayout::storesExactText()
{
    auto grid = masterGrid();
    grid->setColumnVisible(c("P_OPERATION"), false);
    grid->setColumnIndex(c("P_PART_NUMBER"), 0);
    grid->sortBy(c("T_MACHINE"), SortOrder::Ascending);
    grid->setGroupByBoxVisible(true);

    IniFile ini(m_path);
    GridLayoutStore::store(*grid, ini, QStringLiteral("Form1"));
    // The file is read while ini is still alive, so the text must already be on disk once store
    // returns.
    QCOMPARE(fileLines(m_path), knownLayout());
}

void TestGridLayout::storeKeepsOtherSectionsAndKeys()
{
    // An unrelated section, a stale P_ID section with an extra key, and another form's view
    // section, all of which the store must keep.
    writeFile(m_path, QStringLiteral("[Morvale]\nHeight=600\n"
                                     "[Form1.cxGrid1DBTableView1/cxGrid1DBTableView1P_ID: TcxGridDBColumn]\n=\n"
                                     "Width=999\nCustom=kept\n"
                                     "[GageChoice.cxGrid1DBTableView1: TcxGridDBTableView]\n=\nGroupByBox=True\n"));
    auto grid = masterGrid();
    IniFile ini(m_path);
    GridLayoutStore::store(*grid, ini, QStringLiteral("Form1"));

    QCOMPARE(ini.readString(QStringLiteral("Morvale"), QStringLiteral("Height"), QString()), QStringLiteral("600"));
    const QString idSection = GridLayoutStore::columnSection(QStringLiteral("Form1"), View, c("P_ID"));
    // The store overwrites Width with the grid's 70 but leaves the unknown Custom key of the same
    // section in place.
    QCOMPARE(ini.readString(idSection, QStringLiteral("Width"), QString()), QStringLiteral("70"));
    QCOMPARE(ini.readString(idSection, QStringLiteral("Custom"), QString()), QStringLiteral("kept"));
    QCOMPARE(ini.readString(QStringLiteral("GageChoice.cxGrid1DBTableView1: TcxGridDBTableView"),
                            QStringLiteral("GroupByBox"), QString()),
             QStringLiteral("True"));
    // The first line is still [Morvale]: existing sections keep their place and the grid's
    // sections are not written ahead of them.
    QCOMPARE(fileLines(m_path).first(), QStringLiteral("[Morvale]"));
}

void TestGridLayout::restoresStoredLayout()
{
    writeFile(m_path, knownLayout().join(QLatin1Char('\n')));
    auto grid = masterGrid();
    // Setting every width to 33 first means the widths read back below can only have come from the
    // file.
    for (const QString& name : grid->componentNames())
        grid->setColumnWidth(name, 33); // restore must bring the stored widths back
    // restore returns true here because the file holds this form's view and column sections; a
    // temporary IniFile is enough since restore only reads.
    QVERIFY(GridLayoutStore::restore(*grid, IniFile(m_path), QStringLiteral("Form1")));

    QVERIFY(!grid->isColumnVisible(c("P_OPERATION")));
    QCOMPARE(grid->visibleComponentNames(),
             (QStringList{c("P_PART_NUMBER"), c("P_CHECKED_OUT"), c("P_PART_DESCRIPTION"), c("T_MACHINE"),
                          c("P_OP_DESCRIPTION"), c("P_FIG_CODE"), c("P_ID")}));
    // The hidden P_OPERATION is absent from the visible names yet keeps position 2 between them.
    QCOMPARE(grid->columnIndex(c("P_OPERATION")), 2);
    QCOMPARE(grid->sortedColumns(), QStringList{c("T_MACHINE")});
    QCOMPARE(grid->sortOrder(c("T_MACHINE")), SortOrder::Ascending);
    QCOMPARE(grid->columnWidth(c("P_PART_DESCRIPTION")), 150);
    QCOMPARE(grid->columnWidth(c("P_OPERATION")), 50); // hidden, width kept for when it is shown
    QVERIFY(grid->isGroupByBoxVisible());

    // Storing what was restored gives the same text back.
    const QString again = m_dir->filePath(QStringLiteral("again.ini"));
    IniFile out(again);
    GridLayoutStore::store(*grid, out, QStringLiteral("Form1"));
    // A restore followed by a store must reproduce the original text line for line, so nothing
    // read is lost or rewritten differently.
    QCOMPARE(fileLines(again), knownLayout());
}

// Covers what storesExactText does not: two grouping levels, two sort columns in a chosen order, a
// non-default alignment and a hidden column.
void TestGridLayout::roundTripsGroupingAndSortOrder()
{
    auto grid = masterGrid();
    grid->setGroupByBoxVisible(true);
    grid->setGroupIndex(c("T_MACHINE"), 0);
    grid->setGroupIndex(c("P_CHECKED_OUT"), 1);
    grid->setSortOrder(c("P_PART_NUMBER"), SortOrder::Descending);
    grid->setSortOrder(c("P_ID"), SortOrder::Ascending);
    grid->setAlignmentHorz(c("P_ID"), AlignmentHorz::Right);
    grid->setColumnVisible(c("P_FIG_CODE"), false);
    IniFile ini(m_path);
    GridLayoutStore::store(*grid, ini, QStringLiteral("Form1"));
    const QString machine = GridLayoutStore::columnSection(QStringLiteral("Form1"), View, c("T_MACHINE"));
    // Group levels are written as plain numbers, T_MACHINE being level 0.
    QCOMPARE(ini.readString(machine, QStringLiteral("GroupIndex"), QString()), QStringLiteral("0"));

    auto restored = masterGrid();
    QVERIFY(GridLayoutStore::restore(*restored, ini, QStringLiteral("Form1")));
    // Grouped columns come back ordered by their stored GroupIndex, and sorted columns by their
    // SortIndex.
    QCOMPARE(restored->groupedColumns(), (QStringList{c("T_MACHINE"), c("P_CHECKED_OUT")}));
    QCOMPARE(restored->sortedColumns(), (QStringList{c("P_PART_NUMBER"), c("P_ID")}));
    QCOMPARE(restored->sortOrder(c("P_PART_NUMBER")), SortOrder::Descending);
    QCOMPARE(restored->alignmentHorz(c("P_ID")), AlignmentHorz::Right);
    QVERIFY(restored->isColumnVisible(c("T_MACHINE"))); // grouped columns stay shown
    QVERIFY(!restored->isColumnVisible(c("P_FIG_CODE")));

    const QString again = m_dir->filePath(QStringLiteral("again.ini"));
    IniFile out(again);
    GridLayoutStore::store(*restored, out, QStringLiteral("Form1"));
    // Storing the restored grid must give the same file as storing the original one.
    QCOMPARE(fileLines(again), fileLines(m_path));
}

void TestGridLayout::unknownColumnSectionAddsEmptyColumn()
{
    // A column section whose component name is not among the grid's designed columns.
    writeFile(m_path, QStringLiteral("[Form1.cxGrid1DBTableView1/cxGrid1DBTableView1OLD_FIELD: TcxGridDBColumn]\n=\n"
                                     "GroupIndex=-1\nWidth=77\nAlignmentHorz=1\nIndex=1\nVisible=True\n"
                                     "SortOrder=soNone\nSortIndex=-1\nWasVisibleBeforeGrouping=True\n"));
    auto grid = masterGrid();
    QVERIFY(GridLayoutStore::restore(*grid, IniFile(m_path), QStringLiteral("Form1")));

    const QString added = c("OLD_FIELD");
    // Eight designed columns plus the one added for OLD_FIELD; it gets the next logical index, 8,
    // at the end.
    QCOMPARE(grid->columnCount(), 9);
    const int logical = grid->columnOf(added);
    QCOMPARE(logical, 8);
    // The added column has neither a field name nor a caption; only its layout values come from
    // the file.
    QVERIFY(grid->column(logical).fieldName.isEmpty());
    QCOMPARE(grid->column(logical).caption, QString());
    QCOMPARE(grid->columnIndex(added), 1);
    QCOMPARE(grid->columnWidth(added), 77);
    // The stored AlignmentHorz=1 is read as Right.
    QCOMPARE(grid->alignmentHorz(added), AlignmentHorz::Right);
    QVERIFY(grid->isColumnVisible(added));
    // The designed columns without a section keep their order around it.
    QCOMPARE(grid->visibleComponentNames().mid(0, 3), (QStringList{c("P_CHECKED_OUT"), added, c("P_PART_NUMBER")}));
    // The added column has no filter: it names no field.
    grid->setFilterRowText(added, QStringLiteral("x"));
    QCOMPARE(grid->filterCondition(), QString());
}

void TestGridLayout::nothingToRestore_data()
{
    QTest::addColumn<QString>("text"); // "<none>": no file at all
    QTest::newRow("no file") << "<none>";
    QTest::newRow("no layout sections") << "[Morvale]\nHeight=600\n";
    QTest::newRow("another form's view") << "[GageChoice.cxGrid1DBTableView1: TcxGridDBTableView]\n=\nGroupByBox=True\n"
                                            "[GageChoice.cxGrid1DBTableView1/cxGrid1DBTableView1Gage_ID: TcxGridDBColumn]\n"
                                            "=\nVisible=False\n";
    // cxGrid1DBTableView10 only begins with the view's name, so its sections must not be taken for
    // this view's.
    QTest::newRow("a view whose name only begins alike")
        << "[Form1.cxGrid1DBTableView10/cxGrid1DBTableView1P_ID: TcxGridDBColumn]\n=\nVisible=False\n";
}

// In each case restore finds nothing for Form1's view, must return false and leave the grid
// exactly as masterGrid() built it.
void TestGridLayout::nothingToRestore()
{
    QFETCH(QString, text);
    if (text != QLatin1String("<none>"))
        writeFile(m_path, text);
    auto grid = masterGrid();
    const QStringList before = grid->visibleComponentNames();
    QVERIFY(!GridLayoutStore::restore(*grid, IniFile(m_path), QStringLiteral("Form1")));
    QCOMPARE(grid->visibleComponentNames(), before);
    QCOMPARE(grid->columnCount(), 8);
    QVERIFY(!grid->isGroupByBoxVisible());
    QCOMPARE(grid->columnWidth(c("P_ID")), 70);

    // The next store writes the sections for the first time.
    IniFile ini(m_path);
    // Storing after a failed restore creates this view's sections; P_ID, last of the eight
    // designed columns, gets Index 7.
    GridLayoutStore::store(*grid, ini, QStringLiteral("Form1"));
    QVERIFY(ini.hasSection(GridLayoutStore::viewSection(QStringLiteral("Form1"), View)));
    QCOMPARE(ini.readString(GridLayoutStore::columnSection(QStringLiteral("Form1"), View, c("P_ID")),
                            QStringLiteral("Index"), QString()),
             QStringLiteral("7"));
}

// Each unreadable or out-of-range value is skipped on its own while the readable keys of the same
// file still apply; GroupByBox=maybe leaves the box hidden.
void TestGridLayout::damagedValuesAreSkipped()
{
    writeFile(m_path, QStringLiteral("[Form1.cxGrid1DBTableView1: TcxGridDBTableView]\n=\nGroupByBox=maybe\n"
                                     "[Form1.cxGrid1DBTableView1/cxGrid1DBTableView1P_ID: TcxGridDBColumn]\n=\n"
                                     "Width=abc\nAlignmentHorz=7\nIndex=-3\nVisible=perhaps\nSortOrder=soSideways\n"
                                     "[Form1.cxGrid1DBTableView1/cxGrid1DBTableView1P_OPERATION: TcxGridDBColumn]\n=\n"
                                     "Width=-5\nIndex=99\nVisible=0\nSortOrder=SODESCENDING\n"));
    auto grid = masterGrid();
    QVERIFY(GridLayoutStore::restore(*grid, IniFile(m_path), QStringLiteral("Form1")));
    QVERIFY(!grid->isGroupByBoxVisible());
    // Width=abc, AlignmentHorz=7, Index=-3, Visible=perhaps and soSideways are all ignored, so
    // P_ID keeps its width 70, left alignment, visibility and no sorting.
    QCOMPARE(grid->columnWidth(c("P_ID")), 70);
    QCOMPARE(grid->alignmentHorz(c("P_ID")), AlignmentHorz::Left);
    // P_ID was designed at position 7; it drops to 6 only because P_OPERATION leaves position 2
    // for the end.
    QCOMPARE(grid->columnIndex(c("P_ID")), 6); // moved only by OP going last
    QVERIFY(grid->isColumnVisible(c("P_ID")));
    QCOMPARE(grid->sortOrder(c("P_ID")), SortOrder::None);
    // The readable keys of the same file still apply.
    QCOMPARE(grid->columnWidth(c("P_OPERATION")), 50);
    QCOMPARE(grid->columnIndex(c("P_OPERATION")), 7);
    QVERIFY(!grid->isColumnVisible(c("P_OPERATION")));
    QCOMPARE(grid->sortOrder(c("P_OPERATION")), SortOrder::Descending);
}

// QTEST_MAIN creates the application object before the test slots run.
QTEST_MAIN(TestGridLayout)
#include "tst_gridlayout.moc"
