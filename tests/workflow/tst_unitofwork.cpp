// Every command writes all of its rows in both databases or none: a post refused part-way (by a trigger that
// fails the Nth update of the command) or a row found changed leaves both databases exactly as before, the
// datasets showing what the databases hold, and a message in plain words.
#include "WorkflowFixture.h"

#include "data/DataError.h"
#include "data/DataStore.h"
#include "data/Dataset.h"
#include "data/DbConnection.h"
#include "schema/DemoSchema.h"
#include "workflow/KitWorkflow.h"

#include <QSqlQuery>
#include <QSqlRecord>
#include <QTest>

#include <functional>

using namespace morvale;
using namespace morvale::test;

namespace {

using D = TestDatabases::Database;

// Every row of the three tables, in key order, as text.
QStringList contents(TestDatabases& db)
{
    QStringList rows;
    const struct
    {
        D database;
        const char* table;
        const char* key;
    } tables[] = {{D::PartPrograms, "programs", "P_ID"},
                  {D::PartPrograms, "gages", "S_COUNTER"},
                  {D::GageLibrary, "gagemaster", "gage_id"}};
    for (const auto& table : tables) {
        auto connection = db.connect(table.database, QStringLiteral("contents"));
        QSqlQuery query(connection->database());
        if (!query.exec(QStringLiteral("SELECT * FROM %1 ORDER BY %2").arg(QLatin1String(table.table),
                                                                          QLatin1String(table.key))))
            return {QStringLiteral("cannot read %1").arg(QLatin1String(table.table))};
        while (query.next()) {
            QStringList values;
            for (int i = 0; i < query.record().count(); ++i)
                values << query.value(i).toString();
            rows << QLatin1String(table.table) + QLatin1Char(':') + values.join(QLatin1Char('|'));
        }
    }
    return rows;
}

// A trigger on each of the three tables counts the updates of a command and refuses the Nth. On the file
// back end they live on the command's own connection (temporary triggers may watch an attached file); on
// the server in the databases, removed again when the guard goes.
class FailingUpdate final
{
public:
    FailingUpdate(WorkflowFixture& fixture) : m_fixture(fixture)
    {
        const Backend backend = fixture.databases().backend();
        if (backend == Backend::File) {
            DbConnection& connection = *fixture.store().partProgramConnection();
            connection.run(QStringLiteral("CREATE TEMP TABLE fault (n INTEGER)"));
            connection.run(QStringLiteral("INSERT INTO fault VALUES (-1)"));
            int number = 0;
            for (const char* table : {"main.programs", "main.Gages", "gages.GageMaster"}) {
                connection.run(QStringLiteral("CREATE TEMP TRIGGER fault_%1 BEFORE UPDATE ON %2 BEGIN "
                                              "UPDATE fault SET n = n - 1; "
                                              "SELECT RAISE(ABORT, 'refused by the test') WHERE (SELECT n FROM fault) = 0; "
                                              "END")
                                   .arg(++number)
                                   .arg(QLatin1String(table)));
            }
            return;
        }
        TestDatabases& db = fixture.databases();
        db.exec(D::PartPrograms, QStringLiteral("CREATE TABLE corveth.fault (n INT) ENGINE=InnoDB"));
        db.exec(D::PartPrograms, QStringLiteral("INSERT INTO corveth.fault VALUES (-1)"));
        int number = 0;
        for (const char* table : {"corveth.programs", "corveth.gages", "gages.gagemaster"}) {
            const QString name = QStringLiteral("%1.fault_%2")
                                     .arg(QLatin1String(table).left(QLatin1String(table).indexOf(QLatin1Char('.'))))
                                     .arg(++number);
            m_serverTriggers << name;
            db.exec(D::PartPrograms,
                    QStringLiteral("CREATE TRIGGER %1 BEFORE UPDATE ON %2 FOR EACH ROW BEGIN "
                                   "UPDATE corveth.fault SET n = n - 1; "
                                   "IF (SELECT n FROM corveth.fault) = 0 THEN "
                                   "SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'refused by the test'; END IF; END")
                        .arg(name, QLatin1String(table)));
        }
    }
    ~FailingUpdate()
    {
        if (m_serverTriggers.isEmpty())
            return;
        auto connection = m_fixture.databases().connect(D::PartPrograms, QStringLiteral("fault-cleanup"));
        QSqlQuery query(connection->database());
        for (const QString& name : std::as_const(m_serverTriggers))
            query.exec(QStringLiteral("DROP TRIGGER IF EXISTS %1").arg(name));
        query.exec(QStringLiteral("DROP TABLE IF EXISTS corveth.fault"));
    }
    Q_DISABLE_COPY_MOVE(FailingUpdate)

    // The number-th update from now is refused; 0: none is.
    void refuse(int number)
    {
        const QString sql = QStringLiteral("UPDATE %1 SET n = %2")
                                .arg(m_serverTriggers.isEmpty() ? QStringLiteral("fault") : QStringLiteral("corveth.fault"))
                                .arg(number > 0 ? number : -1);
        m_fixture.store().partProgramConnection()->run(sql);
    }

private:
    WorkflowFixture& m_fixture;
    QStringList m_serverTriggers;
};

// The datasets hold what the databases hold: the current program, every kit line and the library rows shown.
QString datasetsAgree(WorkflowFixture& f)
{
    QStringList differences;
    const auto compare = [&](const QString& what, const QVariant& shown, const QVariant& stored) {
        if (shown.toString() != stored.toString())
            differences << QStringLiteral("%1 shows %2, holds %3").arg(what, shown.toString(), stored.toString());
    };
    const int program = f.programs().asInteger(QStringLiteral("P_ID"));
    compare(QStringLiteral("program %1").arg(program), f.programs().value(QStringLiteral("P_CHECKED_OUT")),
            f.programValue(program, QStringLiteral("P_CHECKED_OUT")));
    Dataset& lines = f.kitLines();
    for (int row = 0; row < lines.recordCount(); ++row) {
        const int counter = lines.valueAt(row, lines.fieldIndex(QStringLiteral("S_COUNTER"))).toInt();
        for (const char* field : {"CheckedOut", "T_LINK"})
            compare(QStringLiteral("line %1 %2").arg(counter).arg(QLatin1String(field)),
                    lines.valueAt(row, lines.fieldIndex(QLatin1String(field))),
                    f.lineValue(counter, QLatin1String(field)));
    }
    Dataset& library = f.library();
    for (int row = 0; row < library.recordCount(); ++row) {
        const int gage = library.valueAt(row, library.fieldIndex(QStringLiteral("gage_id"))).toInt();
        for (const char* field : {"CheckedOut", "CheckedOutKit"})
            compare(QStringLiteral("gage %1 %2").arg(gage).arg(QLatin1String(field)),
                    library.valueAt(row, library.fieldIndex(QLatin1String(field))),
                    f.gageValue(gage, QLatin1String(field)));
    }
    return differences.join(QStringLiteral("; "));
}

struct Command
{
    QString changes;
    int program = 0;
    int line = 0;
    int gage = 0;
    std::function<void(WorkflowFixture&)> run;
    QString failure; // the message when the database refuses an update
};

Command command(const QString& name)
{
    const auto kitFailure = [](const char* command, const char* kit) {
        return QStringLiteral("%1 of the kit %2 could not be done, so nothing was changed: refused by the test.")
            .arg(QLatin1String(command), QLatin1String(kit));
    };
    if (name == QLatin1String("check out"))
        // Line 10 takes its gage, line 11 a free copy (its gage is with kit 2), line 12 has no gage.
        return {QStringLiteral("G2 CheckedOut=1 CheckedOutKit=2"), 1, 0, 0,
                [](WorkflowFixture& f) { f.workflow().checkOut(); }, kitFailure("Check Out", "100-200 OP 10")};
    if (name == QLatin1String("check in"))
        return {QString(), 2, 0, 0, [](WorkflowFixture& f) { f.workflow().checkIn(); },
                kitFailure("Check In", "100-300 OP 20")};
    if (name == QLatin1String("to crib"))
        return {QString(), 2, 0, 0, [](WorkflowFixture& f) { f.workflow().toCrib(); },
                kitFailure("To Crib", "100-300 OP 20")};
    if (name == QLatin1String("substitute"))
        // Line 11, out with gage 2, gets the copy 3; gage 2 is released.
        return {QStringLiteral("P1 P_CHECKED_OUT=1; L11 CheckedOut=1; G2 CheckedOut=1 CheckedOutKit=1"), 1, 2, 3,
                [](WorkflowFixture& f) { f.workflow().alternates().substitute(); },
                kitFailure("Substitute", "100-200 OP 10")};
    // Gage 4, out with kit 2, comes back; line 20 that links it too.
    return {QString(), 2, 0, 4,
            [](WorkflowFixture& f) {
                f.prompt.answers = {true};
                f.workflow().alternates().checkInGage();
            },
            QStringLiteral("Check-In of the gage SN-3 could not be done, so nothing was changed: refused by the test.")};
}

} // namespace

class TestUnitOfWork final : public QObject
{
    Q_OBJECT

private slots:
    void refusedUpdate_data();
    void refusedUpdate();
    void changedRow_data();
    void changedRow();
    void commandDuringBackgroundRead_data() { addBackendRows(); }
    void commandDuringBackgroundRead();
};

void TestUnitOfWork::refusedUpdate_data()
{
    addBackendColumn();
    QTest::addColumn<QString>("command");
    QTest::addColumn<int>("updates"); // the updates the command makes when nothing fails
    const struct
    {
        const char* command;
        int updates;
    } cases[] = {{"check out", 8}, {"check in", 5}, {"to crib", 3}, {"substitute", 3}, {"gage check-in", 2}};
    for (const QString& backend : backendTags()) {
        for (const auto& c : cases)
            newBackendRow(backend, c.command) << QString::fromLatin1(c.command) << c.updates;
    }
}

// Each update of the command in turn is refused: every time both databases stay as they were and the
// datasets show them so; with none refused the command goes through.
void TestUnitOfWork::refusedUpdate()
{
    QFETCH(QString, backend);
    QFETCH(QString, command);
    QFETCH(int, updates);
    const Command c = ::command(command);

    WorkflowFixture f;
    QVERIFY2(f.start(backend, c.changes), qPrintable(f.errorText()));
    QVERIFY(f.select(c.program, c.line, c.gage));
    FailingUpdate failing(f);
    const QStringList before = contents(f.databases());
    const QString filter = f.library().filter();
    const int gage = f.library().isEmpty() ? 0 : f.library().asInteger(QStringLiteral("gage_id"));

    for (int refused = 1; refused <= updates; ++refused) {
        failing.refuse(refused);
        try {
            c.run(f);
            QFAIL(qPrintable(QStringLiteral("update %1 was not refused").arg(refused)));
        } catch (const DataError& e) {
            QCOMPARE(e.message(), c.failure);
        }
        QCOMPARE(contents(f.databases()), before);
        QCOMPARE(datasetsAgree(f), QString());
        // The alternates window shows what it showed before.
        QCOMPARE(f.library().filter(), filter);
        if (gage > 0)
            QCOMPARE(f.library().asInteger(QStringLiteral("gage_id")), gage);
        QCOMPARE(f.programs().asInteger(QStringLiteral("P_ID")), c.program);
        QVERIFY(f.prompt.messages.isEmpty());
    }
    failing.refuse(0);
    c.run(f);
    QVERIFY(contents(f.databases()) != before);
    QCOMPARE(datasetsAgree(f), QString());
}

void TestUnitOfWork::changedRow_data()
{
    addBackendColumn();
    QTest::addColumn<bool>("gageRow");
    QTest::addColumn<QString>("message");
    for (const QString& backend : backendTags()) {
        newBackendRow(backend, "kit line") << false
                                           << QStringLiteral("The kit 100-200 OP 10 was changed at another "
                                                             "workstation; nothing was changed. Refresh and try again.");
        newBackendRow(backend, "library gage")
            << true
            << QStringLiteral("A gage of the kit 100-200 OP 10 was changed at another workstation; nothing was "
                              "changed. Refresh and try again.");
    }
}

// A post that finds its row changed since it was read ends the whole command: what check-out wrote before
// is rolled back too.
void TestUnitOfWork::changedRow()
{
    QFETCH(QString, backend);
    QFETCH(bool, gageRow);
    QFETCH(QString, message);

    WorkflowFixture f;
    QVERIFY2(f.start(backend), qPrintable(f.errorText()));
    QVERIFY(f.select(1));
    const QStringList before = contents(f.databases());
    // The change is made on the command's own connection, inside its transaction, just before the post of
    // line 11 or of gage 2 (line 10 and gage 1 are written by then); the rollback takes it back too.
    const Backend b = f.databases().backend();
    Dataset& watched = gageRow ? f.library() : f.kitLines();
    const QString sql =
        gageRow ? QStringLiteral("UPDATE gages.%1 SET CheckedOut = 15 WHERE gage_id = 2").arg(DemoSchema::libraryTable(b))
                : QStringLiteral("UPDATE %1 SET CheckedOut = 15 WHERE S_COUNTER = 11").arg(DemoSchema::kitLineTable(b));
    const QString key = gageRow ? QStringLiteral("gage_id") : QStringLiteral("S_COUNTER");
    const int row = gageRow ? 2 : 11;
    bool changed = false;
    watched.setBeforePostHook([&](Dataset& dataset) {
        if (!changed && dataset.asInteger(key) == row) {
            changed = true;
            dataset.connection().run(sql);
        }
    });

    try {
        f.workflow().checkOut();
        QFAIL("the changed row was written over");
    } catch (const DataError& e) {
        QCOMPARE(e.message(), message);
        QCOMPARE(e.reason(), DataError::Reason::Conflict);
    }
    QVERIFY(changed);
    QCOMPARE(contents(f.databases()), before);
    QCOMPARE(datasetsAgree(f), QString());
}

// A command that comes while the program list is read on the reader's thread waits for the read and acts on
// the rows read: the list narrowed to machine M2 holds program 2 only, so check-out takes program 2, not
// program 3 that the list showed first before.
void TestUnitOfWork::commandDuringBackgroundRead()
{
    QFETCH(QString, backend);
    WorkflowFixture f;
    QVERIFY2(f.start(backend, QStringLiteral("P2 P_CHECKED_OUT=0; L20 CheckedOut=0; L21 CheckedOut=0; "
                                             "G4 CheckedOut=0 CheckedOutKit=0; G5 CheckedOut=0 CheckedOutKit=0")),
             qPrintable(f.errorText()));
    QCOMPARE(f.programs().asInteger(QStringLiteral("P_ID")), 3);
    bool commanded = false;
    f.store().setReadInBackground(true, [&](bool on) {
        if (on && !commanded) {
            commanded = true;
            // The read has begun and its rows are not in yet.
            f.workflow().checkOut();
        }
    });

    f.store().ReloadProgramList(QStringLiteral("T_MACHINE = 'M2'"));

    QVERIFY(commanded);
    QCOMPARE(f.mismatches(QStringLiteral("P2=1 L20=1@4 L21=1@5 G4=1/2 G5=1/2 P3=16")), QString());
    QCOMPARE(f.programs().recordCount(), 1);
    QCOMPARE(f.programs().asInteger(QStringLiteral("P_ID")), 2);
}

QTEST_GUILESS_MAIN(TestUnitOfWork)
#include "tst_unitofwork.moc"
