// The grid widget with real widgets on the offscreen platform, over the file back end fixture.
#include "GridFixtures.h"
#include "GridTestData.h"

#include "data/DataStore.h"
#include "grid/DataGrid.h"
#include "grid/DatasetModel.h"
#include "grid/GridFilterStrip.h"
#include "grid/GridHeaderView.h"
#include "grid/GridItemDelegate.h"
#include "grid/GridTreeView.h"
#include "grid/GridViewModel.h"
#include "grid/GroupByBox.h"
#include "grid/RowIndicator.h"

#include <QAbstractItemModelTester>
#include <QApplication>
#include <QLineEdit>
#include <QMenu>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

#include <memory>

using namespace morvale;

namespace {

// The master view's name. Every column's component name is this name with the field appended, so
// lookups by name throughout these tests depend on it.
const QString Master = QStringLiteral("cxGrid1DBTableView1");

// Builds a column's component name from a field. For example, m("P_ID") gives Master followed by
// P_ID, which is the form that sortedColumns, groupedColumns and componentNames report.
QString m(const char* field)
{
    return Master + QLatin1String(field);
}

// Collects one column's display text from the grid's view model, top to bottom in view order. With
// a group row as parent it lists that group's children only, so checks see sorting and grouping as
// the user sees them.
QStringList shownColumn(const DataGrid& grid, int column, const QModelIndex& parent = {})
{
    QStringList values;
    const GridViewModel* view = grid.viewModel();
    for (int row = 0; row < view->rowCount(parent); ++row)
        values << view->index(row, column, parent).data().toString();
    return values;
}

// Mouse events sent straight to the header, in its viewport's coordinates.
void sendMouse(GridHeaderView* header, QEvent::Type type, const QPoint& pos, Qt::MouseButtons buttons)
{
    // Events go to the viewport, because a scroll area handles mouse input through its viewport.
    // Positions are therefore viewport coordinates.
    QWidget* viewport = header->viewport();
    // A move names no changed button, only the buttons held. A press names LeftButton, and a
    // release names LeftButton with NoButton held.
    const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    // The global position is mapped from the same point, so code that maps global positions into
    // other widgets, such as the group-by box, sees a matching location.
    QMouseEvent event(type, pos, viewport->mapToGlobal(pos), button, buttons, Qt::NoModifier);
    QApplication::sendEvent(viewport, &event);
}

// Drags a column's header from its middle to pos (viewport coordinates of the header) and drops it there.
void dragHeader(GridHeaderView* header, int logicalIndex, const QPoint& to, bool drop = true)
{
    // The press lands a third of the way into the section, well away from its right edge, where a
    // press starts a resize instead (the resize check later presses at width - 1).
    const QPoint from(header->sectionViewportPosition(logicalIndex) + header->sectionSize(logicalIndex) / 3,
                      header->viewport()->height() / 2);
    sendMouse(header, QEvent::MouseButtonPress, from, Qt::LeftButton);
    // A short first step from the press point starts the drag at the section before the pointer
    // jumps to the target.
    sendMouse(header, QEvent::MouseMove, from + QPoint(0, 3), Qt::LeftButton);
    sendMouse(header, QEvent::MouseMove, to, Qt::LeftButton);
    // With drop false the drag is left active, so the caller can end it another way, for example
    // with Escape.
    if (drop)
        sendMouse(header, QEvent::MouseButtonRelease, to, Qt::NoButton);
}

// Finds an open popup menu by object name among the top-level widgets, since the grid opens these
// menus itself and hands none back. It returns nullptr when none is shown.
QMenu* visibleMenu(const QString& objectName)
{
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        // Hidden menus with a matching name are skipped, so only a menu currently on screen
        // counts.
        if (auto* menu = qobject_cast<QMenu*>(widget); menu && menu->objectName() == objectName && menu->isVisible())
            return menu;
    }
    return nullptr;
}

} // namespace

// QtTest calls init before and cleanup after every test function and every data row. Each case
// therefore gets a freshly opened fixture, and database edits made by one case do not reach the
// next.
class TestDataGrid : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void sortsByShownTextOrValue_data();
    void sortsByShownTextOrValue();
    void groupRowsShowDescriptions();
    void currentRowFollowsBothWays();
    void groupRowCurrentLeavesTheDataset();
    void headerDragGroupsMovesAndHides();
    void quickListOfColumns();
    void filterRowIsDebouncedAndKeptWhenHidden();
    void filterDropDownsListShownValues();
    void resetGroupsLeavesTheRestAlone();
    void rowsAndStatusPictures();
    void groupedRowsPaintLikeFlatRows_data();
    void groupedRowsPaintLikeFlatRows();

private:
    // Builds, shows and waits for a master grid over the programs dataset; byText chooses sorting
    // by shown text or by stored value.
    std::unique_ptr<DataGrid> masterGrid(bool byText = true);

    // Fixture giving the data store and the test database; it is opened and closed around every
    // test function.
    test::GridTestData m_data;
};

void TestDataGrid::init()
{
    m_data.open();
}

void TestDataGrid::cleanup()
{
    m_data.close();
}

std::unique_ptr<DataGrid> TestDataGrid::masterGrid(bool byText)
{
    // The view name passed here is Master, so component names in this grid follow m().
    auto grid = std::make_unique<DataGrid>(QStringLiteral("cxGrid1"), Master);
    grid->setColumns(test::masterColumns());
    grid->setSortByDisplayText(byText);
    grid->setDataset(m_data.store->programs());
    // A fixed size keeps section positions predictable, along with the off-grid drop point used
    // later (100 px below the grid's height).
    grid->resize(900, 400);
    grid->show();
    // Clicks at visual rectangles and pixel grabs need an exposed, laid-out window. A failure here
    // only warns, so the later checks report what went wrong.
    if (!QTest::qWaitForWindowExposed(grid.get()))
        qWarning("grid not exposed");
    return grid;
}

void TestDataGrid::sortsByShownTextOrValue_data()
{
    QTest::addColumn<bool>("byText");
    QTest::addColumn<QStringList>("ascending");
    // Programs: 050-100 CRIB (16), 100-200 NO KIT (0), 100-300 MACHINE (1).
    QTest::newRow("shown text") << true << QStringList{"050-100", "100-300", "100-200"};
    // Traced through the data: by stored value 0 < 1 < 16 gives 100-200, 100-300, 050-100; by
    // shown text CRIB < MACHINE < NO KIT gives the order in the row above.
    QTest::newRow("values") << false << QStringList{"100-200", "100-300", "050-100"};
}

void TestDataGrid::sortsByShownTextOrValue()
{
    QFETCH(bool, byText);
    QFETCH(QStringList, ascending);
    auto grid = masterGrid(byText);
    // Checks the view model's consistency on every signal it emits while the header clicks re-sort
    // it, and reports failures through QtTest.
    QAbstractItemModelTester tester(grid->viewModel(), QAbstractItemModelTester::FailureReportingMode::QtTest);
    GridHeaderView* header = grid->header();
    // The point is 10 px into logical section 0, which the checks below treat as P_CHECKED_OUT;
    // column 1 holds the part numbers read back.
    const QPoint atMiddle(header->sectionViewportPosition(0) + 10, header->viewport()->height() / 2);

    // The first plain click sorts ascending by that column alone.
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, atMiddle);
    QCOMPARE(grid->sortOrder(m("P_CHECKED_OUT")), SortOrder::Ascending);
    QCOMPARE(shownColumn(*grid, 1), ascending);

    // A second click on the same section turns the order round.
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, atMiddle);
    QCOMPARE(grid->sortOrder(m("P_CHECKED_OUT")), SortOrder::Descending);
    // The three rows have distinct keys, so the descending order is exactly the ascending list
    // reversed.
    QStringList descending = ascending;
    std::reverse(descending.begin(), descending.end());
    QCOMPARE(shownColumn(*grid, 1), descending);

    // A plain click on another header sorts by that column alone; Shift adds, Ctrl removes.
    const QPoint partMiddle(header->sectionViewportPosition(1) + 10, header->viewport()->height() / 2);
    // Section 1 is the part number column. A plain click there replaces the checked-out sort
    // rather than adding to it.
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, partMiddle);
    QCOMPARE(grid->sortedColumns(), QStringList{m("P_PART_NUMBER")});
    // With Shift, checked-out is added as the second key, after part number.
    QTest::mouseClick(header->viewport(), Qt::LeftButton, Qt::ShiftModifier, atMiddle);
    QCOMPARE(grid->sortedColumns(), (QStringList{m("P_PART_NUMBER"), m("P_CHECKED_OUT")}));
    // Ctrl on part number drops it, so checked-out is left as the only key.
    QTest::mouseClick(header->viewport(), Qt::LeftButton, Qt::ControlModifier, partMiddle);
    QCOMPARE(grid->sortedColumns(), QStringList{m("P_CHECKED_OUT")});
}

void TestDataGrid::groupRowsShowDescriptions()
{
    auto grid = masterGrid();
    QAbstractItemModelTester tester(grid->viewModel(), QAbstractItemModelTester::FailureReportingMode::QtTest);
    // The box is shown so that its group and ungroup buttons exist to be found below.
    grid->setGroupByBoxVisible(true);
    // Two levels: machine is the outer group and AT the inner one.
    grid->setGroupIndex(m("T_MACHINE"), 0);
    grid->setGroupIndex(m("P_CHECKED_OUT"), 1);

    // Grouping does not hide the grouped columns, as both visibility checks confirm.
    QVERIFY(grid->isColumnVisible(m("T_MACHINE")));
    QVERIFY(grid->isColumnVisible(m("P_CHECKED_OUT")));
    const GridViewModel* view = grid->viewModel();
    // Top-level rows are group rows with their counts: M1 holds 050-100 and 100-200, and M2 holds
    // 100-300.
    QCOMPARE(shownColumn(*grid, 0), (QStringList{"Machine: M1 (2 rows)", "Machine: M2 (1 row)"}));
    const QModelIndex m1 = view->index(0, 0);
    // Inside M1 the AT groups follow their descriptions, CRIB before NO KIT, with one row each.
    QCOMPARE(shownColumn(*grid, 0, m1), (QStringList{"AT: CRIB (1 row)", "AT: NO KIT (1 row)"}));
    // The leaf under M1's first AT group (CRIB) is 050-100, read in column 1.
    QCOMPARE(shownColumn(*grid, 1, view->index(0, 0, m1)), QStringList{"050-100"});
    // StatusImageRole is read on column 0 of the inner group row, so group rows answer that role
    // as well as data rows.
    QCOMPARE(view->index(0, 0, m1).data(DatasetModel::StatusImageRole).toInt(), 16); // the group row's picture

    // The group-by box holds one button per level; its cross ungroups that column.
    auto* machineButton = grid->groupByBox()->findChild<QToolButton*>(m("T_MACHINE") + QStringLiteral("GroupButton"));
    // Button object names are the column's component name followed by GroupButton or
    // UngroupButton.
    QVERIFY(machineButton);
    QCOMPARE(machineButton->text(), QStringLiteral("Machine"));
    auto* ungroup = grid->groupByBox()->findChild<QToolButton*>(m("T_MACHINE") + QStringLiteral("UngroupButton"));
    QVERIFY(ungroup);
    // Clicking the cross removes machine grouping only; the inner AT level moves up to become the
    // only level.
    QTest::mouseClick(ungroup, Qt::LeftButton);
    QCOMPARE(grid->groupedColumns(), QStringList{m("P_CHECKED_OUT")});
    // All three programs now fall into three AT groups at the top level, in ascending order of
    // description.
    QCOMPARE(shownColumn(*grid, 0), (QStringList{"AT: CRIB (1 row)", "AT: MACHINE (1 row)", "AT: NO KIT (1 row)"}));

    // Clicking the button itself turns the group order round.
    QTest::mouseClick(grid->groupByBox()->findChild<QToolButton*>(m("P_CHECKED_OUT") + QStringLiteral("GroupButton")),
                      Qt::LeftButton);
    QCOMPARE(shownColumn(*grid, 0), (QStringList{"AT: NO KIT (1 row)", "AT: MACHINE (1 row)", "AT: CRIB (1 row)"}));
}

void TestDataGrid::currentRowFollowsBothWays()
{
    // The kit grid is never shown. Only its model's row count and current row are read, and they
    // follow the programs dataset's current row through the store.
    auto grid = masterGrid();
    DataGrid kit(QStringLiteral("cxGrid2"), QStringLiteral("cxGrid2DBTableView1"));
    kit.setColumns(test::kitColumns());
    kit.setDataset(m_data.store->kitLines());
    Dataset* programs = m_data.store->programs();
    GridTreeView* view = grid->view();

    // At start the grid's current row matches the dataset's first record.
    QCOMPARE(view->currentIndex().row(), 0);
    QCOMPARE(kit.viewModel()->rowCount(), 2); // kit lines of 050-100

    // A click on a row makes it the dataset's current row; the kit lines follow.
    grid->sortBy(m("P_CHECKED_OUT"), SortOrder::Descending); // NO KIT, MACHINE, CRIB
    // After the descending sort, view row 0 is 100-200, the NO KIT program.
    const QModelIndex first = grid->viewModel()->index(0, 1);
    QCOMPARE(first.data().toString(), QStringLiteral("100-200"));
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(first).center());
    // The click moved the dataset itself, not just the view's selection.
    QCOMPARE(programs->asString(QStringLiteral("P_PART_NUMBER")), QStringLiteral("100-200"));
    // The kit lines are now those of 100-200 (three), and the kit grid's current row is back at
    // the first line.
    QCOMPARE(kit.viewModel()->rowCount(), 3);
    QCOMPARE(kit.view()->currentIndex().row(), 0);

    // Moving the dataset moves the grid.
    QVERIFY(programs->locate(QStringLiteral("P_PART_NUMBER"), QStringLiteral("100-300")));
    // sourceRow maps the view's current row back to a dataset record. Under the NO KIT, MACHINE,
    // CRIB order, 100-300 sits at view row 1.
    QCOMPARE(grid->viewModel()->sourceRow(view->currentIndex()), programs->recNo());
    QCOMPARE(view->currentIndex().row(), 1);
    QCOMPARE(kit.viewModel()->rowCount(), 2);

    // The row indicator marks the current row, level with it.
    grid->setRowIndicatorVisible(true);
    // Lets the newly shown indicator lay out and place its mark before the rectangle is read.
    QCoreApplication::processEvents();
    const QRect mark = grid->rowIndicator()->currentMarkRect();
    QVERIFY(!mark.isEmpty());
    // Both positions are mapped into grid coordinates, because the indicator and the tree's
    // viewport have different parents.
    QCOMPARE(grid->rowIndicator()->mapTo(grid.get(), mark.topLeft()).y(),
             view->viewport()->mapTo(grid.get(), view->visualRect(view->currentIndex()).topLeft()).y());

    // A reload makes the first row current, and the grid shows it.
    m_data.store->ReloadProgramList(QStringLiteral("`T_MACHINE` = 'M1'"));
    QCOMPARE(grid->viewModel()->sourceRow(view->currentIndex()), 0);

    // A right click makes the row under the pointer current before the owner's menu opens.
    QSignalSpy menus(grid.get(), &DataGrid::rowContextMenuRequested);
    // Source record 1, column 1, wherever the current sort places it in the view.
    const QModelIndex other = grid->viewModel()->mapFromSource(1, 1);
    const QPoint at = view->visualRect(other).center();
    // A hand-built mouse context event sent to the viewport stands for the right click.
    QContextMenuEvent rightClick(QContextMenuEvent::Mouse, at, view->viewport()->mapToGlobal(at));
    QApplication::sendEvent(view->viewport(), &rightClick);
    QCOMPARE(menus.size(), 1);
    // recNo is read after the event returns, confirming that the record under the pointer became
    // current by the time the signal was handled.
    QCOMPARE(programs->recNo(), 1);
}

// A group row made current leaves the dataset on its row and is reported, so the owner acts on nothing.
void TestDataGrid::groupRowCurrentLeavesTheDataset()
{
    auto grid = masterGrid();
    Dataset* programs = m_data.store->programs();
    // The dataset sits on 100-300, which belongs to machine M2, before grouping begins.
    QVERIFY(programs->locate(QStringLiteral("P_PART_NUMBER"), QStringLiteral("100-300"))); // machine M2
    QSignalSpy reports(grid.get(), &DataGrid::groupRowCurrentChanged);
    // Grouping alone makes no group row current, so nothing is reported yet.
    grid->setGroupIndex(m("T_MACHINE"), 0);
    QVERIFY(!grid->isGroupRowCurrent());
    QCOMPARE(reports.size(), 0);

    GridTreeView* view = grid->view();
    // With ascending groups, the first top-level row is M1's group row.
    const QModelIndex m1 = grid->viewModel()->index(0, 0);
    QVERIFY(grid->viewModel()->isGroupRow(m1));
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(m1).center());
    QVERIFY(grid->isGroupRowCurrent());
    // One report, and the dataset stays on 100-300 even though the M1 group row is now current.
    QCOMPARE(reports.size(), 1);
    QCOMPARE(programs->asString(QStringLiteral("P_PART_NUMBER")), QStringLiteral("100-300"));

    // Ungrouped, the grid shows the dataset's row as current again.
    grid->setGroupIndex(m("T_MACHINE"), -1);
    QVERIFY(!grid->isGroupRowCurrent());
    QCOMPARE(reports.size(), 2);
    // The second report carries false, because a data row is current again.
    QCOMPARE(reports.last().first().toBool(), false);
    QCOMPARE(grid->viewModel()->sourceRow(view->currentIndex()), programs->recNo());
}

void TestDataGrid::headerDragGroupsMovesAndHides()
{
    auto grid = masterGrid();
    grid->setGroupByBoxVisible(true);
    // Lets the shown box get its geometry before its centre is mapped into header coordinates.
    QCoreApplication::processEvents();
    GridHeaderView* header = grid->header();
    QWidget* viewport = header->viewport();
    // Header calls take logical section indexes, so each column is looked up by its component
    // name.
    const auto logical = [&](const char* field) { return grid->columnOf(m(field)); };

    // Into the group-by box: grouped, and still shown.
    const QPoint box = viewport->mapFromGlobal(grid->groupByBox()->mapToGlobal(grid->groupByBox()->rect().center()));
    dragHeader(header, logical("T_MACHINE"), box);
    QCOMPARE(grid->groupedColumns(), QStringList{m("T_MACHINE")});
    QVERIFY(grid->isColumnVisible(m("T_MACHINE")));
    QCOMPARE(grid->sortedColumns(), QStringList{}); // the press did not sort

    // Off the grid: hidden.
    dragHeader(header, logical("P_OPERATION"), QPoint(10, grid->height() + 100));
    QVERIFY(!grid->isColumnVisible(m("P_OPERATION")));

    // Off the header and back onto the first column: moved there.
    const int part = logical("P_PART_NUMBER");
    // The point is 40 px below the header viewport, so the first move leaves the header.
    const QPoint below(header->sectionViewportPosition(part) + 5, viewport->height() + 40);
    sendMouse(header, QEvent::MouseButtonPress,
              QPoint(header->sectionViewportPosition(part) + 10, viewport->height() / 2), Qt::LeftButton);
    sendMouse(header, QEvent::MouseMove, below, Qt::LeftButton);
    // Leaving the header already turns the press into a column drag.
    QVERIFY(header->isColumnDragActive());
    // The point is 3 px into the checked-out section, which this check treats as the first shown
    // column.
    const QPoint onFirst(header->sectionViewportPosition(logical("P_CHECKED_OUT")) + 3, viewport->height() / 2);
    sendMouse(header, QEvent::MouseMove, onFirst, Qt::LeftButton);
    sendMouse(header, QEvent::MouseButtonRelease, onFirst, Qt::NoButton);
    // Dropped back on the header, the column takes the position under the pointer instead of being
    // hidden.
    QCOMPARE(grid->columnIndex(m("P_PART_NUMBER")), 0);

    // Along the header the header moves the column itself.
    const int description = logical("P_PART_DESCRIPTION");
    const QPoint descriptionMiddle(header->sectionViewportPosition(description) + 10, viewport->height() / 2);
    sendMouse(header, QEvent::MouseButtonPress, descriptionMiddle, Qt::LeftButton);
    // The first move is purely horizontal and stays within the header's height.
    sendMouse(header, QEvent::MouseMove, descriptionMiddle + QPoint(-20, 0), Qt::LeftButton);
    sendMouse(header, QEvent::MouseMove, onFirst, Qt::LeftButton);
    sendMouse(header, QEvent::MouseButtonRelease, onFirst, Qt::NoButton);
    // Part number was moved to 0 a moment earlier; description now takes position 0 instead.
    QCOMPARE(grid->columnIndex(m("P_PART_DESCRIPTION")), 0);

    // Dragging a section's edge resizes it, even when the pointer strays below the header.
    const int id = logical("P_ID");
    const int width = header->sectionSize(id);
    // The last pixel of the section, where a press grabs the resize handle instead of the section.
    const QPoint edge(header->sectionViewportPosition(id) + width - 1, viewport->height() / 2);
    sendMouse(header, QEvent::MouseButtonPress, edge, Qt::LeftButton);
    sendMouse(header, QEvent::MouseMove, edge + QPoint(30, 0), Qt::LeftButton);
    // The pointer strays 60 px down during the resize, which must not turn into a column drag.
    sendMouse(header, QEvent::MouseMove, edge + QPoint(30, 60), Qt::LeftButton);
    QVERIFY(!header->isColumnDragActive());
    sendMouse(header, QEvent::MouseButtonRelease, edge + QPoint(30, 60), Qt::NoButton);
    // Only the 30 px horizontal move counts toward the width; the vertical stray has no effect.
    QCOMPARE(grid->columnWidth(m("P_ID")), width + 30);
    QVERIFY(grid->isColumnVisible(m("P_ID")));

    // Escape ends a drag without a change.
    dragHeader(header, logical("P_ID"), QPoint(10, grid->height() + 100), false);
    QVERIFY(header->isColumnDragActive());
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    // Escape goes to the header itself, not to its viewport.
    QApplication::sendEvent(header, &escape);
    // The release at the hiding spot comes after Escape, and P_ID stays shown.
    sendMouse(header, QEvent::MouseButtonRelease, QPoint(10, grid->height() + 100), Qt::NoButton);
    QVERIFY(grid->isColumnVisible(m("P_ID")));
    QVERIFY(grid->sortedColumns().isEmpty());

    // A grid that does not group leaves a header dropped on its box as it was.
    grid->ungroupAll();
    grid->setGroupingAllowed(false);
    dragHeader(header, logical("P_FIG_CODE"), box);
    QVERIFY(grid->groupedColumns().isEmpty());
    QVERIFY(grid->isColumnVisible(m("P_FIG_CODE")));
}

void TestDataGrid::quickListOfColumns()
{
    auto grid = masterGrid();
    // With a null parent the menu belongs to the unique_ptr; the reset below deletes the first
    // menu.
    std::unique_ptr<QMenu> menu(grid->createColumnQuickList(nullptr));
    QStringList names;
    // Each action's object name is the component name of its column.
    for (QAction* action : menu->actions())
        names << action->objectName();
    QStringList expected = grid->componentNames();
    // The list follows componentNames order, less the one column left out of it.
    expected.removeAll(m("P_CHECKED_OUT")); // "AT" is not in the list
    QCOMPARE(names, expected);

    QAction* op = menu->findChild<QAction*>(m("P_OPERATION"));
    // A checked action means the column is shown, so triggering it hides the column.
    QVERIFY(op && op->isChecked());
    op->trigger();
    QVERIFY(!grid->isColumnVisible(m("P_OPERATION")));

    // The grid keeps at least one column: the last one shown cannot be unticked.
    for (const QString& name : grid->componentNames()) {
        if (name != m("P_ID"))
            grid->setColumnVisible(name, false);
    }
    // The menu is built again so that its checked and enabled states reflect the new visibility.
    menu.reset(grid->createColumnQuickList(nullptr));
    QVERIFY(!menu->findChild<QAction*>(m("P_ID"))->isEnabled());
    // Triggering the unchecked P_OPERATION shows the column again.
    menu->findChild<QAction*>(m("P_OPERATION"))->trigger();
    QVERIFY(grid->isColumnVisible(m("P_OPERATION")));
    // The grid's reported width matches the header section's real size once the column is shown
    // again.
    QCOMPARE(grid->columnWidth(m("P_OPERATION")), grid->header()->sectionSize(grid->columnOf(m("P_OPERATION"))));

    // A right click on the headers opens the list.
    QContextMenuEvent rightClick(QContextMenuEvent::Mouse, QPoint(20, 5), grid->header()->viewport()->mapToGlobal(QPoint(20, 5)));
    QApplication::sendEvent(grid->header()->viewport(), &rightClick);
    QMenu* shown = visibleMenu(Master + QStringLiteral("QuickList"));
    QVERIFY(shown);
    // Closed before the grid goes out of scope.
    shown->close();
}

void TestDataGrid::filterRowIsDebouncedAndKeptWhenHidden()
{
    auto grid = masterGrid();
    GridHeaderView* header = grid->header();
    // Header height without the filter row, kept for comparison after the row is shown and hidden.
    const int headerHeight = header->height();
    QVERIFY(!grid->isFilterRowVisible());
    // P_OPERATION is hidden before the row appears, so its editor must stay hidden as well.
    grid->setColumnVisible(m("P_OPERATION"), false);

    grid->toggleFilterRow();
    // Lets the header lay out its taller height and the editors before they are measured.
    QCoreApplication::processEvents();
    QVERIFY(grid->isFilterRowVisible());
    QVERIFY(header->height() > headerHeight);
    const int part = grid->columnOf(m("P_PART_NUMBER"));
    QLineEdit* editor = header->filterEditor(part);
    QVERIFY(editor && editor->isVisible());
    QCOMPARE(editor->objectName(), m("P_PART_NUMBER") + QStringLiteral("FilterRowEdit"));
    // Each editor lies exactly over its section, at the same x position and with the same width.
    QCOMPARE(editor->x(), header->sectionViewportPosition(part));
    QCOMPARE(editor->width(), header->sectionSize(part));
    QVERIFY(!header->filterEditor(grid->columnOf(m("P_OPERATION")))->isVisible());

    QSignalSpy changes(grid.get(), &DataGrid::filterConditionChanged);
    // All three keys arrive in one burst, and no signal may come until the typing pauses for the
    // delay.
    QTest::keyClicks(editor, QStringLiteral("O'B"));
    QCOMPARE(changes.size(), 0); // not before the typing pauses
    // Waits up to five delays for the one signal.
    QVERIFY(changes.wait(DataGrid::FilterDelayMs * 5));
    QCOMPARE(changes.size(), 1);
    // Worked example: the quote in O'B is doubled to O''B inside the SQL string. The trailing %
    // makes the LIKE a begins-with match, and ESCAPE '!' names the escape character.
    const QString condition = QStringLiteral("`P_PART_NUMBER` LIKE 'O''B%' ESCAPE '!'");
    QCOMPARE(changes.first().first().toString(), condition);

    // Hidden and shown again: the conditions stay, nothing is given again. While hidden, the strip under
    // the rows names them.
    QVERIFY(grid->filterStrip()->isHidden());
    grid->toggleFilterRow();
    QVERIFY(!grid->isFilterRowVisible());
    QCOMPARE(header->height(), headerHeight);
    // Waiting two delays brings no signal, so hiding the row gives the condition again.
    QVERIFY(!changes.wait(DataGrid::FilterDelayMs * 2));
    QCOMPARE(grid->filterCondition(), condition);
    QVERIFY(grid->filterStrip()->isVisible());
    QCOMPARE(grid->filterStrip()->text(), QStringLiteral("Filtered: Part # begins with O'B"));
    // When the row is shown again, its editor still holds O'B and the strip hides once more.
    grid->toggleFilterRow();
    QCOMPARE(editor->text(), QStringLiteral("O'B"));
    QVERIFY(grid->filterStrip()->isHidden());

    // Enter gives the condition at once.
    QTest::keyClicks(editor, QStringLiteral("r"));
    QTest::keyClick(editor, Qt::Key_Return);
    // Return emitted without waiting for the delay; the count is checked with no wait at all.
    QCOMPARE(changes.size(), 2);
    QCOMPARE(changes.last().first().toString(), QStringLiteral("`P_PART_NUMBER` LIKE 'O''Br%' ESCAPE '!'"));

    // Cleared by the owner (which reloads itself): nothing is given, and a later entry counts from nothing.
    grid->clearFilter();
    // clearFilter empties the editor and the condition without emitting.
    QCOMPARE(changes.size(), 2);
    QVERIFY(editor->text().isEmpty());
    QVERIFY(grid->filterCondition().isEmpty());
    grid->setFilterRowText(m("P_PART_NUMBER"), QString());
    // The condition was already empty, so setting empty text emits nothing.
    QCOMPARE(changes.size(), 2);

    // A note of the owner's (a search) shows in the strip until a condition is given or the button is pressed,
    // which gives the empty condition.
    grid->setFilterNote(QStringLiteral("Programs using gage SN-3"));
    QVERIFY(grid->filterStrip()->isVisible());
    // A real entry gives condition number three and drops the note.
    grid->setFilterRowText(m("P_PART_NUMBER"), QStringLiteral("1"));
    QCOMPARE(changes.size(), 3);
    QVERIFY(grid->filterNote().isEmpty());
    QVERIFY(grid->filterStrip()->isHidden()); // the filter row shows the entry
    grid->setFilterNote(QStringLiteral("Programs using gage SN-3"));
    // The strip's button gives the empty condition, clears the note, and empties the filter row's
    // text.
    grid->filterStrip()->button()->click();
    QCOMPARE(changes.size(), 4);
    QCOMPARE(changes.last().first().toString(), QString());
    QVERIFY(grid->filterNote().isEmpty());
    QVERIFY(grid->filterRowText(m("P_PART_NUMBER")).isEmpty());
}

void TestDataGrid::filterDropDownsListShownValues()
{
    // Program 2's machine is set to NULL, and the reload that follows makes the store see the
    // change.
    QVERIFY(m_data.db->exec(test::TestDatabases::Database::PartPrograms,
                       QStringLiteral("UPDATE programs SET T_MACHINE = NULL WHERE P_ID = 2")));
    // An empty condition reloads every program.
    m_data.store->ReloadProgramList(QString());
    auto grid = masterGrid();
    const auto texts = [&](const QString& column) {
        QStringList list;
        for (const DataGrid::DropDownItem& item : grid->dropDownItems(column))
            list << item.text;
        return list;
    };
    // AT's drop-down lists distinct shown descriptions in ascending order, not the stored numbers.
    QCOMPARE(texts(m("P_CHECKED_OUT")), (QStringList{"CRIB", "MACHINE", "NO KIT"}));
    // The NULL machine is listed as (Blanks), ahead of M1.
    QCOMPARE(texts(m("T_MACHINE")), (QStringList{"(Blanks)", "M1"}));

    QSignalSpy changes(grid.get(), &DataGrid::filterConditionChanged);
    grid->setFilterRowText(m("P_PART_NUMBER"), QStringLiteral("100"));
    // Item 0 is CRIB, and its condition compares the stored value 16, not the text.
    grid->setDropDownFilter(m("P_CHECKED_OUT"), grid->dropDownItems(m("P_CHECKED_OUT")).at(0));
    // Conditions come in the columns' designed order.
    QCOMPARE(changes.last().first().toString(),
             QStringLiteral("`P_CHECKED_OUT` = 16 AND `P_PART_NUMBER` LIKE '100%' ESCAPE '!'"));
    // Item 0 of the machine list is (Blanks), which matches both NULL and the empty string.
    grid->setDropDownFilter(m("T_MACHINE"), grid->dropDownItems(m("T_MACHINE")).at(0));
    QCOMPARE(changes.last().first().toString(),
             QStringLiteral("`P_CHECKED_OUT` = 16 AND `P_PART_NUMBER` LIKE '100%' ESCAPE '!' AND "
                            "(`T_MACHINE` IS NULL OR `T_MACHINE` = '')"));
    grid->clearDropDownFilter(m("P_CHECKED_OUT"));
    grid->clearDropDownFilter(m("T_MACHINE"));
    // Clearing both drop-downs leaves only the part-number condition from the filter row.
    QCOMPARE(changes.last().first().toString(), QStringLiteral("`P_PART_NUMBER` LIKE '100%' ESCAPE '!'"));

    // The header's button opens the list; choosing from it filters and does not sort.
    GridHeaderView* header = grid->header();
    const int machine = grid->columnOf(m("T_MACHINE"));
    // Only columns with a drop-down get a button rectangle; the part-number column has none.
    const QRect button = header->dropDownButtonRect(machine);
    QVERIFY(!button.isEmpty());
    QVERIFY(header->dropDownButtonRect(grid->columnOf(m("P_PART_NUMBER"))).isEmpty());
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, button.center());
    QMenu* menu = visibleMenu(m("T_MACHINE") + QStringLiteral("FilterDropDown"));
    QVERIFY(menu);
    QStringList items;
    for (QAction* action : menu->actions())
        items << action->text();
    // The menu adds (All) ahead of the items and checks it while the column has no drop-down
    // filter.
    QCOMPARE(items, (QStringList{"(All)", "(Blanks)", "M1"}));
    QVERIFY(menu->actions().first()->isChecked());
    // Action 2 is M1.
    menu->actions().at(2)->trigger();
    menu->close();
    // The machine condition now follows the part-number one, in the columns' designed order.
    QCOMPARE(changes.last().first().toString(),
             QStringLiteral("`P_PART_NUMBER` LIKE '100%' ESCAPE '!' AND `T_MACHINE` = 'M1'"));
    QVERIFY(grid->hasDropDownFilter(m("T_MACHINE")));
    // Clicking the button also counts as no header click, so nothing is sorted.
    QVERIFY(grid->sortedColumns().isEmpty());
}

void TestDataGrid::resetGroupsLeavesTheRestAlone()
{
    auto grid = masterGrid();
    grid->setGroupByBoxVisible(true);
    grid->setGroupIndex(m("T_MACHINE"), 0);
    grid->setGroupIndex(m("P_CHECKED_OUT"), 1);
    grid->sortBy(m("P_PART_NUMBER"), SortOrder::Descending);
    grid->setColumnIndex(m("P_ID"), 0);
    grid->setColumnVisible(m("P_FIG_CODE"), false);
    // Visible order and visibility before the reset, which must survive it unchanged.
    const QStringList order = grid->visibleComponentNames();
    QSignalSpy box(grid.get(), &DataGrid::groupByBoxVisibilityChanged);

    // Expected effect: the box hides with one signal and every group goes, while the sort, column
    // order and hidden columns stay.
    grid->resetGroups();
    QVERIFY(!grid->isGroupByBoxVisible());
    QCOMPARE(box.size(), 1);
    QVERIFY(grid->groupedColumns().isEmpty());
    QCOMPARE(grid->sortedColumns(), QStringList{m("P_PART_NUMBER")});
    QCOMPARE(grid->visibleComponentNames(), order);
    // The rows are now flat, by part number descending: 100-300, 100-200, 050-100.
    QCOMPARE(shownColumn(*grid, 1), (QStringList{"100-300", "100-200", "050-100"}));
    // No root decoration is left, since nothing is grouped.
    QVERIFY(!grid->view()->rootIsDecorated());
}

void TestDataGrid::rowsAndStatusPictures()
{
    // Program 3's kit lines: 30 permanent (18), 31 set to 10, which the kit column does not list.
    QVERIFY(m_data.db->exec(test::TestDatabases::Database::PartPrograms,
                       QStringLiteral("UPDATE gages SET CheckedOut = 10 WHERE S_COUNTER = 31")));
    // Reopens the kit lines so the grid reads the updated value.
    m_data.store->ReopenKitGages(true);
    DataGrid kit(QStringLiteral("cxGrid2"), QStringLiteral("cxGrid2DBTableView1"));
    kit.setColumns(test::kitColumns());
    kit.setDataset(m_data.store->kitLines());
    kit.resize(700, 300);
    kit.show();
    QVERIFY(QTest::qWaitForWindowExposed(&kit));
    // With no selection and no current row, no highlight colours the pixels compared below.
    kit.view()->clearSelection();
    kit.view()->selectionModel()->clearCurrentIndex();
    // Lets the grid paint before the grab.
    QCoreApplication::processEvents();

    const QModelIndex permanent = kit.viewModel()->index(0, 0);
    const QModelIndex unlisted = kit.viewModel()->index(1, 0);
    QCOMPARE(kit.viewModel()->index(1, 6).data().toString(), QStringLiteral("31"));
    QCOMPARE(kit.view()->visualRect(permanent).height(), GridItemDelegate::RowHeight);
    // The status column has a fixed width of 46 px.
    QCOMPARE(kit.columnWidth(QStringLiteral("cxGrid2DBTableView1CheckedOut")), 46);

    // The grab may use a device pixel ratio above 1, so the image can be larger than the viewport.
    const QImage image = kit.view()->viewport()->grab().toImage();
    const auto distinctColours = [&](const QRect& rect) {
        QSet<QRgb> colours;
        for (int y = rect.top(); y <= rect.bottom(); ++y)
            for (int x = rect.left(); x <= rect.right(); ++x)
                colours.insert(image.pixel(x * image.width() / kit.view()->viewport()->width(),
                                           y * image.height() / kit.view()->viewport()->height()));
        return colours.size();
    };
    const QRect cell = kit.view()->visualRect(permanent);
    const QRect centred = GridItemDelegate::pictureRect(cell, Qt::AlignHCenter);
    // Worked numbers: for a 46 px cell the picture's centre lies 22 px from the cell's left edge.
    QCOMPARE(centred.center().x() - cell.left(), cell.width() / 2 - 1);
    QVERIFY(distinctColours(centred) > 3);                                               // the gear is drawn
    // The strip from 1 px inside the cell up to 1 px before the picture, 16 px tall, must be one
    // plain colour.
    QCOMPARE(distinctColours(QRect(cell.left() + 1, centred.top(), centred.left() - cell.left() - 2, 16)), 1); // left of it: nothing
    // Value 10 is not listed for kit lines, so its picture rectangle holds just the background.
    QCOMPARE(distinctColours(GridItemDelegate::pictureRect(kit.view()->visualRect(unlisted), Qt::AlignHCenter)), 1);
}

void TestDataGrid::groupedRowsPaintLikeFlatRows_data()
{
    QTest::addColumn<QStringList>("groups");
    QTest::addColumn<bool>("current");
    QTest::newRow("one level") << QStringList{m("T_MACHINE")} << false;
    // The same row is checked with and without being the selected current row.
    QTest::newRow("one level, current row") << QStringList{m("T_MACHINE")} << true;
    // Two levels indent further than the status column is wide.
    QTest::newRow("two levels, current row") << QStringList{m("T_MACHINE"), m("P_OPERATION")} << true;
}

void TestDataGrid::groupedRowsPaintLikeFlatRows()
{
    QFETCH(QStringList, groups);
    QFETCH(bool, current);
    auto grid = masterGrid();
    GridTreeView* view = grid->view();
    const GridViewModel* rows = grid->viewModel();
    const int at = grid->columnOf(m("P_CHECKED_OUT"));
    const int part = grid->columnOf(m("P_PART_NUMBER"));
    // AT is the first visual column, so its cell sits where grouping would indent.
    QCOMPARE(view->header()->visualIndex(at), 0);

    // Looks for the first dataset row whose status picture is not negative, meaning it has a
    // picture to compare.
    int row = 0;
    while (row < grid->datasetModel()->rowCount()
           && rows->mapFromSource(row, at).data(DatasetModel::StatusImageRole).toInt() < 0)
        ++row;
    QVERIFY(row < grid->datasetModel()->rowCount());

    const auto showRow = [&] {
        // Without focus: the row's antialiased focus frame can come out a shade apart at another height.
        view->clearFocus();
        const QModelIndex index = rows->mapFromSource(row, at);
        if (current) {
            // The current row is selected as a whole row, like a click on it.
            view->selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        } else {
            view->clearSelection();
            view->selectionModel()->clearCurrentIndex();
        }
        // The row may move once it is grouped, so it is scrolled into view before every grab.
        view->scrollTo(index);
    };
    // The whole section of the column in the row's line, as drawn on screen.
    const auto cell = [&](int column) {
        const QRect line = view->visualRect(rows->mapFromSource(row, column));
        // The grab starts at the section and spans its full width rather than using visualRect, so
        // any indentation or overflow drawn into the cell shows in the image.
        return view->viewport()
            ->grab(QRect(view->columnViewportPosition(column), line.top(), view->columnWidth(column), line.height()))
            .toImage();
    };
    showRow();
    const QImage flatPicture = cell(at);
    // The next column's flat image, which is compared after grouping for stray drawing.
    const QImage flatNext = cell(part);
    QSet<QRgb> colours;
    for (int y = 0; y < flatPicture.height(); ++y)
        for (int x = 0; x < flatPicture.width(); ++x)
            colours.insert(flatPicture.pixel(x, y));
    QVERIFY(colours.size() > 3); // the picture is there

    for (int level = 0; level < groups.size(); ++level)
        grid->setGroupIndex(groups.at(level), level);
    // Expands every group so the leaf row is visible to grab.
    view->expandAll();
    showRow();
    // The row now sits under a group row instead of at the top level.
    QVERIFY(rows->mapFromSource(row, at).parent().isValid());
    // The picture keeps to its own cell, whole, and the next column shows just its own text.
    QCOMPARE(cell(at), flatPicture);
    QCOMPARE(cell(part), flatNext);
    // Repaints after a change of the row cover the whole cell, where its picture now is.
    QCOMPARE(view->visualRect(rows->mapFromSource(row, at)).left(), view->columnViewportPosition(at));
}

QTEST_MAIN(TestDataGrid)
#include "tst_datagrid.moc"
