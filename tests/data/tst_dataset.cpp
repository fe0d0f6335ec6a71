/*
 * Tests the Dataset class against every backend tag the test helpers supply, checking filtering,
 * locating, field lookup in any case, value conversions, cursor movement, posting edits,
 * master/detail linking, refresh, view signals and open errors. Each test's data function yields
 * rows tagged by backend, and the FIXTURE macro fetches that tag and builds fresh seeded
 * databases, so every test starts from the same rows. A test opens a named connection, binds a
 * Dataset to a table or SQL text, acts through it, then compares what the Dataset shows with
 * direct scalar queries through the fixture. Changes made with db.exec or a second connection
 * model another workstation editing the same rows between a read and a post.
 */
#include "TestDatabases.h"

#include "data/DataError.h"
#include "data/Dataset.h"
#include "data/FilterText.h"
#include "schema/DemoSchema.h"

#include <QSignalSpy>
#include <QSqlError>
#include <QSqlQuery>
#include <QTest>

using namespace morvale;
using namespace morvale::test;
using D = TestDatabases::Database;

namespace {

// Walks the dataset from first() until eof() and collects the integer value of one field per row,
// so tests can compare row order as a list. The dataset must be open, because first() on a closed
// dataset throws DataError. On an open but empty dataset the list is empty. The walk leaves the
// last row current, which later asserts such as lines.recNo() rely on.
QList<int> ids(Dataset& dataset, const QString& field)
{
    QList<int> result;
    // eof() turns true only after next() moves past the last row, so the loop body runs once for
    // each row.
    for (dataset.first(); !dataset.eof(); dataset.next())
        result << dataset.asInteger(field);
    return result;
}

// Declares a local TestDatabases under the given name and creates it for the fetched backend,
// failing the test with the fixture's own error text if creation fails. It has to come first in a
// test because QFETCH needs the "backend" column that each data function provides.
#define FIXTURE(db)                                                                                              \
    QFETCH(QString, backend);                                                                                    \
    TestDatabases db;                                                                                            \
    QVERIFY2(db.create(backend), qPrintable(db.errorText()))

} // namespace

class DatasetTest : public QObject
{
    Q_OBJECT
private slots:
    void filterResults_data();
    void filterResults();
    // A data function that only calls addBackendRows runs its test once for each backend, with no
    // further columns.
    void filterChangeRereads_data() { addBackendRows(); }
    void filterChangeRereads();
    void locate_data();
    void locate();
    void fieldNamesAnyCase_data() { addBackendRows(); }
    void fieldNamesAnyCase();
    void conversions_data() { addBackendRows(); }
    void conversions();
    void walkAndEof_data() { addBackendRows(); }
    void walkAndEof();
    void postByKey_data() { addBackendRows(); }
    void postByKey();
    void postDatesKeepMilliseconds_data() { addBackendRows(); }
    void postDatesKeepMilliseconds();
    void postFindsRowChanged_data();
    void postFindsRowChanged();
    void postWithoutPrimaryKey_data() { addBackendRows(); }
    void postWithoutPrimaryKey();
    void postThroughMasterQuery_data() { addBackendRows(); }
    void postThroughMasterQuery();
    void masterDetail_data() { addBackendRows(); }
    void masterDetail();
    void refreshKeepsRow_data() { addBackendRows(); }
    void refreshKeepsRow();
    void viewSignals_data() { addBackendRows(); }
    void viewSignals();
    void openErrors_data() { addBackendRows(); }
    void openErrors();
};

// Each row names a table, a filter built by FilterText and the ids expected, in order. gagemaster
// rows are read from the gage library by gage_id. The gages rows are read from the part programs
// database by S_COUNTER.
void DatasetTest::filterResults_data()
{
    addBackendColumn();
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("filter");
    QTest::addColumn<QList<int>>("expected");
    for (const QString& b : backendTags()) {
        newBackendRow(b, "by key") << "gagemaster" << FilterText::gageById(42) << QList<int>{42};
        // No gage has id 99, so the filter is valid but matches nothing; the test then also
        // expects isEmpty().
        newBackendRow(b, "missing key") << "gagemaster" << FilterText::gageById(99) << QList<int>{};
        // Two gages share serial SN-2, and the list {2, 3} fixes that they come back in key order.
        newBackendRow(b, "serial, copies in key order")
            << "gagemaster" << FilterText::gagesBySerial(QStringLiteral("SN-2")) << QList<int>{2, 3};
        newBackendRow(b, "serial ignores case")
            << "gagemaster" << FilterText::gagesBySerial(QStringLiteral("sn-2")) << QList<int>{2, 3};
        // The quote and the backslash both have to reach the database as literal characters. The
        // next row drops the backslash and matches nothing, which shows the serial is compared as
        // a whole value and not as a prefix.
        newBackendRow(b, "serial with quote and backslash")
            << "gagemaster" << FilterText::gagesBySerial(QStringLiteral("12'A\\B")) << QList<int>{5};
        newBackendRow(b, "quote only, no match")
            << "gagemaster" << FilterText::gagesBySerial(QStringLiteral("12'A")) << QList<int>{};
        // Text shaped like an extra SQL condition finds no rows, so it is matched as a plain
        // serial value.
        newBackendRow(b, "text that looks like sql")
            << "gagemaster" << FilterText::gagesBySerial(QStringLiteral("x' or '1'='1")) << QList<int>{};
        // The machine is given as "m1" and still finds gage 6, while "M2" finds nothing.
        newBackendRow(b, "permanent gage at machine")
            << "gagemaster" << FilterText::permanentGage(QStringLiteral("PERM-1"), QStringLiteral("m1"))
            << QList<int>{6};
        newBackendRow(b, "permanent gage, other machine")
            << "gagemaster" << FilterText::permanentGage(QStringLiteral("PERM-1"), QStringLiteral("M2"))
            << QList<int>{};
        newBackendRow(b, "kit lines of gage") << "gages" << FilterText::kitLinesOfGage(42) << QList<int>{31};
        // "GAGES" in upper case must open the same table as "gages" and yield S_COUNTER 20 for
        // gage 4.
        newBackendRow(b, "table name in other case") << "GAGES" << FilterText::kitLinesOfGage(4) << QList<int>{20};
    }
}

// Filtering is switched on before open(), so the first read already holds only the matching rows.
// recordCount, isEmpty and the walked ids must all agree with the expected list.
void DatasetTest::filterResults()
{
    FIXTURE(db);
    QFETCH(QString, table);
    QFETCH(QString, filter);
    QFETCH(QList<int>, expected);
    // The table decides both the database and the key field: gagemaster lives in the gage library
    // keyed by gage_id; anything else is read from the part programs by S_COUNTER.
    const bool library = table == QLatin1String("gagemaster");
    auto connection = db.connect(library ? D::GageLibrary : D::PartPrograms, QStringLiteral("c"));
    Dataset dataset(*connection, QStringLiteral("ds"));
    dataset.setTableName(table);
    dataset.setFilter(filter);
    dataset.setFiltered(true);
    dataset.open();
    QCOMPARE(dataset.filter(), filter);
    QCOMPARE(dataset.recordCount(), expected.size());
    QCOMPARE(dataset.isEmpty(), expected.isEmpty());
    QCOMPARE(ids(dataset, library ? QStringLiteral("gage_id") : QStringLiteral("S_COUNTER")), expected);
}

// Checks that changing the filter or the filtered flag on an open dataset re-reads its rows at
// once, and that a filter that fails leaves a defined state.
void DatasetTest::filterChangeRereads()
{
    FIXTURE(db);
    auto connection = db.connect(D::GageLibrary, QStringLiteral("c"));
    Dataset dataset(*connection, QStringLiteral("ds"));
    dataset.setTableName(QStringLiteral("gagemaster"));
    dataset.setFilter(QStringLiteral("gage_id=1"));
    dataset.open();
    // Filter text alone does not narrow the rows: all eight rows are read while filtering is off.
    QCOMPARE(dataset.recordCount(), 8); // filter text set, filtering off
    dataset.locate(QStringLiteral("gage_id"), 42);
    // Turning filtering on re-reads the rows. The cursor was on gage 42, but the only row left is
    // gage 1, and it becomes current.
    dataset.setFiltered(true);
    QCOMPARE(dataset.recordCount(), 1);
    QCOMPARE(dataset.asInteger(QStringLiteral("gage_id")), 1);
    // With filtering on, a new filter text re-reads straight away and goes to row 0, here gage 2
    // of the two SN-2 gages.
    dataset.setFilter(FilterText::gagesBySerial(QStringLiteral("SN-2")));
    QCOMPARE(dataset.recordCount(), 2);
    QCOMPARE(dataset.recNo(), 0);
    QCOMPARE(dataset.asInteger(QStringLiteral("gage_id")), 2);

    // A filter that cannot be read changes nothing.
    QVERIFY_THROWS_EXCEPTION(DataError, dataset.setFilter(QStringLiteral("GageSN='open")));
    // filter() still reports the previous text and the two rows remain, so the unreadable filter
    // replaced nothing.
    QCOMPARE(dataset.filter(), FilterText::gagesBySerial(QStringLiteral("SN-2")));
    QCOMPARE(dataset.recordCount(), 2);
    // A filter on a field the table lacks fails and leaves the dataset closed.
    QVERIFY_EXCEPTION_THROWN(dataset.setFilter(QStringLiteral("NoSuchField = 1")), DataError);
    QVERIFY(!dataset.isActive());

    // After the failed filter the dataset has to be opened again. With filtering off it sees all
    // eight rows.
    dataset.setFiltered(false);
    dataset.open();
    QCOMPARE(dataset.recordCount(), 8);
}

// The options column holds plain ints because the value goes through QTest's data table; locate()
// casts it back to LocateOptions. An expectedId of 0 means the search fails.
void DatasetTest::locate_data()
{
    addBackendColumn();
    QTest::addColumn<QString>("field");
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<int>("options");
    QTest::addColumn<int>("expectedId"); // 0: not found, the current row stays
    const int none = Dataset::NoLocateOptions;
    const int loose = Dataset::CaseInsensitive | Dataset::PartialKey;
    for (const QString& b : backendTags()) {
        newBackendRow(b, "exact number") << "gage_id" << QVariant(42) << none << 42;
        // The text "42" finds the numeric 42 in an exact search, so the value is compared after
        // conversion and not by type.
        newBackendRow(b, "exact number as text") << "gage_id" << QVariant(QStringLiteral("42")) << none << 42;
        newBackendRow(b, "exact number missing") << "gage_id" << QVariant(43) << none << 0;
        newBackendRow(b, "exact text") << "GageSN" << QVariant(QStringLiteral("SN-3")) << none << 4;
        newBackendRow(b, "exact text is case-sensitive") << "GageSN" << QVariant(QStringLiteral("sn-3")) << none << 0;
        // An exact search compares whole values: "SN-" is only a prefix, so nothing is found.
        newBackendRow(b, "exact text is whole") << "GageSN" << QVariant(QStringLiteral("SN-")) << none << 0;
        newBackendRow(b, "exact quote and backslash")
            << "GageSN" << QVariant(QStringLiteral("12'A\\B")) << none << 5;
        // With PartialKey and CaseInsensitive, "sn-" matches several serials, and the first in row
        // order wins: gage 1.
        newBackendRow(b, "prefix any case, first match") << "GageSN" << QVariant(QStringLiteral("sn-")) << loose << 1;
        newBackendRow(b, "prefix any case") << "gagesn" << QVariant(QStringLiteral("perm")) << loose << 6;
        newBackendRow(b, "prefix whole value") << "GageSN" << QVariant(QStringLiteral("SN-CAL")) << loose << 7;
        newBackendRow(b, "prefix missing") << "GageSN" << QVariant(QStringLiteral("ZZ")) << loose << 0;
        // A prefix search also works on a number field through its text. "4" matches both 4 and
        // 42, and gage 4 wins because it comes earlier in row order (1 to 7, then 42).
        newBackendRow(b, "prefix of a number field") << "gage_id" << QVariant(QStringLiteral("4")) << loose << 4;
    }
}

// The cursor is first put on gage 7, so a failed search can be seen leaving it there. A successful
// search moves to the expected row, and in both cases eof() stays false.
void DatasetTest::locate()
{
    FIXTURE(db);
    QFETCH(QString, field);
    QFETCH(QVariant, value);
    QFETCH(int, options);
    QFETCH(int, expectedId);
    auto connection = db.connect(D::GageLibrary, QStringLiteral("c"));
    Dataset dataset(*connection, QStringLiteral("ds"));
    dataset.setTableName(QStringLiteral("gagemaster"));
    dataset.open();
    dataset.locate(QStringLiteral("gage_id"), 7);
    const bool found = dataset.locate(field, value, Dataset::LocateOptions(options));
    QCOMPARE(found, expectedId != 0);
    QCOMPARE(dataset.asInteger(QStringLiteral("gage_id")), found ? expectedId : 7);
    QVERIFY(!dataset.eof());
}

// fieldNames() keeps the table's own spelling and column order. Lookups by name through
// fieldIndex, asString, asInteger and setAsInteger accept any letter case.
void DatasetTest::fieldNamesAnyCase()
{
    FIXTURE(db);
    auto connection = db.connect(D::PartPrograms, QStringLiteral("c"));
    Dataset dataset(*connection, QStringLiteral("ds"));
    dataset.setTableName(QStringLiteral("Gages"));
    dataset.open();
    QCOMPARE(dataset.fieldNames(),
             (QStringList{"S_COUNTER", "S_ID", "S_NUMBER", "T_LINK", "GageSN", "Suffix", "GageDescription", "Category",
                          "GageLocation", "PictureLink", "Machine", "CheckedOut", "checkedoutdate"}));
    QCOMPARE(dataset.fieldCount(), 13);
    QCOMPARE(dataset.fieldName(4), QStringLiteral("GageSN"));
    for (const char* name : {"GageSN", "GAGESN", "gagesn", "gAgEsN"}) {
        QCOMPARE(dataset.fieldIndex(QLatin1String(name)), 4);
        QCOMPARE(dataset.asString(QLatin1String(name)), QStringLiteral("SN-1"));
    }
    for (const char* name : {"S_ID", "s_id", "S_Id"})
        QCOMPARE(dataset.asInteger(QLatin1String(name)), 1);
    // A name that only starts like a real field gets -1, so lookups compare whole names.
    QCOMPARE(dataset.fieldIndex(QStringLiteral("GageSN2")), -1);
    QVERIFY(!dataset.hasField(QStringLiteral("nothing")));
    // Reading an unknown field throws DataError with a message naming the field, and does not
    // return a null value.
    try {
        dataset.value(QStringLiteral("nothing"));
        QFAIL("an unknown field was read");
    } catch (const DataError& e) {
        QCOMPARE(e.message(), QStringLiteral("Field 'nothing' not found"));
    }
    // After open the first Gages row is the one with S_COUNTER 10. The lower-case "checkedout"
    // name must still post to the CheckedOut column.
    dataset.edit();
    dataset.setAsInteger(QStringLiteral("checkedout"), 16);
    dataset.post();
    QCOMPARE(db.scalar(D::PartPrograms, QStringLiteral("select CheckedOut from gages where S_COUNTER = 10")).toInt(),
             16);
}

// Gage 4 holds an integer kit number and a date with milliseconds. The date comes back as a typed
// QDateTime, and as text in the "yyyy-MM-dd HH:mm:ss.zzz" form with the milliseconds kept.
void DatasetTest::conversions()
{
    FIXTURE(db);
    auto connection = db.connect(D::GageLibrary, QStringLiteral("c"));
    Dataset dataset(*connection, QStringLiteral("ds"));
    dataset.setTableName(QStringLiteral("gagemaster"));
    dataset.open();
    dataset.locate(QStringLiteral("gage_id"), 4);
    QCOMPARE(dataset.asString(QStringLiteral("CheckedOutKit")), QStringLiteral("2"));
    QCOMPARE(dataset.asDateTime(QStringLiteral("CheckedOutDate")), QDateTime(QDate(2024, 3, 1), QTime(8, 30, 0, 250)));
    QCOMPARE(dataset.asString(QStringLiteral("CheckedOutDate")), QStringLiteral("2024-03-01 08:30:00.250"));
    QCOMPARE(dataset.value(QStringLiteral("CheckedOutDate")).typeId(), QMetaType::QDateTime);
    dataset.locate(QStringLiteral("gage_id"), 1);
    // A null date reads as an invalid QDateTime and as an empty string, with no exception.
    QVERIFY(dataset.value(QStringLiteral("CheckedOutDate")).isNull());
    QCOMPARE(dataset.asDateTime(QStringLiteral("CheckedOutDate")), QDateTime());
    QCOMPARE(dataset.asString(QStringLiteral("CheckedOutDate")), QString());

    // Setters throw unless the dataset is in Edit state.
    QVERIFY_EXCEPTION_THROWN(dataset.setAsInteger(QStringLiteral("CheckedOut"), 1), DataError); // not editing
    dataset.edit();
    // The text " 15 " is accepted for an integer field despite the spaces, and asInteger reads 15
    // back before the post.
    dataset.setAsString(QStringLiteral("CheckedOut"), QStringLiteral(" 15 "));
    dataset.setAsString(QStringLiteral("CheckedOutKit"), QStringLiteral("3"));
    QCOMPARE(dataset.asInteger(QStringLiteral("CheckedOut")), 15);
    try {
        // Text that is no number is refused with a message quoting it. The post below still writes
        // 15 and 3, so a refused assignment keeps the ones before it.
        dataset.setAsString(QStringLiteral("CheckedOutKit"), QStringLiteral("abc"));
        QFAIL("a text that is no number went into an integer field");
    } catch (const DataError& e) {
        QCOMPARE(e.message(), QStringLiteral("'abc' is not a valid integer value"));
    }
    QVERIFY_EXCEPTION_THROWN(dataset.setAsString(QStringLiteral("CheckedOutDate"), QStringLiteral("soon")), DataError);
    // A date given as text in the same form that asString produces is accepted, so that text form
    // can be written back.
    dataset.setAsString(QStringLiteral("CheckedOutDate"), QStringLiteral("2024-03-01 08:30:00.250"));
    // An integer written to a text field is stored as the text "77".
    dataset.setAsInteger(QStringLiteral("GageSN"), 77);
    dataset.post();
    QCOMPARE(db.scalar(D::GageLibrary, QStringLiteral("select CheckedOut from gagemaster where gage_id = 1")).toInt(), 15);
    QCOMPARE(db.scalar(D::GageLibrary, QStringLiteral("select CheckedOutKit from gagemaster where gage_id = 1")).toInt(),
             3);
    QCOMPARE(db.scalar(D::GageLibrary, QStringLiteral("select GageSN from gagemaster where gage_id = 1")).toString(),
             QStringLiteral("77"));
    QCOMPARE(dataset.asDateTime(QStringLiteral("CheckedOutDate")), QDateTime(QDate(2024, 3, 1), QTime(8, 30, 0, 250)));
}

// Checks the cursor rules. A dataset that is not open reports eof, zero rows and recNo -1, and
// first() throws on it.
void DatasetTest::walkAndEof()
{
    FIXTURE(db);
    auto connection = db.connect(D::GageLibrary, QStringLiteral("c"));
    Dataset dataset(*connection, QStringLiteral("ds"));
    dataset.setTableName(QStringLiteral("gagemaster"));
    QVERIFY(!dataset.isActive());
    QVERIFY(dataset.eof());
    QCOMPARE(dataset.recordCount(), 0);
    QCOMPARE(dataset.recNo(), -1);
    QVERIFY_EXCEPTION_THROWN(dataset.first(), DataError);
    dataset.open();
    QCOMPARE(dataset.state(), Dataset::State::Browse);
    // The eight gagemaster rows come back in key order: 1 to 7, then 42.
    QCOMPARE(ids(dataset, QStringLiteral("gage_id")), (QList<int>{1, 2, 3, 4, 5, 6, 7, 42}));
    // Past the end, the last row stays current.
    QVERIFY(dataset.eof());
    QCOMPARE(dataset.recNo(), 7);
    QCOMPARE(dataset.asInteger(QStringLiteral("gage_id")), 42);
    dataset.first();
    QVERIFY(!dataset.eof());

    // An open dataset with no rows is at eof with recNo -1. value() gives null and asInteger gives
    // 0, but edit() throws because there is no row to edit.
    dataset.setFilter(FilterText::gageById(99));
    dataset.setFiltered(true);
    QVERIFY(dataset.isEmpty());
    QVERIFY(dataset.eof());
    QCOMPARE(dataset.recNo(), -1);
    QVERIFY(dataset.value(QStringLiteral("gage_id")).isNull());
    QCOMPARE(dataset.asInteger(QStringLiteral("gage_id")), 0);
    QVERIFY_EXCEPTION_THROWN(dataset.edit(), DataError);
    // A closed dataset also reports isEmpty, but unlike the open empty one, value() throws on it.
    dataset.close();
    QVERIFY(dataset.isEmpty());
    QVERIFY_EXCEPTION_THROWN(dataset.value(QStringLiteral("gage_id")), DataError);
}

// gagemaster has a key, so a post finds its row by gage_id and writes only the fields that were
// assigned.
void DatasetTest::postByKey()
{
    FIXTURE(db);
    auto connection = db.connect(D::GageLibrary, QStringLiteral("c"));
    Dataset dataset(*connection, QStringLiteral("ds"));
    dataset.setTableName(QStringLiteral("gagemaster"));
    dataset.open();
    QVERIFY(dataset.locate(QStringLiteral("gage_id"), 2));
    // Another workstation changes a field this post does not touch: both changes stay.
    QVERIFY(db.exec(D::GageLibrary, QStringLiteral("update gagemaster set GageLocation = 'Bench' where gage_id = 2")));
    dataset.edit();
    QCOMPARE(dataset.state(), Dataset::State::Edit);
    dataset.setAsInteger(QStringLiteral("CheckedOut"), 1);
    dataset.setAsInteger(QStringLiteral("CheckedOutKit"), 1);
    dataset.post();
    QCOMPARE(dataset.state(), Dataset::State::Browse);
    // The expression packs both posted fields into one number: 1 * 100 + 1 = 101.
    QCOMPARE(db.scalar(D::GageLibrary,
                       QStringLiteral("select CheckedOut * 100 + CheckedOutKit from gagemaster where gage_id = 2"))
                 .toInt(),
             101);
    // "Bench", written elsewhere after the read, survives the post, which shows the update named
    // only CheckedOut and CheckedOutKit.
    QCOMPARE(db.scalar(D::GageLibrary, QStringLiteral("select GageLocation from gagemaster where gage_id = 2")).toString(),
             QStringLiteral("Bench"));
    QCOMPARE(db.scalar(D::GageLibrary, QStringLiteral("select count(*) from gagemaster where CheckedOut = 1")).toInt(), 3);

    // Setting the values the row already holds still finds the row.
    dataset.edit();
    dataset.setAsInteger(QStringLiteral("CheckedOut"), 1);
    dataset.post();

    // Nothing assigned: nothing written, even when another workstation took the row meanwhile.
    QVERIFY(db.exec(D::GageLibrary, QStringLiteral("update gagemaster set CheckedOut = 0 where gage_id = 2")));
    dataset.edit();
    dataset.post();
    // The database still holds 0 even though the dataset's copy says 1, so a post with nothing
    // assigned sent no update.
    QCOMPARE(db.scalar(D::GageLibrary, QStringLiteral("select CheckedOut from gagemaster where gage_id = 2")).toInt(), 0);

    // Cancel drops the edit.
    dataset.edit();
    dataset.setAsInteger(QStringLiteral("CheckedOutKit"), 9);
    dataset.cancel();
    // Cancel throws away the 9 and brings back 1, the value from the earlier post.
    QCOMPARE(dataset.asInteger(QStringLiteral("CheckedOutKit")), 1);
}

// The first moment is 13:05:09.087 and the second is one millisecond later, 13:05:09.088. The
// second post can only find its row if the first wrote the milliseconds. The File backend stores
// the date as text in that exact format; the other backends give back a QDateTime.
void DatasetTest::postDatesKeepMilliseconds()
{
    FIXTURE(db);
    auto connection = db.connect(D::PartPrograms, QStringLiteral("c"));
    Dataset dataset(*connection, QStringLiteral("ds"));
    dataset.setTableName(QStringLiteral("programs"));
    dataset.open();
    QVERIFY(dataset.locate(QStringLiteral("P_ID"), 1));
    const QDateTime first(QDate(2025, 7, 4), QTime(13, 5, 9, 87));
    const QDateTime second = first.addMSecs(1);
    for (const QDateTime& moment : {first, second}) {
        // The second post finds its row by the milliseconds the first one wrote.
        dataset.edit();
        dataset.setAsDateTime(QStringLiteral("p_checked_out_date"), moment);
        dataset.post();
        QCOMPARE(dataset.asDateTime(QStringLiteral("p_checked_out_date")), moment);
        const QVariant stored =
            db.scalar(D::PartPrograms, QStringLiteral("select p_checked_out_date from programs where P_ID = 1"));
        if (db.backend() == Backend::File)
            QCOMPARE(stored.toString(), moment.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz")));
        else
            QCOMPARE(stored.toDateTime(), moment);
    }
    // Opening again reads the value from the database rather than from the dataset's cached row.
    dataset.close();
    dataset.open();
    QVERIFY(dataset.locate(QStringLiteral("P_ID"), 1));
    QCOMPARE(dataset.asDateTime(QStringLiteral("p_checked_out_date")), second);
    dataset.edit();
    // An invalid QDateTime posts NULL.
    dataset.setAsDateTime(QStringLiteral("p_checked_out_date"), QDateTime());
    dataset.post();
    QVERIFY(db.scalar(D::PartPrograms, QStringLiteral("select p_checked_out_date from programs where P_ID = 1")).isNull());
}

// Three ways another workstation can upset the post on gage 3: an assigned field takes a new
// value, an assigned field that was null gets filled, or the row is deleted. Each must make the
// post fail.
void DatasetTest::postFindsRowChanged_data()
{
    addBackendColumn();
    QTest::addColumn<QString>("otherWorkstation");
    for (const QString& b : backendTags()) {
        newBackendRow(b, "assigned field changed") << "update gagemaster set CheckedOut = 1 where gage_id = 3";
        newBackendRow(b, "assigned null field set")
            << "update gagemaster set CheckedOutDate = '2024-01-01 00:00:00.000' where gage_id = 3";
        newBackendRow(b, "row deleted") << "delete from gagemaster where gage_id = 3";
    }
}

void DatasetTest::postFindsRowChanged()
{
    FIXTURE(db);
    QFETCH(QString, otherWorkstation);
    auto connection = db.connect(D::GageLibrary, QStringLiteral("c"));
    auto other = db.connect(D::GageLibrary, QStringLiteral("other"));
    Dataset dataset(*connection, QStringLiteral("ds"));
    dataset.setTableName(QStringLiteral("gagemaster"));
    dataset.open();
    QVERIFY(dataset.locate(QStringLiteral("gage_id"), 3));
    bool hookRan = false;
    // The hook runs inside post() before the write. It runs the other workstation's statement on
    // the second connection, so the change lands between edit() and the update. componentName is
    // the name given to the constructor.
    dataset.setBeforePostHook([&](Dataset& ds) {
        QCOMPARE(ds.componentName(), QStringLiteral("ds"));
        QSqlQuery query(other->database());
        QVERIFY2(query.exec(otherWorkstation), qPrintable(query.lastError().text()));
        hookRan = true;
    });
    dataset.edit();
    dataset.setAsInteger(QStringLiteral("CheckedOut"), 1);
    dataset.setAsInteger(QStringLiteral("CheckedOutKit"), 1);
    dataset.setAsDateTime(QStringLiteral("CheckedOutDate"), QDateTime::currentDateTime());
    try {
        dataset.post();
        QFAIL("the post wrote over a changed row");
    } catch (const DataError& e) {
        QCOMPARE(e.message(), QStringLiteral("The row was changed or deleted by another user."));
    }
    QVERIFY(hookRan);
    // After the failure the dataset is back in Browse. The database has no row with kit 1, and the
    // cached kit number is back to 0, so nothing of the post was kept.
    QCOMPARE(dataset.state(), Dataset::State::Browse);
    // Nothing of the failed post reached the database.
    QCOMPARE(db.scalar(D::GageLibrary, QStringLiteral("select count(*) from gagemaster where CheckedOutKit = 1")).toInt(),
             0);
    QCOMPARE(dataset.asInteger(QStringLiteral("CheckedOutKit")), 0);
}

// The notes table has no key, so a post has to find its row by every value it read. Two rows are
// identical, and one row holds a NULL.
void DatasetTest::postWithoutPrimaryKey()
{
    FIXTURE(db);
    // The File backend uses TEXT for the text column and the other backends use VARCHAR(20).
    const QString text = db.backend() == Backend::File ? QStringLiteral("TEXT") : QStringLiteral("VARCHAR(20)");
    QVERIFY(db.exec(D::PartPrograms, QStringLiteral("create table notes (N_ID int, N_TEXT %1, N_COUNT int)").arg(text)));
    for (const auto& row : {QVariantList{1, "a", 0}, QVariantList{2, "b", 0}, QVariantList{2, "b", 0},
                            QVariantList{3, QVariant(), 5}}) {
        QVERIFY(db.exec(D::PartPrograms, QStringLiteral("insert into notes values (?, ?, ?)"), row));
    }
    auto connection = db.connect(D::PartPrograms, QStringLiteral("c"));
    Dataset dataset(*connection, QStringLiteral("ds"));
    // "NOTES" in upper case must still open the table created as notes.
    dataset.setTableName(QStringLiteral("NOTES"));
    dataset.open();
    QCOMPARE(dataset.recordCount(), 4);

    // Found by all its original values, a null among them.
    QVERIFY(dataset.locate(QStringLiteral("N_ID"), 3));
    dataset.edit();
    dataset.setAsInteger(QStringLiteral("N_COUNT"), 6);
    dataset.post();
    QCOMPARE(db.scalar(D::PartPrograms, QStringLiteral("select N_COUNT from notes where N_ID = 3")).toInt(), 6);

    // Two rows alike in every value: exactly one is written.
    QVERIFY(dataset.locate(QStringLiteral("N_ID"), 2));
    dataset.edit();
    dataset.setAsInteger(QStringLiteral("N_COUNT"), 1);
    dataset.post();
    // The sum is 1: one duplicate row changed from 0 to 1 and the other stayed 0.
    QCOMPARE(db.scalar(D::PartPrograms, QStringLiteral("select sum(N_COUNT) from notes where N_ID = 2")).toInt(), 1);

    // Any field changed elsewhere, assigned or not, makes the row unfound.
    QVERIFY(dataset.locate(QStringLiteral("N_ID"), 1));
    // N_TEXT is never assigned here, but its change still makes the row unfound, and N_COUNT stays
    // 0.
    QVERIFY(db.exec(D::PartPrograms, QStringLiteral("update notes set N_TEXT = 'z' where N_ID = 1")));
    dataset.edit();
    dataset.setAsInteger(QStringLiteral("N_COUNT"), 9);
    QVERIFY_EXCEPTION_THROWN(dataset.post(), DataError);
    QCOMPARE(db.scalar(D::PartPrograms, QStringLiteral("select N_COUNT from notes where N_ID = 1")).toInt(), 0);
}

// The second argument of setSql names the table that posts are written to. The query orders by
// part number, which gives program ids 3, 1, 2.
void DatasetTest::postThroughMasterQuery()
{
    FIXTURE(db);
    auto connection = db.connect(D::PartPrograms, QStringLiteral("c"));
    Dataset programs(*connection, QStringLiteral("ProgQuery"));
    programs.setSql(QStringLiteral("select * from programs where p_id in (select s_id from gages) order by "
                                   "programs.p_part_number"),
                    QStringLiteral("programs"));
    programs.open();
    QCOMPARE(ids(programs, QStringLiteral("P_ID")), (QList<int>{3, 1, 2}));
    QVERIFY(programs.locate(QStringLiteral("p_id"), 1));
    programs.edit();
    programs.setAsInteger(QStringLiteral("P_CHECKED_OUT"), 10);
    programs.post();
    QCOMPARE(db.scalar(D::PartPrograms, QStringLiteral("select P_CHECKED_OUT from programs where P_ID = 1")).toInt(), 10);
    // Only one program has P_CHECKED_OUT 10, so the post through the query reached a single row.
    QCOMPARE(db.scalar(D::PartPrograms, QStringLiteral("select count(*) from programs where P_CHECKED_OUT = 10")).toInt(),
             1);
    // A filter on a query holds the matching rows.
    programs.setFilter(QStringLiteral("T_MACHINE = 'm1'"));
    programs.setFiltered(true);
    // The filter keeps the query's part-number order, giving 3 then 1.
    QCOMPARE(ids(programs, QStringLiteral("P_ID")), (QList<int>{3, 1}));
}

// The lines dataset follows the programs dataset, matching its P_ID to the lines' S_ID. Opened
// while the master is closed, it is active but empty, and it still has all 13 fields.
void DatasetTest::masterDetail()
{
    FIXTURE(db);
    auto connection = db.connect(D::PartPrograms, QStringLiteral("c"));
    Dataset programs(*connection, QStringLiteral("master"));
    programs.setSql(QStringLiteral("select * from programs where p_id in (select s_id from gages) order by "
                                   "programs.p_part_number"),
                    QStringLiteral("programs"));
    Dataset lines(*connection, QStringLiteral("detail"));
    lines.setTableName(DemoSchema::kitLineTable(db.backend()));
    lines.setMasterLink(&programs, QStringLiteral("P_ID"), QStringLiteral("S_ID"));
    lines.open();
    QVERIFY(lines.isActive());
    QVERIFY(lines.isEmpty()); // master closed: no lines
    QCOMPARE(lines.fieldCount(), 13);

    programs.open();
    // Opening the master fills the detail with the lines of its first row, program 3: S_COUNTER 30
    // and 31.
    QCOMPARE(ids(lines, QStringLiteral("S_COUNTER")), (QList<int>{30, 31}));
    programs.next();
    QCOMPARE(programs.asInteger(QStringLiteral("P_ID")), 1);
    QCOMPARE(ids(lines, QStringLiteral("S_COUNTER")), (QList<int>{10, 11, 12}));
    QVERIFY(programs.locate(QStringLiteral("P_PART_NUMBER"), QStringLiteral("100-3"),
                            Dataset::CaseInsensitive | Dataset::PartialKey));
    QCOMPARE(ids(lines, QStringLiteral("S_COUNTER")), (QList<int>{20, 21}));
    // recNo is 1 because ids() walked the two lines to the end, and the last one stays current.
    QCOMPARE(lines.recNo(), 1);

    // Moving the master drops an unposted edit of the detail.
    lines.first();
    lines.edit();
    lines.setAsInteger(QStringLiteral("CheckedOut"), 6);
    programs.first();
    QCOMPARE(lines.state(), Dataset::State::Browse);
    // No line has CheckedOut 6, so the detail's edit was thrown away when the master moved, not
    // posted.
    QCOMPARE(db.scalar(D::PartPrograms, QStringLiteral("select count(*) from gages where CheckedOut = 6")).toInt(), 0);

    // Reopening the master re-reads the lines even for the same program.
    QVERIFY(db.exec(D::PartPrograms, QStringLiteral("update gages set S_NUMBER = 'x' where S_COUNTER = 30")));
    programs.close();
    QVERIFY(lines.isEmpty());
    // Reopening puts the master on program 3 again, and the detail shows the new S_NUMBER "x".
    programs.open();
    QCOMPARE(lines.asString(QStringLiteral("S_NUMBER")), QStringLiteral("x"));

    // A master row whose lines are all gone.
    QVERIFY(db.exec(D::PartPrograms, QStringLiteral("delete from gages where S_ID = 1")));
    // From program 3 the next row is program 1, whose lines were just deleted; the row after that
    // is program 2, with two lines.
    programs.next();
    QCOMPARE(programs.asInteger(QStringLiteral("P_ID")), 1);
    QVERIFY(lines.isEmpty());
    programs.next();
    QCOMPARE(lines.recordCount(), 2);

    lines.close();
    programs.first();
    QVERIFY(!lines.isActive()); // a closed detail stays closed
}

// refresh() re-reads the rows and returns to gage 5 by its key, with the new location. Eight rows
// less the two deleted leave six.
void DatasetTest::refreshKeepsRow()
{
    FIXTURE(db);
    auto connection = db.connect(D::GageLibrary, QStringLiteral("c"));
    Dataset dataset(*connection, QStringLiteral("ds"));
    dataset.setTableName(QStringLiteral("gagemaster"));
    dataset.open();
    QVERIFY(dataset.locate(QStringLiteral("gage_id"), 5));
    QVERIFY(db.exec(D::GageLibrary, QStringLiteral("delete from gagemaster where gage_id in (1, 2)")));
    QVERIFY(db.exec(D::GageLibrary, QStringLiteral("update gagemaster set GageLocation = 'Lab' where gage_id = 5")));
    dataset.refresh();
    QCOMPARE(dataset.recordCount(), 6);
    QCOMPARE(dataset.asInteger(QStringLiteral("gage_id")), 5);
    QCOMPARE(dataset.asString(QStringLiteral("GageLocation")), QStringLiteral("Lab"));
    // The current row gone: the row at its position.
    QVERIFY(db.exec(D::GageLibrary, QStringLiteral("delete from gagemaster where gage_id = 5")));
    // With 1 and 2 gone, the rows are 3, 4, 5, 6, 7, 42 and gage 5 sits at position 2. Once 5 is
    // deleted, position 2 holds gage 6, which becomes current.
    dataset.refresh();
    QCOMPARE(dataset.asInteger(QStringLiteral("gage_id")), 6);
}

// Checks the signals a view would follow. open() and refresh() each send one aboutToChangeRows and
// rowsChanged pair, and open() also sends currentRowChanged with row 0.
void DatasetTest::viewSignals()
{
    FIXTURE(db);
    auto connection = db.connect(D::GageLibrary, QStringLiteral("c"));
    Dataset dataset(*connection, QStringLiteral("ds"));
    dataset.setTableName(QStringLiteral("gagemaster"));
    QSignalSpy about(&dataset, &Dataset::aboutToChangeRows);
    QSignalSpy changed(&dataset, &Dataset::rowsChanged);
    QSignalSpy updated(&dataset, &Dataset::rowUpdated);
    QSignalSpy current(&dataset, &Dataset::currentRowChanged);
    dataset.open();
    QCOMPARE(about.size(), 1);
    QCOMPARE(changed.size(), 1);
    QCOMPARE(current.size(), 1);
    QCOMPARE(current.last().at(0).toInt(), 0);

    dataset.setRecNo(3);
    // Moving again to the row already current sends no second currentRowChanged.
    dataset.setRecNo(3);
    QCOMPARE(current.size(), 2);
    dataset.edit();
    dataset.setAsInteger(QStringLiteral("CheckedOutKit"), 5);
    // An assignment alone sends nothing. The post then sends rowUpdated for row 3, and valueAt
    // reads the posted 5 from that row.
    QCOMPARE(updated.size(), 0);
    dataset.post();
    QCOMPARE(updated.size(), 1);
    QCOMPARE(updated.last().at(0).toInt(), 3);
    QCOMPARE(dataset.valueAt(3, dataset.fieldIndex(QStringLiteral("CheckedOutKit"))).toInt(), 5);
    QCOMPARE(changed.size(), 1); // a post is no reset

    dataset.refresh();
    QCOMPARE(about.size(), 2);
    QCOMPARE(changed.size(), 2);
    // close() sends rowsChanged and currentRowChanged with -1.
    dataset.close();
    QCOMPARE(changed.size(), 3);
    QCOMPARE(current.last().at(0).toInt(), -1);
}

// A table missing from the connected database makes open() throw with a message that names the
// table, and the dataset stays closed.
void DatasetTest::openErrors()
{
    FIXTURE(db);
    auto connection = db.connect(D::PartPrograms, QStringLiteral("c"));
    Dataset missing(*connection, QStringLiteral("GageChoiceTable"));
    missing.setTableName(QStringLiteral("gagemaster")); // lives in the other database
    try {
        missing.open();
        QFAIL("a missing table opened");
    } catch (const DataError& e) {
        // Plain words for the user: the table, never the dataset's component name.
        QCOMPARE(e.message(), QStringLiteral("The table gagemaster does not exist in the database"));
    }
    QVERIFY(!missing.isActive());

    Dataset query(*connection, QStringLiteral("ProgQuery"));
    query.setSql(QStringLiteral("select * from programs where nonsense("), QStringLiteral("programs"));
    // SQL that cannot run throws and leaves the query closed.
    QVERIFY_EXCEPTION_THROWN(query.open(), DataError);
    QVERIFY(!query.isActive());
    // replaceSql with valid text leaves the dataset open on the new statement: recordCount reads
    // all four programs with no open() call.
    query.replaceSql(QStringLiteral("select * from programs"));
    QCOMPARE(query.recordCount(), 4);
}

// QTEST_GUILESS_MAIN supplies a main that runs these slots without a GUI application object.
QTEST_GUILESS_MAIN(DatasetTest)
#include "tst_dataset.moc"
