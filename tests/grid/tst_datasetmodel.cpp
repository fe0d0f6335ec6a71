// The models under a grid: field binding, status picture columns, and that a post repaints one row (or moves
// it when its sort or group key changed) without ever resetting the model.
#include "GridFixtures.h"
#include "GridTestData.h"

#include "data/DataStore.h"
#include "grid/DatasetModel.h"
#include "grid/GridViewModel.h"

#include <QAbstractItemModelTester>
#include <QApplication>
#include <QIcon>
#include <QSignalSpy>
#include <QTest>

#include <memory>

using namespace morvale;

namespace {

// The master list's columns over the programs, and its rows as a grid shows them.
struct MasterRows
{
    // The model exposes the dataset through the master columns, and the view sorts and groups it.
    DatasetModel model;
    GridViewModel view;

    // The model gets its columns and dataset before the view is attached to it as source.
    explicit MasterRows(Dataset* programs)
    {
        model.setColumns(test::masterColumns());
        model.setDataset(programs);
        view.setSourceModel(&model);
    }
};

} // namespace

class TestDatasetModel : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void bindsFieldsWithoutCase();
    void statusColumn_data();
    void statusColumn();
    void postChangesOneRow();
    void postMovesRowToItsSortedPlace();
    void postMovesRowBetweenGroups();
    void reloadAndClose();

private:
    QStringList shownParts(const GridViewModel& view, const QModelIndex& parent = {}) const;

    test::GridTestData m_data;
};

void TestDatasetModel::init()
{
    m_data.open();
}

void TestDatasetModel::cleanup()
{
    m_data.close();
}

// Column 1 holds the part numbers in the master columns.
QStringList TestDatasetModel::shownParts(const GridViewModel& view, const QModelIndex& parent) const
{
    QStringList parts;
    for (int row = 0; row < view.rowCount(parent); ++row)
        parts << view.index(row, 1, parent).data().toString();
    return parts;
}

void TestDatasetModel::bindsFieldsWithoutCase()
{
    DatasetModel model;
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    // Three bindings: a lower-case field name, a field the dataset lacks, and an empty field name.
    model.setColumns({test::gridColumn(QStringLiteral("a"), QStringLiteral("p_part_number"), QStringLiteral("Part #")),
                      test::gridColumn(QStringLiteral("b"), QStringLiteral("NO_SUCH_FIELD"), QStringLiteral("Gone")),
                      test::gridColumn(QStringLiteral("c"), QString(), QStringLiteral("Empty"))});
    model.setDataset(m_data.store->programs());

    QCOMPARE(model.rowCount(), 3);
    // The lower-case name binds to P_PART_NUMBER, since field binding ignores case.
    QCOMPARE(model.index(0, 0).data().toString(), QStringLiteral("050-100"));
    QVERIFY(model.isBound(0));
    // Unbound columns give empty display text and an invalid value rather than failing.
    for (int column : {1, 2}) {
        QVERIFY(!model.isBound(column));
        QCOMPARE(model.index(0, column).data().toString(), QString());
        QVERIFY(!model.index(0, column).data(DatasetModel::ValueRole).isValid());
    }
    // An unbound column still shows its caption and answers with its component name.
    QCOMPARE(model.headerData(1, Qt::Horizontal).toString(), QStringLiteral("Gone"));
    QCOMPARE(model.headerData(2, Qt::Horizontal, DatasetModel::ComponentNameRole).toString(), QStringLiteral("c"));
    QVERIFY(!(model.flags(model.index(0, 0)) & Qt::ItemIsEditable));
}

void TestDatasetModel::statusColumn_data()
{
    QTest::addColumn<bool>("kitColumn");
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QString>("description");
    QTest::addColumn<int>("picture");
    // The stored value, the item list and the expected description and picture index vary by row.
    // A value missing from the list gives an empty description and -1.
    QTest::newRow("kit: no kit") << true << QVariant(0) << "NO KIT" << 4;
    QTest::newRow("kit: used") << true << QVariant(2) << "USED" << 7;
    QTest::newRow("kit: 17 reads complete") << true << QVariant(17) << "CRIB COMPLETE" << 17;
    QTest::newRow("kit: permanent") << true << QVariant(18) << "PERMANENT" << 18;
    QTest::newRow("kit: 10 not listed") << true << QVariant(10) << "" << -1;
    QTest::newRow("kit: negative not listed") << true << QVariant(-1) << "" << -1;
    QTest::newRow("kit: no value") << true << QVariant() << "" << -1;
    // Value 17 reads differently under the master list than under the kit list.
    QTest::newRow("master: 17 reads incomplete") << false << QVariant(17) << "CRIB INCOMPLETE" << 17;
    QTest::newRow("master: 10") << false << QVariant(10) << "MACHINE INCOMPLETE" << 14;
    QTest::newRow("master: 18 not listed") << false << QVariant(18) << "" << -1;
}

void TestDatasetModel::statusColumn()
{
    QFETCH(bool, kitColumn);
    QFETCH(QVariant, value);
    QFETCH(QString, description);
    QFETCH(int, picture);

    // Kit line 30 is the first line of the current program.
    QVERIFY(m_data.db->exec(test::TestDatabases::Database::PartPrograms,
                       QStringLiteral("UPDATE gages SET CheckedOut = ? WHERE S_COUNTER = 30"), {value}));
    m_data.store->ReopenKitGages(true);
    QCOMPARE(m_data.store->kitLines()->asInteger(QStringLiteral("S_COUNTER")), 30);

    // The field name is given in lower case, which still binds to CheckedOut.
    GridColumn column = test::gridColumn(QStringLiteral("s"), QStringLiteral("checkedout"), QStringLiteral("Kit"));
    column.statusItems = kitColumn ? test::kitStatusItems() : test::masterStatusItems();
    // Centre alignment must come back through TextAlignmentRole.
    column.alignmentHorz = AlignmentHorz::Center;
    DatasetModel model;
    model.setColumns({column});
    model.setDataset(m_data.store->kitLines());

    const QModelIndex cell = model.index(0, 0);
    QVERIFY(!cell.data(Qt::DisplayRole).isValid()); // a picture, never text
    QCOMPARE(cell.data(DatasetModel::DisplayTextRole).toString(), description);
    QCOMPARE(cell.data(DatasetModel::StatusImageRole).toInt(), picture);
    // A decoration is given only when the picture index is 0 or above.
    QCOMPARE(cell.data(Qt::DecorationRole).isValid(), picture >= 0);
    QCOMPARE(cell.data(Qt::TextAlignmentRole).value<Qt::Alignment>() & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);
}

void TestDatasetModel::postChangesOneRow()
{
    Dataset* programs = m_data.store->programs();
    MasterRows rows(programs);
    DatasetModel& model = rows.model;
    GridViewModel& view = rows.view;
    view.setCompareDisplayText(true);
    // AT sorted by descriptions puts CRIB, MACHINE and NO KIT in order, which gives 050-100,
    // 100-300, 100-200.
    view.setKeys({}, {{0, SortOrder::Ascending}}); // "AT" by its descriptions
    QAbstractItemModelTester modelTester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    QAbstractItemModelTester viewTester(&view, QAbstractItemModelTester::FailureReportingMode::QtTest);
    QCOMPARE(shownParts(view), (QStringList{"050-100", "100-300", "100-200"}));

    QSignalSpy modelResets(&model, &QAbstractItemModel::modelReset);
    QSignalSpy modelChanges(&model, &QAbstractItemModel::dataChanged);
    QSignalSpy viewResets(&view, &QAbstractItemModel::modelReset);
    QSignalSpy viewLayouts(&view, &QAbstractItemModel::layoutChanged);
    QSignalSpy viewChanges(&view, &QAbstractItemModel::dataChanged);

    // Source row 1, 100-200, is shown at view row 2.
    programs->setRecNo(1); // 100-200
    programs->edit();
    programs->setAsString(QStringLiteral("P_PART_DESCRIPTION"), QStringLiteral("Bracket, left"));
    // The post should give one dataChanged spanning the row's first to last column, with no reset.
    programs->post();

    QCOMPARE(modelResets.size(), 0);
    QCOMPARE(modelChanges.size(), 1);
    const auto changed = modelChanges.first();
    QCOMPARE(changed.at(0).toModelIndex().row(), 1);
    QCOMPARE(changed.at(1).toModelIndex().row(), 1);
    QCOMPARE(changed.at(0).toModelIndex().column(), 0);
    QCOMPARE(changed.at(1).toModelIndex().column(), model.columnCount() - 1);
    QCOMPARE(viewResets.size(), 0);
    QCOMPARE(viewLayouts.size(), 0);
    QCOMPARE(viewChanges.size(), 1);
    // The view reports the change at row 2, where it shows source row 1; its order did not change.
    QCOMPARE(viewChanges.first().at(0).toModelIndex().row(), 2);
    QCOMPARE(view.index(2, 3).data().toString(), QStringLiteral("Bracket, left"));
}

void TestDatasetModel::postMovesRowToItsSortedPlace()
{
    Dataset* programs = m_data.store->programs();
    MasterRows rows(programs);
    GridViewModel& view = rows.view;
    view.setCompareDisplayText(true);
    // First AT ascending by description, then part number descending.
    view.setKeys({}, {{0, SortOrder::Ascending}, {1, SortOrder::Descending}});
    QAbstractItemModelTester viewTester(&view, QAbstractItemModelTester::FailureReportingMode::QtTest);
    // The persistent index lets the check follow the row through the move.
    QPersistentModelIndex moved = view.mapFromSource(1, 1); // 100-200, NO KIT, last
    QCOMPARE(moved.row(), 2);

    QSignalSpy viewResets(&view, &QAbstractItemModel::modelReset);
    QSignalSpy viewLayouts(&view, &QAbstractItemModel::layoutChanged);
    programs->setRecNo(1);
    programs->edit();
    // The program now ties with 050-100 on CRIB, and part descending breaks the tie: 100-200,
    // 050-100, then 100-300 (MACHINE).
    programs->setAsInteger(QStringLiteral("P_CHECKED_OUT"), 16); // now CRIB, after 050-100 by part descending
    programs->post();

    QCOMPARE(viewResets.size(), 0);
    // The move comes as a single layoutChanged, never as a reset.
    QCOMPARE(viewLayouts.size(), 1);
    QCOMPARE(shownParts(view), (QStringList{"100-200", "050-100", "100-300"}));
    QCOMPARE(moved.row(), 0); // the persistent index followed the row
    QCOMPARE(view.sourceRow(moved), 1);
}

void TestDatasetModel::postMovesRowBetweenGroups()
{
    Dataset* programs = m_data.store->programs();
    MasterRows rows(programs);
    GridViewModel& view = rows.view;
    // Column 4 groups by machine in ascending order, and column 1 sorts by part number within each
    // group.
    view.setKeys({{4, SortOrder::Ascending}}, {{1, SortOrder::Ascending}}); // by machine, then part number
    QAbstractItemModelTester viewTester(&view, QAbstractItemModelTester::FailureReportingMode::QtTest);

    QCOMPARE(view.rowCount(), 2);
    QPersistentModelIndex m1 = view.index(0, 0);
    QPersistentModelIndex m2 = view.index(1, 0);
    QVERIFY(view.isGroupRow(m1));
    QCOMPARE(view.groupText(m1), QStringLiteral("Machine: M1 (2 rows)"));
    QCOMPARE(view.groupText(m2), QStringLiteral("Machine: M2 (1 row)"));
    QCOMPARE(shownParts(view, m1), (QStringList{"050-100", "100-200"}));

    // Turning the group order round moves the groups; their persistent indexes follow.
    QSignalSpy viewResets(&view, &QAbstractItemModel::modelReset);
    // Descending groups swap M1 and M2, and the ascending call after that puts them back.
    view.setKeys({{4, SortOrder::Descending}}, {{1, SortOrder::Ascending}});
    QCOMPARE(m1.row(), 1);
    QCOMPARE(m2.row(), 0);
    view.setKeys({{4, SortOrder::Ascending}}, {{1, SortOrder::Ascending}});
    QCOMPARE(m1.row(), 0);

    programs->setRecNo(2); // 100-300 on M2
    programs->edit();
    programs->setAsString(QStringLiteral("T_MACHINE"), QStringLiteral("M1"));
    // Moving 100-300 to M1 empties M2, so that group row goes without a reset.
    programs->post();

    QCOMPARE(viewResets.size(), 0);
    QCOMPARE(view.rowCount(), 1);
    QVERIFY(m1.isValid());
    QVERIFY(!m2.isValid()); // its group is gone
    QCOMPARE(view.groupText(m1), QStringLiteral("Machine: M1 (3 rows)"));
    QCOMPARE(shownParts(view, m1), (QStringList{"050-100", "100-200", "100-300"}));
    // Source row 2 now sits under M1's group row.
    QCOMPARE(view.mapFromSource(2, 0).parent(), QModelIndex(m1));
}

void TestDatasetModel::reloadAndClose()
{
    DatasetModel model;
    model.setColumns(test::masterColumns());
    model.setDataset(m_data.store->programs());
    QSignalSpy resets(&model, &QAbstractItemModel::modelReset);
    // The filtered reload leaves the two M1 programs. At least one reset is required, and more
    // than one is allowed.
    m_data.store->ReloadProgramList(QStringLiteral("`T_MACHINE` = 'M1'"));
    QCOMPARE(model.rowCount(), 2);
    QVERIFY(resets.size() >= 1);
    // Once the dataset is closed the model has no rows, and data on an invalid index is empty.
    m_data.store->programs()->close();
    QCOMPARE(model.rowCount(), 0);
    QCOMPARE(model.index(0, 0).data(), QVariant());
}

QTEST_MAIN(TestDatasetModel)
#include "tst_datasetmodel.moc"
