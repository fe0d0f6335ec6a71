// Check-out, check-in and the location commands on both back ends, and two workstations at once.
#include "WorkflowFixture.h"

#include "data/DataError.h"
#include "data/DataStore.h"
#include "data/Dataset.h"
#include "workflow/KitWorkflow.h"

#include <QTest>

#include <functional>

using namespace morvale;
using namespace morvale::test;

namespace {

// The caption every kit command run here is expected to set; f.captions is compared with it
// exactly.
const QString kKitCaption = QStringLiteral("Gage Alterternates");

} // namespace

// Kit-level commands of KitWorkflow; each data row is added once per back-end tag, and each row
// gets its own fixture.
class TestKitWorkflow final : public QObject
{
    Q_OBJECT

private slots:
    void checkOut_data();
    void checkOut();
    // This test and the next need only the back-end column, one row per tag.
    void checkOutAgainRetriesMissingLines_data() { addBackendRows(); }
    void checkOutAgainRetriesMissingLines();
    void checkOutAfterCheckIn_data() { addBackendRows(); }
    void checkOutAfterCheckIn();
    void checkIn_data();
    void checkIn();
    void locationCommands_data();
    void locationCommands();
    void summaries_data();
    void summaries();
    void twoWorkstations_data();
    void twoWorkstations();
};

// Program 1 (machine M1) has lines 10 (gage 1, SN-1), 11 (gage 2, SN-2; gage 3 is a free copy) and 12 (SN-9,
// no link), all at 0.
void TestKitWorkflow::checkOut_data()
{
    // permanentFirst sets SearchPermanentFirst before the check-out runs.
    addBackendColumn();
    QTest::addColumn<bool>("permanentFirst");
    QTest::addColumn<QString>("changes");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<QStringList>("messages");

    // A null message means the check-out shows nothing.
    struct Case
    {
        const char* name;
        bool permanentFirst;
        const char* changes;
        const char* expected;
        const char* message;
    };
    const Case cases[] = {
        {"line without a link leaves the kit incomplete", false, "",
         "P1=10 L10=1@1 L11=1@2 L12=6@0 G1=1/1,dated G2=1/1,dated G3=0/0", nullptr},
        {"gages in calibration or another state count as free", false, "L12 T_LINK=7; G1 CheckedOut=16",
         "P1=1 L10=1 L11=1 L12=1@7 G1=1/1 G7=1/1", nullptr},
        {"permanent gage stays permanent and names the kit", false, "L12 T_LINK=6", "P1=1 L12=18@6 G6=18/1",
         nullptr},
        {"gage already with this kit", false, "L12 T_LINK=42; G1 CheckedOut=1 CheckedOutKit=1",
         "P1=1 L10=1@1 G1=1/1", nullptr},
        {"gage with another kit: the first free copy", false,
         "L12 T_LINK=42; G2 CheckedOut=1 CheckedOutKit=2; +G9 GageSN=SN-2 Suffix=C CheckedOut=0 CheckedOutKit=0",
         "P1=1 L11=1@3 G2=1/2,undated G3=1/1,dated G9=0/0", nullptr},
        {"gage out with no kit: the first free copy", false, "L12 T_LINK=42; G2 CheckedOut=1 CheckedOutKit=0",
         "P1=1 L11=1@3 G2=1/0 G3=1/1", nullptr},
        {"permanent gage of another machine: the first free copy", false,
         "L12 T_LINK=42; G2 CheckedOut=18 Machine=M2", "P1=1 L11=1@3 G2=18/0 G3=1/1", nullptr},
        {"gage with another kit and no free copy", false,
         "L12 T_LINK=42; G2 CheckedOut=1 CheckedOutKit=2; G3 CheckedOut=1 CheckedOutKit=2",
         "P1=10 L11=2@2 G2=1/2,undated G3=1/2 G42=1/1", nullptr},
        {"permanent line without a free copy stays complete", false,
         "L11 CheckedOut=18; L12 T_LINK=42; G2 CheckedOut=1 CheckedOutKit=2; G3 CheckedOut=1 CheckedOutKit=2",
         "P1=1 L11=18@2 G2=1/2", nullptr},
        {"link to a missing gage", false, "L12 T_LINK=99", "P1=10 L12=6@99", nullptr},
        {"no line needs a gage: complete", false,
         "P1 P_CHECKED_OUT=10; L10 CheckedOut=1; L11 CheckedOut=1; L12 CheckedOut=1",
         "P1=1 L10=1 L11=1 L12=1 G1=0/0 G2=0/0", nullptr},
        {"permanent first: a line without a link gets the machine's gage", true,
         "G7 GageSN=SN-9 CheckedOut=18 Machine=M1", "P1=1 L10=1@1 L11=1@2 L12=18@7 G7=18/1", nullptr},
        {"permanent first: a linked line gets the machine's gage", true, "G7 GageSN=SN-1 CheckedOut=18 Machine=M1",
         "P1=10 L10=18@7 G7=18/1 G1=0/0 L12=6", nullptr},
        {"permanent first: another machine's gage is not used", true, "G7 GageSN=SN-9 CheckedOut=18 Machine=M2",
         "P1=10 L12=6@0 G7=18/0", nullptr},
        {"permanent first: no machine, no search", true, "P1 T_MACHINE=''; G7 GageSN=SN-9 CheckedOut=18 Machine=''",
         "P1=10 L12=6@0 G7=18/0", nullptr},
        {"permanent first: a refused gage leaves its line and the kit incomplete", true,
         "G7 GageSN=sn-9 CheckedOut=18 Machine=M1", "P1=10 L10=1 L11=1 L12=0@0 G7=18/0",
         "Not the Same GageSN\nCan't Change it"},
    };
    // The case table is repeated for each back end.
    for (const QString& backend : backendTags()) {
        for (const Case& c : cases) {
            // The optional message becomes an empty or a one-entry list.
            newBackendRow(backend, c.name) << c.permanentFirst << QString::fromLatin1(c.changes)
                                           << QString::fromLatin1(c.expected)
                                           << (c.message ? QStringList{QString::fromLatin1(c.message)} : QStringList());
        }
    }
}

void TestKitWorkflow::checkOut()
{
    QFETCH(QString, backend);
    QFETCH(bool, permanentFirst);
    QFETCH(QString, changes);
    QFETCH(QString, expected);
    QFETCH(QStringList, messages);

    WorkflowFixture f;
    QVERIFY2(f.start(backend, changes), qPrintable(f.errorText()));
    // The setting is changed after start, and the workflow reads it when the check-out runs.
    f.config.SearchPermanentFirst = permanentFirst;
    QVERIFY(f.select(1));
    // Taken a second before the command, so the check only requires a date written at about the
    // time of the check-out.
    const QDateTime before = QDateTime::currentDateTime().addSecs(-1);

    // checkOut returns a summary, which is ignored here; the summaries test checks it.
    f.workflow().checkOut();

    QCOMPARE(f.mismatches(expected), QString());
    QCOMPARE(f.prompt.messages, messages);
    // Check-out stamps the program's date whatever state the kit ends in.
    QVERIFY(f.programValue(1, QStringLiteral("p_checked_out_date")).toDateTime() >= before);
    // The caption is set on every check-out.
    QCOMPARE(f.captions, QStringList{kKitCaption});
    // The busy indicator is turned on and off once.
    QCOMPARE(f.prompt.busy, QList<bool>({true, false}));
}

void TestKitWorkflow::checkOutAgainRetriesMissingLines()
{
    QFETCH(QString, backend);
    WorkflowFixture f;
    QVERIFY2(f.start(backend), qPrintable(f.errorText()));
    QVERIFY(f.select(1));
    f.workflow().checkOut();
    QCOMPARE(f.mismatches(QStringLiteral("P1=10 L10=1 L12=6")), QString());
    const QVariant lineTenDate = f.lineValue(10, QStringLiteral("checkedoutdate"));
    QVERIFY(!lineTenDate.isNull());

    // The missing line is given a gage meanwhile; the kit lines are re-read as the main window would.
    QVERIFY(f.change(QStringLiteral("L12 T_LINK=42")));
    // Without re-reading the kit lines, the workflow would not see the new link to gage 42.
    f.kitLines().refresh();
    f.workflow().checkOut();

    QCOMPARE(f.mismatches(QStringLiteral("P1=1 L10=1@1 L11=1@2 L12=1@42 G42=1/1")), QString());
    QCOMPARE(f.lineValue(10, QStringLiteral("checkedoutdate")), lineTenDate);
}

// Check-in closes the library; the next check-out opens it again and finds the gages free.
void TestKitWorkflow::checkOutAfterCheckIn()
{
    QFETCH(QString, backend);
    WorkflowFixture f;
    QVERIFY2(f.start(backend, QStringLiteral("L12 T_LINK=42")), qPrintable(f.errorText()));
    QVERIFY(f.select(1));
    // The same expectation serves both check-outs, since check-in frees every gage.
    const QString out = QStringLiteral("P1=1 L10=1@1 L11=1@2 L12=1@42 G1=1/1 G2=1/1 G42=1/1");

    f.workflow().checkOut();
    QCOMPARE(f.mismatches(out), QString());
    // Check-in takes the program, all three lines and all three gages back to 0.
    f.workflow().checkIn();
    QCOMPARE(f.mismatches(QStringLiteral("P1=0 L10=0 L11=0 L12=0 G1=0/0 G2=0/0 G42=0/0")), QString());
    f.workflow().checkOut();
    QCOMPARE(f.mismatches(out), QString());
}

void TestKitWorkflow::checkIn_data()
{
    addBackendColumn();
    QTest::addColumn<int>("program");
    QTest::addColumn<QString>("changes");
    QTest::addColumn<QString>("expected");
    for (const QString& backend : backendTags()) {
        newBackendRow(backend, "permanent line keeps 18, its gage leaves the kit")
            << 3 << QStringLiteral("G6 CheckedOutKit=3; G42 CheckedOut=1 CheckedOutKit=3")
            << QStringLiteral("P3=0 L30=18@6 L31=0@42 G6=18/0 G42=0/0");
        newBackendRow(backend, "used and missing lines return, another kit's gage is left")
            << 1 << QStringLiteral("L11 CheckedOut=2; G2 CheckedOut=1 CheckedOutKit=2; L12 CheckedOut=6")
            << QStringLiteral("P1=0 L10=0@1 L11=0@2 L12=0@0 G2=1/2");
        // Gages naming kit 1 are freed whatever their status, including gage 1 at 15.
        newBackendRow(backend, "gages of this kit are freed whatever their status")
            << 1
            << QStringLiteral("P1 P_CHECKED_OUT=1; L10 CheckedOut=1; L11 CheckedOut=1; L12 CheckedOut=1 T_LINK=7; "
                              "G1 CheckedOut=15 CheckedOutKit=1; G2 CheckedOut=1 CheckedOutKit=1; G7 CheckedOutKit=1")
            << QStringLiteral("P1=0 L10=0 L11=0 L12=0@7 G1=0/0 G2=0/0 G7=0/0");
        newBackendRow(backend, "a permanent gage stays permanent under a line not at 18")
            << 1 << QStringLiteral("L10 CheckedOut=16; G1 CheckedOut=18 CheckedOutKit=1")
            << QStringLiteral("L10=0@1 G1=18/0");
        // A free gage naming kit 3, another kit, has that kit cleared as well.
        newBackendRow(backend, "a free gage naming another kit is cleared")
            << 1 << QStringLiteral("G2 CheckedOutKit=3") << QStringLiteral("P1=0 G2=0/0");
        // On a kit that was never checked out, check-in still leaves everything at 0.
        newBackendRow(backend, "a kit never checked out")
            << 1 << QString() << QStringLiteral("P1=0 L10=0 L11=0 L12=0 G1=0/0 G2=0/0");
    }
}

void TestKitWorkflow::checkIn()
{
    QFETCH(QString, backend);
    QFETCH(int, program);
    QFETCH(QString, changes);
    QFETCH(QString, expected);

    WorkflowFixture f;
    QVERIFY2(f.start(backend, changes), qPrintable(f.errorText()));
    QVERIFY(f.select(program));
    // The date is captured so the test can show that check-in leaves it untouched.
    const QVariant dateBefore = f.programValue(program, QStringLiteral("p_checked_out_date"));

    f.workflow().checkIn();

    QCOMPARE(f.mismatches(expected), QString());
    QCOMPARE(f.programValue(program, QStringLiteral("p_checked_out_date")), dateBefore);
    // Check-in closes the library.
    QVERIFY(!f.library().isActive());
    QCOMPARE(f.captions, QStringList{kKitCaption});
}

// Program 1's lines 10, 11 and 12 start at the statuses given.
void TestKitWorkflow::locationCommands_data()
{
    addBackendColumn();
    QTest::addColumn<QString>("command");
    QTest::addColumn<QList<int>>("lines");
    QTest::addColumn<QList<int>>("programPosts"); // P_CHECKED_OUT of each post of the program, in order
    QTest::addColumn<QList<int>>("linesAfter");
    for (const QString& backend : backendTags()) {
        newBackendRow(backend, "to machine with a used line ends incomplete")
            << QStringLiteral("toMachine") << QList<int>{1, 2, 0} << QList<int>{1, 10} << QList<int>{1, 2, 0};
        // Lines at 1 move to 16; the permanent line stays 18, and the program is posted once at
        // 16.
        newBackendRow(backend, "to crib moves lines out to the crib")
            << QStringLiteral("toCrib") << QList<int>{1, 1, 18} << QList<int>{16} << QList<int>{16, 16, 18};
        newBackendRow(backend, "to machine brings crib lines back")
            << QStringLiteral("toMachine") << QList<int>{16, 16, 18} << QList<int>{1} << QList<int>{1, 1, 18};
        // Lines at 6 and 15 move to 16, the used line keeps 2, and the program is posted at 16 and
        // then at 17.
        newBackendRow(backend, "to crib with a used line ends incomplete, other states move")
            << QStringLiteral("toCrib") << QList<int>{6, 15, 2} << QList<int>{16, 17} << QList<int>{16, 16, 2};
        // Lines at 6 and 17 move to 1, the used line keeps 2, and the program is posted once at
        // 10.
        newBackendRow(backend, "to machine incomplete")
            << QStringLiteral("toMachineIncomplete") << QList<int>{6, 2, 17} << QList<int>{10} << QList<int>{1, 2, 1};
        newBackendRow(backend, "to crib incomplete")
            << QStringLiteral("toCribIncomplete") << QList<int>{1, 10, 0} << QList<int>{17} << QList<int>{16, 16, 0};
        // Lines that are not out stay at 0, yet the program is still posted at 1.
        newBackendRow(backend, "to machine on a kit never out")
            << QStringLiteral("toMachine") << QList<int>{0, 0, 0} << QList<int>{1} << QList<int>{0, 0, 0};
        newBackendRow(backend, "to crib incomplete on a kit never out")
            << QStringLiteral("toCribIncomplete") << QList<int>{0, 0, 0} << QList<int>{17} << QList<int>{0, 0, 0};
    }
}

void TestKitWorkflow::locationCommands()
{
    QFETCH(QString, backend);
    QFETCH(QString, command);
    QFETCH(QList<int>, lines);
    QFETCH(QList<int>, programPosts);
    QFETCH(QList<int>, linesAfter);

    WorkflowFixture f;
    QVERIFY2(f.start(backend, QStringLiteral("L10 CheckedOut=%1; L11 CheckedOut=%2; L12 CheckedOut=%3")
                                  .arg(lines[0])
                                  .arg(lines[1])
                                  .arg(lines[2])),
             qPrintable(f.errorText()));
    QVERIFY(f.select(1));
    QList<int> posts;
    // The hook runs before each post of the program, so every status the command writes is
    // recorded, the intermediate ones included.
    f.programs().setBeforePostHook(
        [&posts](Dataset& programs) { posts << programs.asInteger(QStringLiteral("P_CHECKED_OUT")); });

    KitWorkflow& workflow = f.workflow();
    // Maps each command name in the data table to its call. An unknown name would give an empty
    // std::function, which throws when called.
    const QHash<QString, std::function<void()>> commands{
        {QStringLiteral("toMachine"), [&workflow] { workflow.toMachine(); }},
        {QStringLiteral("toMachineIncomplete"), [&workflow] { workflow.toMachineIncomplete(); }},
        {QStringLiteral("toCrib"), [&workflow] { workflow.toCrib(); }},
        {QStringLiteral("toCribIncomplete"), [&workflow] { workflow.toCribIncomplete(); }},
    };
    commands.value(command)();

    // The statuses must have been posted in this order and this number of times.
    QCOMPARE(posts, programPosts);
    // The program ends at the last posted status. The links stay 1, 2 and 0, and gages 1 and 2
    // stay free.
    QCOMPARE(f.mismatches(QStringLiteral("P1=%1 L10=%2@1 L11=%3@2 L12=%4@0 G1=0/0 G2=0/0")
                              .arg(programPosts.last())
                              .arg(linesAfter[0])
                              .arg(linesAfter[1])
                              .arg(linesAfter[2])),
             QString());
}

// What each command says it did: the lines by where they ended, and for check-out the copies given in place
// of a linked gage with where that gage is, its holder named also when the list does not show it.
void TestKitWorkflow::summaries_data()
{
    addBackendColumn();
    QTest::addColumn<QString>("command");
    QTest::addColumn<int>("program"); // 0: the list holds no program
    QTest::addColumn<QString>("changes");
    QTest::addColumn<QString>("text"); // empty: no summary, nothing was done
    struct Case
    {
        const char* name;
        const char* command;
        int program;
        const char* changes;
        const char* text;
    };
    // In the first row gage 2 is out with kit 2, so the summary names program 2 as "100-300 OP
    // 20". In the second, kit 4 is named as "999-999 OP 10" although the list does not hold it.
    // The last row expects no summary at all.
    const Case cases[] = {
        {"check-out, a copy in place of a gage out with another kit", "checkOut", 1,
         "L12 T_LINK=42; G2 CheckedOut=1 CheckedOutKit=2",
         "Checked out 100-200 OP 10: 3 lines at the machine, SN-2 A replaced by B (A is out with 100-300 OP 20)"},
        {"check-out, the holder is not in the list", "checkOut", 1, "L12 T_LINK=42; G2 CheckedOut=1 CheckedOutKit=4",
         "Checked out 100-200 OP 10: 3 lines at the machine, SN-2 A replaced by B (A is out with 999-999 OP 10)"},
        {"check-out, gages out by hand and permanent elsewhere", "checkOut", 1,
         "L12 T_LINK=42; G1 CheckedOut=18 Machine=M2; G2 CheckedOut=1 CheckedOutKit=0; "
         "+G9 GageSN=SN-1 Suffix=C CheckedOut=0 CheckedOutKit=0",
         "Checked out 100-200 OP 10: 3 lines at the machine, SN-1 #1 replaced by C (#1 is a permanent gage of M2), "
         "SN-2 A replaced by B (A is out with no kit)"},
        {"check-out, no free copy and no library gage", "checkOut", 1,
         "G2 CheckedOut=1 CheckedOutKit=2; G3 CheckedOut=1 CheckedOutKit=2",
         "Checked out 100-200 OP 10: 1 line at the machine, 1 line without a free copy, 1 line not in the library"},
        {"check-in keeps a permanent gage at the machine", "checkIn", 3, "G6 CheckedOutKit=3",
         "Checked in 050-100 OP 10: 1 line back in the crib, 1 permanent gage stays at the machine"},
        {"to machine with a used line", "toMachine", 1, "L10 CheckedOut=1; L11 CheckedOut=2",
         "Moved 100-200 OP 10 to the machine: 1 line at the machine, 1 line without a gage, 1 line not checked out"},
        {"to crib, incomplete", "toCribIncomplete", 3, "",
         "Moved 050-100 OP 10 to the crib, incomplete: 1 line in the crib, 1 permanent gage"},
        {"no program in the list", "checkOut", 0, "", ""},
    };
    // The case table is repeated for each back end.
    for (const QString& backend : backendTags()) {
        for (const Case& c : cases)
            newBackendRow(backend, c.name) << QString::fromLatin1(c.command) << c.program
                                           << QString::fromLatin1(c.changes) << QString::fromLatin1(c.text);
    }
}

void TestKitWorkflow::summaries()
{
    QFETCH(QString, backend);
    QFETCH(QString, command);
    QFETCH(int, program);
    QFETCH(QString, changes);
    QFETCH(QString, text);

    WorkflowFixture f;
    QVERIFY2(f.start(backend, changes), qPrintable(f.errorText()));
    // Program 0 stands for an empty list: the list is reloaded with a filter no P_ID matches.
    if (program > 0)
        QVERIFY(f.select(program));
    else
        f.store().ReloadProgramList(QStringLiteral("`P_ID` = 0"));

    KitWorkflow& workflow = f.workflow();
    // Each entry returns the command's optional summary unchanged.
    const QHash<QString, std::function<std::optional<KitCommandSummary>()>> commands{
        {QStringLiteral("checkOut"), [&workflow] { return workflow.checkOut(); }},
        {QStringLiteral("checkIn"), [&workflow] { return workflow.checkIn(); }},
        {QStringLiteral("toMachine"), [&workflow] { return workflow.toMachine(); }},
        {QStringLiteral("toCribIncomplete"), [&workflow] { return workflow.toCribIncomplete(); }},
    };
    const std::optional<KitCommandSummary> summary = commands.value(command)();

    // A summary exists exactly when text is expected, and then its wording must match exactly.
    QCOMPARE(summary.has_value(), !text.isEmpty());
    if (summary)
        QCOMPARE(summary->text(), text);
}

// Workstation B checks out program 3 while A is in the middle of checking out program 1, both wanting the same
// gage. B waits for A's unit of work, finds the database busy and changes nothing; A's check-out is written
// whole. B's next try, after A, sees what A wrote.
void TestKitWorkflow::twoWorkstations_data()
{
    addBackendColumn();
    QTest::addColumn<QString>("changes");
    QTest::addColumn<int>("contested");
    QTest::addColumn<QString>("afterA");
    QTest::addColumn<QString>("afterB");
    for (const QString& backend : backendTags()) {
        newBackendRow(backend, "the linked gage")
            << QStringLiteral("L31 T_LINK=2 GageSN=SN-2 CheckedOut=0") << 2
            << QStringLiteral("P1=10 L10=1@1 G1=1/1 L11=1@2 G2=1/1 L12=6 L31=0@2 P3=16 G3=0/0")
            << QStringLiteral("L31=1@3 G3=1/3 P3=1 G2=1/1");
        newBackendRow(backend, "the free copy")
            << QStringLiteral("G2 CheckedOut=1 CheckedOutKit=2; L31 T_LINK=3 GageSN=SN-2 CheckedOut=0") << 3
            << QStringLiteral("P1=10 L10=1@1 G1=1/1 L11=1@3 G2=1/2 G3=1/1 L31=0@3 P3=16")
            << QStringLiteral("L31=2@3 P3=10 G2=1/2 G3=1/1");
    }
}

void TestKitWorkflow::twoWorkstations()
{
    QFETCH(QString, backend);
    QFETCH(QString, changes);
    QFETCH(int, contested);
    QFETCH(QString, afterA);
    QFETCH(QString, afterB);

    WorkflowFixture a;
    QVERIFY2(a.start(backend, changes), qPrintable(a.errorText()));
    QVERIFY(a.select(1));

    // A second DataStore with its own prompt, connected to the same databases through A's config
    // and data folder, acts as workstation B.
    DataStore other;
    RecordingPrompt otherPrompt;
    QVERIFY(other.connectBackend(a.config, a.databases().userDataDir(), otherPrompt) ==
            DataStore::ConnectResult::Connected);
    // A short lock timeout lets B give up while A's unit of work still holds the data.
    other.partProgramConnection()->setLockTimeout(300);
    // B's workflow is built directly on the other store's datasets and connection, sharing A's
    // config.
    KitWorkflow b(*other.programs(), *other.kitLines(), *other.library(), *other.partProgramConnection(), otherPrompt,
                  a.config);
    QVERIFY(b.selectProgram(3));

    QString bError;
    // Just before A posts the contested gage, the hook runs B's whole check-out inside A's unit of
    // work. Because bError is set in every branch, this happens only once.
    a.library().setBeforePostHook([&](Dataset& library) {
        if (bError.isEmpty() && library.asInteger(QStringLiteral("gage_id")) == contested) {
            try {
                b.checkOut();
                // Reached only if B finished without a DataError, which the later comparison fails
                // on.
                bError = QStringLiteral("B was not held back");
            } catch (const DataError& error) {
                bError = error.message();
            }
        }
    });

    // A's check-out triggers the hook partway through.
    a.workflow().checkOut();

    // B's error names its own kit, 050-100 OP 10, and says that nothing was changed.
    QCOMPARE(bError, QStringLiteral("Another workstation is changing the same data and the database stayed busy, "
                                    "so Check Out of the kit 050-100 OP 10 was not done; nothing was changed. Try "
                                    "again in a moment."));
    // A's check-out was written whole, unaffected by B's attempt.
    QCOMPARE(a.mismatches(afterA), QString());
    QCOMPARE(a.lineValue(11, QStringLiteral("Suffix")).toString(),
             contested == 2 ? QStringLiteral("A") : QStringLiteral("B"));
    // Each workstation turned its busy indicator on and off exactly once, B's failed try included.
    QCOMPARE(a.prompt.busy, QList<bool>({true, false}));
    QCOMPARE(otherPrompt.busy, QList<bool>({true, false}));
    // What B shows is what the databases hold: its kit as it was.
    QCOMPARE(other.kitLines()->recordCount(), 2);
    QCOMPARE(other.programs()->asInteger(QStringLiteral("P_CHECKED_OUT")), 16);

    // B's second try runs after A's unit of work has ended, so it sees what A wrote.
    b.checkOut();
    // Both workstations use the same databases, so A's fixture can check what B wrote.
    QCOMPARE(a.mismatches(afterB), QString());
}

// Runs the test class without creating a GUI application object.
QTEST_GUILESS_MAIN(TestKitWorkflow)
#include "tst_kitworkflow.moc"
