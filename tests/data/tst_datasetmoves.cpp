#include "TestDatabases.h"

#include "data/DataError.h"
#include "data/Dataset.h"
#include "data/DataStore.h"
#include "schema/DemoSchema.h"

#include <QSignalSpy>
#include <QTest>

using namespace morvale;
using namespace morvale::test;
using D = TestDatabases::Database;

namespace {

// Moves the dataset as the named navigation does.
void move(Dataset& dataset, const QString& how)
{
    if (how == QLatin1String("next"))
        dataset.next();
    else if (how == QLatin1String("first"))
        dataset.first();
    else if (how == QLatin1String("setRecNo"))
        dataset.setRecNo(5);
    else if (how == QLatin1String("setRecNo out of range"))
        dataset.setRecNo(99);
    else if (how == QLatin1String("locate"))
        dataset.locate(QStringLiteral("gage_id"), 42);
    else if (how == QLatin1String("locate, not found"))
        dataset.locate(QStringLiteral("gage_id"), 99);
    else if (how == QLatin1String("locate an unknown field"))
        dataset.locate(QStringLiteral("nothing"), 1);
    else
        QFAIL("unknown move");
}

} // namespace

// Moving a dataset while a row is being edited, and the detail dataset that follows a moving master.
class DatasetMovesTest : public QObject
{
    Q_OBJECT
public:
    // What becomes of the edit of the row a move leaves.
    enum class Edit { Posted, Dropped, Kept };
    Q_ENUM(Edit)

private slots:
    void moveWhileEditing_data();
    void moveWhileEditing();
    void detailRereadFails_data();
    void detailRereadFails();
};

void DatasetMovesTest::moveWhileEditing_data()
{
    addBackendColumn();
    QTest::addColumn<QString>("how");
    QTest::addColumn<bool>("changedElsewhere"); // another workstation changed the edited row meanwhile
    QTest::addColumn<int>("gageAfter");         // the gage current after the move
    QTest::addColumn<Edit>("edit");
    for (const QString& b : backendTags()) {
        // The edit is posted first, then the move happens.
        newBackendRow(b, "next posts") << "next" << false << 4 << Edit::Posted;
        newBackendRow(b, "first posts") << "first" << false << 1 << Edit::Posted;
        newBackendRow(b, "setRecNo posts") << "setRecNo" << false << 6 << Edit::Posted;
        newBackendRow(b, "locate posts") << "locate" << false << 42 << Edit::Posted;
        newBackendRow(b, "locate finding nothing posts") << "locate, not found" << false << 3 << Edit::Posted;
        // A post that fails stops the move; like every failed post it leaves edit mode, the edit dropped.
        newBackendRow(b, "next, post fails") << "next" << true << 3 << Edit::Dropped;
        newBackendRow(b, "first, post fails") << "first" << true << 3 << Edit::Dropped;
        newBackendRow(b, "setRecNo, post fails") << "setRecNo" << true << 3 << Edit::Dropped;
        newBackendRow(b, "locate, post fails") << "locate" << true << 3 << Edit::Dropped;
        // A move refused before it starts leaves the edit as it is, unposted.
        newBackendRow(b, "setRecNo out of range") << "setRecNo out of range" << false << 3 << Edit::Kept;
        newBackendRow(b, "locate an unknown field") << "locate an unknown field" << false << 3 << Edit::Kept;
    }
}

void DatasetMovesTest::moveWhileEditing()
{
    QFETCH(QString, backend);
    QFETCH(QString, how);
    QFETCH(bool, changedElsewhere);
    QFETCH(int, gageAfter);
    QFETCH(Edit, edit);
    TestDatabases db;
    QVERIFY2(db.create(backend), qPrintable(db.errorText()));
    auto connection = db.connect(D::GageLibrary, QStringLiteral("c"));
    Dataset dataset(*connection, QStringLiteral("ds"));
    dataset.setTableName(QStringLiteral("gagemaster"));
    dataset.open();
    QVERIFY(dataset.locate(QStringLiteral("gage_id"), 3));
    const int editedRow = dataset.recNo();
    dataset.edit();
    dataset.setAsInteger(QStringLiteral("CheckedOutKit"), 9);
    if (changedElsewhere)
        QVERIFY(db.exec(D::GageLibrary, QStringLiteral("update gagemaster set CheckedOutKit = 7 where gage_id = 3")));
    QSignalSpy current(&dataset, &Dataset::currentRowChanged);
    QSignalSpy updated(&dataset, &Dataset::rowUpdated);

    const QString kitOfGage3 = QStringLiteral("select CheckedOutKit from gagemaster where gage_id = 3");
    const int kit = dataset.fieldIndex(QStringLiteral("CheckedOutKit"));
    switch (edit) {
    case Edit::Posted:
        move(dataset, how);
        QCOMPARE(dataset.state(), Dataset::State::Browse);
        QCOMPARE(db.scalar(D::GageLibrary, kitOfGage3).toInt(), 9);
        QCOMPARE(dataset.valueAt(editedRow, kit).toInt(), 9);
        QCOMPARE(updated.size(), 1);
        break;
    case Edit::Dropped:
        try {
            move(dataset, how);
            QFAIL("the dataset moved over a failed post");
        } catch (const DataError& e) {
            QCOMPARE(e.reason(), DataError::Reason::Conflict);
            QCOMPARE(e.message(), QStringLiteral("The row was changed or deleted by another user."));
        }
        QCOMPARE(dataset.state(), Dataset::State::Browse);
        QCOMPARE(db.scalar(D::GageLibrary, kitOfGage3).toInt(), 7);
        QCOMPARE(dataset.asInteger(QStringLiteral("CheckedOutKit")), 0); // the row as read
        QCOMPARE(updated.size(), 0);
        break;
    case Edit::Kept:
        QVERIFY_THROWS_EXCEPTION(DataError, move(dataset, how));
        QCOMPARE(dataset.state(), Dataset::State::Edit);
        QCOMPARE(dataset.asInteger(QStringLiteral("CheckedOutKit")), 9);
        QCOMPARE(db.scalar(D::GageLibrary, kitOfGage3).toInt(), 0);
        dataset.post(); // the kept edit still posts
        QCOMPARE(db.scalar(D::GageLibrary, kitOfGage3).toInt(), 9);
        break;
    }
    QCOMPARE(dataset.asInteger(QStringLiteral("gage_id")), gageAfter);
    QCOMPARE(current.size(), gageAfter == 3 ? 0 : 1);
    QVERIFY(!dataset.eof());
}

void DatasetMovesTest::detailRereadFails_data()
{
    addBackendColumn();
    QTest::addColumn<QString>("breaking"); // what another workstation does to the kit line table
    for (const QString& b : backendTags()) {
        newBackendRow(b, "table renamed") << "alter table %1 rename to kitlines_away";
        newBackendRow(b, "table dropped") << "drop table %1";
    }
}

// The master moves, the detail's re-read fails: the detail is left closed and the error reaches whoever moved
// the master, in plain words; the master has moved.
void DatasetMovesTest::detailRereadFails()
{
    QFETCH(QString, backend);
    QFETCH(QString, breaking);
    TestDatabases db;
    QVERIFY2(db.create(backend), qPrintable(db.errorText()));
    const QString table = DemoSchema::kitLineTable(db.backend());
    auto connection = db.connect(D::PartPrograms, QStringLiteral("c"));
    Dataset programs(*connection, QStringLiteral("ProgramsComponent"));
    programs.setSql(DataStore::initialProgramListSql(), QStringLiteral("programs"));
    Dataset lines(*connection, QStringLiteral("KitLinesComponent"));
    lines.setTableName(table);
    lines.setMasterLink(&programs, QStringLiteral("P_ID"), QStringLiteral("S_ID"));
    lines.open();
    programs.open();
    QCOMPARE(lines.recordCount(), 2);
    QCOMPARE(lines.asInteger(QStringLiteral("S_COUNTER")), 30);

    QVERIFY(db.exec(D::PartPrograms, breaking.arg(table)));
    QSignalSpy linesChanged(&lines, &Dataset::rowsChanged);
    try {
        programs.next();
        QFAIL("the master moved over a failed detail read");
    } catch (const DataError& e) {
        // The database's own words, naming the table; never a dataset's component name.
        QCOMPARE(e.message(), db.backend() == Backend::File ? QStringLiteral("no such table: Gages")
                                                            : QStringLiteral("Table 'corveth.gages' doesn't exist"));
        QCOMPARE(e.reason(), DataError::Reason::Other);
    }
    QCOMPARE(programs.recNo(), 1);
    QCOMPARE(programs.asInteger(QStringLiteral("P_ID")), 1);
    QVERIFY(!lines.isActive());
    QCOMPARE(lines.recordCount(), 0);
    QCOMPARE(linesChanged.size(), 1); // the detail's rows went, once
    // A closed detail stays closed while the master goes on moving.
    programs.next();
    QCOMPARE(programs.asInteger(QStringLiteral("P_ID")), 2);
    QVERIFY(!lines.isActive());

    if (breaking.startsWith(QLatin1String("drop"))) {
        QVERIFY_THROWS_EXCEPTION(DataError, lines.open());
        QVERIFY(!lines.isActive());
        return;
    }
    // With the table back, opening the detail again follows the master's current row.
    QVERIFY(db.exec(D::PartPrograms, QStringLiteral("alter table kitlines_away rename to %1").arg(table)));
    lines.open();
    QCOMPARE(lines.recordCount(), 2);
    QCOMPARE(lines.asInteger(QStringLiteral("S_COUNTER")), 20);
}

QTEST_GUILESS_MAIN(DatasetMovesTest)
#include "tst_datasetmoves.moc"
