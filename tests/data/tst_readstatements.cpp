/*
 * Checks the SELECT that ReadStatements builds from a TableSchema read off a live connection, on
 * each back end in turn. Every test creates fresh fixture databases, connects to the part programs
 * database, reads the kit line table's schema, and builds ReadStatements with that connection's
 * SQL driver and dialect. Results are compared as lists of keys gathered by keysFound. rowsFound
 * runs each case twice: unlocked, then locked inside a transaction. unknownField expects a
 * DataError, and lockedReadHoldsRows uses a second connection to show that a locked read holds its
 * rows until commit.
 */
#include "TestDatabases.h"

#include "data/DataError.h"
#include "data/ReadStatements.h"
#include "data/TableSchema.h"
#include "schema/DemoSchema.h"

#include <QSqlQuery>
#include <QTest>

#include <optional>

using namespace morvale;
using namespace morvale::test;
using D = TestDatabases::Database;

namespace {

// The kit line keys (S_COUNTER) the statement finds, in the order it gives them.
QList<int> keysFound(DbConnection& connection, const SqlStatement& statement)
{
    // The statement's SQL runs with its bound values. Only column 0 of each row is read, so the
    // list gives keys only while the select puts the key first.
    QSqlQuery query = connection.run(statement.sql, statement.values);
    QList<int> keys;
    while (query.next())
        keys << query.value(0).toInt();
    return keys;
}

} // namespace

// The SELECT a table dataset reads with, built and run without a dataset, on both back ends.
class ReadStatementsTest : public QObject
{
    Q_OBJECT
private slots:
    void rowsFound_data();
    void rowsFound();
    // These tests fetch only the backend, so their data is just the back-end rows.
    void unknownField_data() { addBackendRows(); }
    void unknownField();
    void lockedReadHoldsRows_data() { addBackendRows(); }
    void lockedReadHoldsRows();
};

void ReadStatementsTest::rowsFound_data()
{
    addBackendColumn();
    QTest::addColumn<QVariant>("master"); // the detail link S_ID = master; invalid: no link
    QTest::addColumn<QString>("filter");
    QTest::addColumn<QList<int>>("expected");
    for (const QString& b : backendTags()) {
        newBackendRow(b, "whole table in key order") << QVariant() << "" << QList<int>{10, 11, 12, 20, 21, 30, 31};
        newBackendRow(b, "detail of a master") << QVariant(3) << "" << QList<int>{30, 31};
        newBackendRow(b, "detail without rows") << QVariant(4) << "" << QList<int>{};
        newBackendRow(b, "detail and filter") << QVariant(1) << "CheckedOut = 0 and Suffix = 'A'" << QList<int>{11};
        newBackendRow(b, "text in any case, field in any case") << QVariant() << "gagesn = 'sn-1'" << QList<int>{10};
        newBackendRow(b, "quote and backslash") << QVariant(2) << "GageSN='12''A\\B'" << QList<int>{21};
        // The whole quoted part reads as one value, x' or '1'='1. No row has it, so nothing is
        // found; a result of every row would mean the text had been read as conditions.
        newBackendRow(b, "text that looks like sql") << QVariant() << "GageSN='x'' or ''1''=''1'" << QList<int>{};
        newBackendRow(b, "number") << QVariant() << "T_LINK = 42" << QList<int>{31};
    }
}

void ReadStatementsTest::rowsFound()
{
    QFETCH(QString, backend);
    QFETCH(QVariant, master);
    QFETCH(QString, filter);
    QFETCH(QList<int>, expected);
    TestDatabases db;
    QVERIFY2(db.create(backend), qPrintable(db.errorText()));
    auto connection = db.connect(D::PartPrograms, QStringLiteral("c"));
    // The table name is given in upper case here and in lower case in the other two tests.
    const TableSchema table = TableSchema::read(*connection, {}, QStringLiteral("GAGES"));
    const ReadStatements statements(table, *connection->database().driver(), connection->dialect());
    std::optional<FilterCondition> detailOf;
    if (master.isValid())
        detailOf = FilterCondition{QStringLiteral("s_id"), master};
    const QVector<FilterCondition> conditions = parseFilterText(filter);
    QCOMPARE(keysFound(*connection, statements.select(detailOf, conditions, false)), expected);
    // Inside a transaction the locking read finds the same rows.
    connection->beginTransaction();
    // The third select argument asks for the locking read, which only holds inside the transaction
    // begun above. The rollback then ends that transaction.
    QCOMPARE(keysFound(*connection, statements.select(detailOf, conditions, true)), expected);
    connection->rollbackTransaction();
}

void ReadStatementsTest::unknownField()
{
    QFETCH(QString, backend);
    TestDatabases db;
    QVERIFY2(db.create(backend), qPrintable(db.errorText()));
    auto connection = db.connect(D::PartPrograms, QStringLiteral("c"));
    const TableSchema table = TableSchema::read(*connection, {}, QStringLiteral("gages"));
    const ReadStatements statements(table, *connection->database().driver(), connection->dialect());
    try {
        // The first condition is valid, but the second names a field the table lacks, so select
        // must throw before anything runs.
        statements.select(std::nullopt, parseFilterText(QStringLiteral("GageSN = 'a' and Nope = 1")), false);
        QFAIL("a statement was built on a field the table lacks");
    } catch (const DataError& e) {
        // The table name in the message comes from DemoSchema for the back end in use, so the
        // expected text differs by back end.
        QCOMPARE(e.message(), QStringLiteral("The table %1 has no field Nope").arg(DemoSchema::kitLineTable(db.backend())));
    }
}

// What a command reads inside its unit of work stays as read until it ends: another workstation's write of
// those rows waits, and fails as busy when the wait is over.
void ReadStatementsTest::lockedReadHoldsRows()
{
    QFETCH(QString, backend);
    TestDatabases db;
    QVERIFY2(db.create(backend), qPrintable(db.errorText()));
    auto connection = db.connect(D::PartPrograms, QStringLiteral("c"));
    auto other = db.connect(D::PartPrograms, QStringLiteral("other"));
    // A short lock timeout on the second connection keeps its blocked write from waiting long
    // before it fails.
    other->setLockTimeout(200);
    const TableSchema table = TableSchema::read(*connection, {}, QStringLiteral("gages"));
    const ReadStatements statements(table, *connection->database().driver(), connection->dialect());
    connection->beginTransaction();
    QCOMPARE(keysFound(*connection, statements.select(FilterCondition{QStringLiteral("S_ID"), 3}, {}, true)),
             (QList<int>{30, 31}));
    const QString write = QStringLiteral("update %1 set CheckedOut = 1 where S_COUNTER = 30")
                              .arg(DemoSchema::kitLineTable(db.backend()));
    try {
        other->run(write);
        QFAIL("another connection wrote a row a unit of work had read");
    } catch (const DataError& e) {
        QCOMPARE(e.reason(), DataError::Reason::Busy);
    }
    connection->commitTransaction();
    // After the commit the same write goes through, and the read-back shows its value.
    other->run(write);
    QCOMPARE(db.scalar(D::PartPrograms, QStringLiteral("select CheckedOut from gages where S_COUNTER = 30")).toInt(), 1);
}

QTEST_GUILESS_MAIN(ReadStatementsTest)
#include "tst_readstatements.moc"
