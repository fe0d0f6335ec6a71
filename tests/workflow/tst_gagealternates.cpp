// The alternates window's gage commands on both back ends: Substitute, Choose Alternate, Jump to Kit, the
// gage Check-In and Check-Out, Refresh.
#include "WorkflowFixture.h"

#include "data/Dataset.h"
#include "workflow/GageAlternates.h"

#include <QTest>

using namespace morvale;
using namespace morvale::test;

namespace {

// Refusal texts and confirmation questions shared by several data tables; the recording prompt's
// lists are compared with them exactly, so any change to the wording in GageAlternates must be
// made here too.
const QString kNotSameSerial = QStringLiteral("Not the Same GageSN\nCan't Change it");
const QString kAlreadyOut = QStringLiteral("This Tool is Already Checked Out");
const QString kPermanent = QStringLiteral("Can't Change a Permanent Machine Gage");
const QString kCheckInQuestion = QStringLiteral("Do You Want to Check This Gage In?");
const QString kCheckOutQuestion = QStringLiteral("Do You Want to Check This Gage Out?");

} // namespace

// Each slot with a matching _data slot runs once per data row, and every table adds its rows once
// per back-end tag, so every case runs on both back ends with a fresh fixture.
class TestGageAlternates final : public QObject
{
    Q_OBJECT

private slots:
    void substitute_data();
    void substitute();
    void substituteRefused_data();
    void substituteRefused();
    void substituteReleasesOldGage_data();
    void substituteReleasesOldGage();
    void substituteOnLastUsedLine_data();
    void substituteOnLastUsedLine();
    void chooseAlternate_data();
    void chooseAlternate();
    void jumpToKit_data();
    void jumpToKit();
    void gageCheckInOut_data();
    void gageCheckInOut();
    // Refresh needs no columns beyond the back end, so addBackendRows gives one plain row per
    // back-end tag.
    void refreshRereadsKeepingFilter_data() { addBackendRows(); }
    void refreshRereadsKeepingFilter();
};

// Program 1's second kit line (11: SN-2, linked to gage 2) gets gage 3 (the other SN-2 copy, suffix "B").
void TestGageAlternates::substitute_data()
{
    // The backend column comes first because newBackendRow streams the back-end tag before the
    // case's own values.
    addBackendColumn();
    QTest::addColumn<int>("program");   // P_CHECKED_OUT before
    QTest::addColumn<int>("line");      // the line's CheckedOut before
    QTest::addColumn<int>("gage");      // the chosen gage's CheckedOut before (out: with this kit, else no kit)
    QTest::addColumn<int>("lineAfter"); // the line's CheckedOut after
    QTest::addColumn<QString>("gageAfter");

    // Each row is kept as one aggregate so the table reads line by line; gageAfter is written as
    // status/kit, the same form the mismatch string uses for gages.
    struct Case
    {
        const char* name;
        int program, line, gage, lineAfter;
        const char* gageAfter;
    };
    const Case cases[] = {
        // The chosen gage is out (1) with this kit: claimed again only for a line that was out.
        {"G1, crib kit: the program's status", 16, 0, 1, 16, "1/1"},
        {"G1, calibration kit, line out: the program's status", 15, 1, 1, 15, "1/1"},
        {"G1, kit not out: 1", 0, 0, 1, 1, "1/1"},
        {"G1, incomplete kit at machine, line out: 1", 10, 1, 1, 1, "1/1"},
        // The chosen gage is anything else, the line was out.
        {"line out, crib kit: 16", 16, 1, 0, 16, "1/1"},
        {"line out, incomplete crib kit: 16", 17, 1, 0, 16, "1/1"},
        {"line out, crib kit, permanent gage: 16", 16, 1, 18, 16, "18/1"},
        {"line out, calibration kit: 15", 15, 1, 0, 15, "1/1"},
        {"line out, calibration kit, permanent gage: 18", 15, 1, 18, 18, "18/1"},
        {"line out, kit at machine: 1", 1, 1, 0, 1, "1/1"},
        {"line out, permanent gage: 18", 0, 1, 18, 18, "18/1"},
        // The chosen gage is anything else, the line was not out.
        {"line in, crib kit: the program's status", 16, 0, 0, 16, "1/1"},
        {"line used, calibration kit, permanent gage: 18", 15, 2, 18, 18, "18/1"},
        {"line in, incomplete crib kit: 16", 17, 0, 15, 16, "1/1"},
        {"line in, incomplete crib kit, permanent gage: 18", 17, 0, 18, 18, "18/1"},
        {"line missing, kit not out: the gage's status", 0, 6, 15, 15, "15/1"},
        {"line used, incomplete kit: the gage's status", 10, 2, 0, 0, "0/1"},
    };
    // The outer loop runs over the back ends, so the full case table is repeated for each one, in
    // the same order.
    for (const QString& backend : backendTags()) {
        for (const Case& c : cases)
            newBackendRow(backend, c.name) << c.program << c.line << c.gage << c.lineAfter
                                           << QString::fromLatin1(c.gageAfter);
    }
}

void TestGageAlternates::substitute()
{
    QFETCH(QString, backend);
    QFETCH(int, program);
    QFETCH(int, line);
    QFETCH(int, gage);
    QFETCH(int, lineAfter);
    QFETCH(QString, gageAfter);

    // The start string gives gage 3 CheckedOutKit 1 only when its status is 1. A chosen gage that
    // is out is then always out with this kit, because out with another kit, or with none, is
    // refused.
    WorkflowFixture f;
    // A permanent gage stays at the program's machine, M1.
    QVERIFY2(f.start(backend, QStringLiteral("P1 P_CHECKED_OUT=%1; L11 CheckedOut=%2; G3 CheckedOut=%3 "
                                             "CheckedOutKit=%4 Machine=M1 GageLocation=Drawer-9 "
                                             "CheckedOutDate='2024-05-06 07:08:09.123'")
                                  .arg(program)
                                  .arg(line)
                                  .arg(gage)
                                  .arg(gage == 1 ? 1 : 0)),
             qPrintable(f.errorText()));
    QVERIFY(f.select(1, 2, 3));

    // Every row here is one that substitute accepts; the refused ones are in substituteRefused.
    QCOMPARE(f.workflow().alternates().substitute(), CommandResult::Done);

    QCOMPARE(f.mismatches(QStringLiteral("L11=%1@3 G3=%2").arg(lineAfter).arg(gageAfter)), QString());
    // The line took the chosen gage's like-named fields, its suffix among them.
    QCOMPARE(f.lineValue(11, QStringLiteral("Suffix")).toString(), QStringLiteral("B"));
    // Drawer-9 and the date are set only on gage 3, so finding them on the line shows that the
    // line copied them from the chosen gage.
    QCOMPARE(f.lineValue(11, QStringLiteral("GageLocation")).toString(), QStringLiteral("Drawer-9"));
    // The expected value is read back from gage 3 rather than taken from the start-string literal,
    // so both back ends are held to whatever they store for that date.
    QCOMPARE(f.lineValue(11, QStringLiteral("checkedoutdate")), f.gageValue(3, QStringLiteral("CheckedOutDate")));
    // A completed substitution shows nothing; the prompt's messages list is empty.
    QVERIFY(f.prompt.messages.isEmpty());
    // Afterwards the library shows every gage of the serial, the first of them current as after any new
    // filter (the alternates window marks the one the line links).
    QCOMPARE(f.library().recordCount(), 2);
    // The current row is gage 2, the first of the two SN-2 copies, and not the chosen gage 3.
    // Re-filtering the library moves the cursor to the first row.
    QCOMPARE(f.library().asInteger(QStringLiteral("gage_id")), 2);
    // The summary names the serial, the new and old suffixes, and the program's part number and
    // operation.
    QCOMPARE(f.workflow().alternates().lastSummary(), QStringLiteral("Substituted SN-2 B for A on 100-200 OP 10"));
}

void TestGageAlternates::substituteRefused_data()
{
    // Each row gives fixture changes that make substitute refuse, and the one message the refusal
    // must show.
    addBackendColumn();
    QTest::addColumn<QString>("changes");
    QTest::addColumn<QString>("message");
    for (const QString& backend : backendTags()) {
        // The line's serial is compared exactly with the gage's: a difference in letter case or a
        // trailing blank alone is enough to refuse.
        newBackendRow(backend, "serial differs in letter case") << QStringLiteral("L11 GageSN=sn-2") << kNotSameSerial;
        newBackendRow(backend, "serial differs in a blank") << QStringLiteral("L11 GageSN='SN-2 '") << kNotSameSerial;
        // A gage out with any kit other than this one (kit 1) is refused.
        newBackendRow(backend, "gage out with another kit")
            << QStringLiteral("G3 CheckedOut=1 CheckedOutKit=2") << kAlreadyOut;
        // Checked out by hand: the gage is at a machine already, so no kit may count on it.
        newBackendRow(backend, "gage out with no kit") << QStringLiteral("G3 CheckedOut=1 CheckedOutKit=0") << kAlreadyOut;
        // Program 1's machine is M1, so a permanent gage of M2 is refused. The message names the
        // gage's machine.
        newBackendRow(backend, "permanent gage of another machine")
            << QStringLiteral("G3 CheckedOut=18 Machine=M2")
            << QStringLiteral("This is a Permanent Gage of Machine M2\nCan't Use it for a Kit of Another Machine");
        // With no machine on the gage, the message gives no machine name.
        newBackendRow(backend, "permanent gage of no machine")
            << QStringLiteral("G3 CheckedOut=18 Machine=''")
            << QStringLiteral("This is a Permanent Machine Gage\nCan't Use it for a Kit of Another Machine");
    }
}

void TestGageAlternates::substituteRefused()
{
    QFETCH(QString, backend);
    QFETCH(QString, changes);
    QFETCH(QString, message);

    WorkflowFixture f;
    // The changes are applied on top of the shared fixture data, so every other record starts at
    // its default.
    QVERIFY2(f.start(backend, changes), qPrintable(f.errorText()));
    QVERIFY(f.select(1, 2, 3));
    // The filter and gage 3's status/kit are captured first, to show that a refusal changes
    // neither of them.
    const QString filter = f.library().filter();
    const QString gageBefore = f.gageValue(3, QStringLiteral("CheckedOut")).toString() + QLatin1Char('/') +
                               f.gageValue(3, QStringLiteral("CheckedOutKit")).toString();

    QCOMPARE(f.workflow().alternates().substitute(), CommandResult::Refused);

    // The refusal shows exactly one message.
    QCOMPARE(f.prompt.messages, QStringList{message});
    QCOMPARE(f.prompt.warnings, QStringList{message}); // shown with the warning sign
    QVERIFY(f.workflow().alternates().lastSummary().isEmpty());
    QCOMPARE(f.mismatches(QStringLiteral("P1=0 L11=0@2 G2=0/0 G3=") + gageBefore), QString());
    // The suffix stays A, so no field was copied from the refused gage.
    QCOMPARE(f.lineValue(11, QStringLiteral("Suffix")).toString(), QStringLiteral("A"));
    QCOMPARE(f.library().filter(), filter);
}

// Line 11 (out, linked to gage 2) gets gage 3; gage 2 is the old gage.
void TestGageAlternates::substituteReleasesOldGage_data()
{
    addBackendColumn();
    // chosenStatus is either 0 (free) or 1 (out with this kit).
    QTest::addColumn<int>("chosenStatus");
    QTest::addColumn<QString>("oldGage");  // status/kit before
    QTest::addColumn<QString>("oldAfter"); // status/kit after
    QTest::addColumn<QString>("more");     // further changes to the fixture
    for (const QString& backend : backendTags()) {
        newBackendRow(backend, "held by this kit, chosen gage free")
            << 0 << QStringLiteral("1/1") << QStringLiteral("0/0") << QString();
        newBackendRow(backend, "held by this kit, chosen gage out")
            << 1 << QStringLiteral("1/1") << QStringLiteral("0/0") << QString();
        // A permanent old gage keeps its 18 and only loses the kit, giving 18/0.
        newBackendRow(backend, "permanent, held by this kit")
            << 0 << QStringLiteral("18/1") << QStringLiteral("18/0") << QString();
        // An old gage held by another kit is left exactly as it was, at 1/2.
        newBackendRow(backend, "held by another kit, chosen gage free")
            << 0 << QStringLiteral("1/2") << QStringLiteral("1/2") << QString();
        newBackendRow(backend, "held by another kit, chosen gage out")
            << 1 << QStringLiteral("1/2") << QStringLiteral("1/2") << QString();
        // Line 10 names gage 2 too: it stays with the kit, so that line keeps its gage.
        newBackendRow(backend, "another line of this kit still on it")
            << 0 << QStringLiteral("1/1") << QStringLiteral("1/1") << QStringLiteral("L10 T_LINK=2 CheckedOut=1");
    }
}

void TestGageAlternates::substituteReleasesOldGage()
{
    QFETCH(QString, backend);
    QFETCH(int, chosenStatus);
    QFETCH(QString, oldGage);
    QFETCH(QString, oldAfter);
    QFETCH(QString, more);

    // old holds the old gage's status and kit. The two-string arg fills %1 and %2 in one call, and
    // the next two arg calls fill %3 and %4.
    const QStringList old = oldGage.split(QLatin1Char('/'));
    WorkflowFixture f;
    // A chosen gage that is out is out with this kit (another kit's, or none, is refused).
    QVERIFY2(f.start(backend, QStringLiteral("P1 P_CHECKED_OUT=1; L11 CheckedOut=1; G2 CheckedOut=%1 CheckedOutKit=%2; "
                                             "G3 CheckedOut=%3 CheckedOutKit=%4")
                                      .arg(old[0], old[1])
                                      .arg(chosenStatus)
                                      .arg(chosenStatus == 1 ? 1 : 0) +
                                  (more.isEmpty() ? QString() : QStringLiteral("; ") + more)),
             qPrintable(f.errorText()));
    QVERIFY(f.select(1, 2, 3));

    // Every row substitutes successfully; only the fate of the old gage differs.
    QCOMPARE(f.workflow().alternates().substitute(), CommandResult::Done);

    QCOMPARE(f.mismatches(QStringLiteral("L11=1@3 G3=1/1 G2=") + oldAfter), QString());
}

// Line 11 stands at 2 (used); line 10 at lineTen. The program moves on when its last used line is supplied.
void TestGageAlternates::substituteOnLastUsedLine_data()
{
    addBackendColumn();
    QTest::addColumn<int>("program");
    QTest::addColumn<int>("lineTen");
    QTest::addColumn<int>("chosen");       // gage id
    QTest::addColumn<int>("chosenStatus");
    QTest::addColumn<int>("programAfter");
    // A negative value means the cursor is not checked.
    QTest::addColumn<int>("cursorLine");   // S_COUNTER of the kit-line cursor after; 0: past the last line
    for (const QString& backend : backendTags()) {
        newBackendRow(backend, "incomplete at machine becomes complete") << 10 << 0 << 3 << 0 << 1 << 0;
        // An incomplete crib kit (17) moves to a crib kit (16) in the same way.
        newBackendRow(backend, "incomplete in crib becomes crib") << 17 << 0 << 3 << 0 << 16 << 0;
        newBackendRow(backend, "other program status stays") << 16 << 0 << 3 << 0 << 16 << 0;
        newBackendRow(backend, "another used line remains") << 10 << 2 << 3 << 0 << 10 << 10;
        // A chosen gage that is already out leaves the program at 10.
        newBackendRow(backend, "chosen gage out changes nothing") << 10 << 0 << 3 << 1 << 10 << -1;
        newBackendRow(backend, "same gage again changes nothing") << 10 << 0 << 2 << 0 << 10 << -1;
    }
}

void TestGageAlternates::substituteOnLastUsedLine()
{
    QFETCH(QString, backend);
    QFETCH(int, program);
    QFETCH(int, lineTen);
    QFETCH(int, chosen);
    QFETCH(int, chosenStatus);
    QFETCH(int, programAfter);
    QFETCH(int, cursorLine);

    WorkflowFixture f;
    // %3 picks the chosen gage's record. As elsewhere, it gets kit 1 only when its status is 1.
    QVERIFY2(f.start(backend, QStringLiteral("P1 P_CHECKED_OUT=%1; L10 CheckedOut=%2; L11 CheckedOut=2; "
                                             "G%3 CheckedOut=%4 CheckedOutKit=%5")
                                  .arg(program)
                                  .arg(lineTen)
                                  .arg(chosen)
                                  .arg(chosenStatus)
                                  .arg(chosenStatus == 1 ? 1 : 0)),
             qPrintable(f.errorText()));
    // The third argument is the library gage to substitute, either 3 or the already linked 2.
    QVERIFY(f.select(1, 2, chosen));

    QCOMPARE(f.workflow().alternates().substitute(), CommandResult::Done);

    // Only the program's status is compared here; the line and gage effects are covered by the
    // earlier tests.
    QCOMPARE(f.mismatches(QStringLiteral("P1=%1").arg(programAfter)), QString());
    // The master query must still be on program 1 after the command.
    QCOMPARE(f.programs().asInteger(QStringLiteral("P_ID")), 1);
    // 0 means the cursor ran past the last kit line; a positive value is the S_COUNTER of the line
    // it rests on.
    if (cursorLine == 0)
        QVERIFY(f.kitLines().eof());
    else if (cursorLine > 0)
        QCOMPARE(f.kitLines().asInteger(QStringLiteral("S_COUNTER")), cursorLine);
}

void TestGageAlternates::chooseAlternate_data()
{
    // captions lists the caption the alternates window must be shown with; an empty list means the
    // command shows nothing.
    addBackendColumn();
    QTest::addColumn<QString>("changes");
    QTest::addColumn<int>("program");
    QTest::addColumn<int>("line");
    QTest::addColumn<QStringList>("captions");
    QTest::addColumn<QList<int>>("gages"); // the library's rows afterwards, when shown
    for (const QString& backend : backendTags()) {
        // Program 2's second line has a serial containing a quote and a backslash. The caption
        // shows the serial unchanged, and the library then holds only gage 5, so the filter built
        // from the serial matched it.
        newBackendRow(backend, "serial with a quote and a backslash")
            << QString() << 2 << 2 << QStringList{QStringLiteral("Gage Alternates - 12'A\\B")} << QList<int>{5};
        // Both SN-2 copies are listed, gage 2 before gage 3.
        newBackendRow(backend, "copies of a serial")
            << QString() << 1 << 2 << QStringList{QStringLiteral("Gage Alternates - SN-2")} << QList<int>{2, 3};
        // With an empty serial the command returns false, sets no caption and leaves the library's
        // filter alone.
        newBackendRow(backend, "empty serial does nothing")
            << QStringLiteral("L11 GageSN=''") << 1 << 2 << QStringList() << QList<int>();
    }
}

void TestGageAlternates::chooseAlternate()
{
    QFETCH(QString, backend);
    QFETCH(QString, changes);
    QFETCH(int, program);
    QFETCH(int, line);
    QFETCH(QStringList, captions);
    QFETCH(QList<int>, gages);

    WorkflowFixture f;
    QVERIFY2(f.start(backend, changes), qPrintable(f.errorText()));
    QVERIFY(f.select(program, line));
    // The filter is saved so the empty-serial row can show that it was not touched.
    const QString filterBefore = f.library().filter();

    // The return value is true exactly when the window is shown with a caption.
    QCOMPARE(f.workflow().alternates().chooseAlternate(), !captions.isEmpty());

    // The fixture records every caption the command sets.
    QCOMPARE(f.captions, captions);
    if (captions.isEmpty()) {
        QCOMPARE(f.library().filter(), filterBefore);
        return;
    }
    QList<int> shown;
    // Walks the library from its first row to eof, collecting the gage ids in the order shown.
    for (f.library().first(); !f.library().eof(); f.library().next())
        shown << f.library().asInteger(QStringLiteral("gage_id"));
    QCOMPARE(shown, gages);
}

void TestGageAlternates::jumpToKit_data()
{
    addBackendColumn();
    QTest::addColumn<QString>("changes");
    QTest::addColumn<int>("gage");
    QTest::addColumn<CommandResult>("result");
    QTest::addColumn<int>("programAfter"); // the master query's current P_ID
    QTest::addColumn<QStringList>("messages");
    // The message every refused jump shows.
    const QStringList noKit{QStringLiteral("No Kit ID")};
    for (const QString& backend : backendTags()) {
        // Gage 4 is held by kit 2, so the master query moves from program 3 to program 2.
        newBackendRow(backend, "gage held by a listed program") << QString() << 4 << CommandResult::Done << 2 << QStringList();
        // Adds program 12 and a kit line for it, and gives gage 1 kit 1. The jump must land on
        // P_ID 1, not on 12, whose key merely starts with 1.
        newBackendRow(backend, "the whole key, not a prefix")
            << QStringLiteral("+P12 P_PART_NUMBER=000-001 T_MACHINE=M1 P_CHECKED_OUT=0; "
                              "+L40 S_ID=12 T_LINK=0 GageSN=SN-8 CheckedOut=0; G1 CheckedOutKit=1")
            << 1 << CommandResult::Done << 1 << QStringList();
        // Gage 1 names kit 0, so the jump is refused and program 3 stays current.
        newBackendRow(backend, "kit 0") << QString() << 1 << CommandResult::Refused << 3 << noKit;
        // A negative kit id is refused the same way as 0.
        newBackendRow(backend, "negative kit") << QStringLiteral("G1 CheckedOutKit=-1") << 1 << CommandResult::Refused << 3 << noKit;
        // Kit 4 is not in the program list: the result is NothingToDo with no message, and program
        // 3 stays current.
        newBackendRow(backend, "program not listed")
            << QStringLiteral("G1 CheckedOutKit=4") << 1 << CommandResult::NothingToDo << 3 << QStringList();
        // An empty library gives the jump kit 0, which is refused.
        newBackendRow(backend, "empty list reads as kit 0") << QString() << 0 << CommandResult::Refused << 3 << noKit;
    }
}

void TestGageAlternates::jumpToKit()
{
    QFETCH(QString, backend);
    QFETCH(QString, changes);
    QFETCH(int, gage);
    QFETCH(CommandResult, result);
    QFETCH(int, programAfter);
    QFETCH(QStringList, messages);

    WorkflowFixture f;
    QVERIFY2(f.start(backend, changes), qPrintable(f.errorText()));
    // Program 3 is current before every jump, so programAfter 3 means the master row did not move.
    QVERIFY(f.select(3, 0, gage));
    if (gage == 0) { // no gage has id 0: the list is empty
        // Setting the filter and then switching filtering on empties the library, as no gage has
        // id 0.
        f.library().setFilter(QStringLiteral("gage_id = 0"));
        f.library().setFiltered(true);
        QVERIFY(f.library().isEmpty());
    }

    // The result is compared as a CommandResult value.
    QCOMPARE(f.workflow().alternates().jumpToKit(), result);

    QCOMPARE(f.prompt.messages, messages);
    // programAfter is the P_ID the master query rests on after the jump.
    QCOMPARE(f.programs().asInteger(QStringLiteral("P_ID")), programAfter);
    // The kit lines follow the master row.
    for (f.kitLines().first(); !f.kitLines().eof(); f.kitLines().next())
        QCOMPARE(f.kitLines().asInteger(QStringLiteral("S_ID")), programAfter);
}

void TestGageAlternates::gageCheckInOut_data()
{
    addBackendColumn();
    QTest::addColumn<bool>("checkIn");
    QTest::addColumn<QString>("changes");
    QTest::addColumn<int>("program"); // selected in the main window
    QTest::addColumn<int>("gage");
    QTest::addColumn<bool>("answer");
    QTest::addColumn<CommandResult>("result");
    QTest::addColumn<QStringList>("messages");
    QTest::addColumn<QString>("expected");
    // The one message shown when either command meets a permanent gage.
    const QStringList permanent{kPermanent};
    for (const QString& backend : backendTags()) {
        newBackendRow(backend, "check-in refuses a permanent gage")
            << true << QStringLiteral("G6 CheckedOutKit=3") << 3 << 6 << true << CommandResult::Refused << permanent
            << QStringLiteral("G6=18/3 L30=18");
        // Check-out of gage 6 is refused the same way and changes nothing, leaving it at 18/0.
        newBackendRow(backend, "check-out refuses a permanent gage")
            << false << QString() << 3 << 6 << true << CommandResult::Refused << permanent << QStringLiteral("G6=18/0");
        newBackendRow(backend, "check-in not confirmed")
            << true << QString() << 2 << 4 << false << CommandResult::NotConfirmed << QStringList()
            << QStringLiteral("G4=1/2 L20=1@4 P2=1");
        // A declined check-out leaves gage 1 at 0/0 with no date.
        newBackendRow(backend, "check-out not confirmed")
            << false << QString() << 1 << 1 << false << CommandResult::NotConfirmed << QStringList()
            << QStringLiteral("G1=0/0,undated");
        newBackendRow(backend, "check-out marks the gage only")
            << false << QString() << 1 << 1 << true << CommandResult::Done << QStringList()
            << QStringLiteral("G1=1/0,undated L10=0@1 P1=0");
        newBackendRow(backend, "check-in frees the gage and its line")
            << true << QString() << 2 << 4 << true << CommandResult::Done << QStringList()
            << QStringLiteral("G4=0/0 L20=0@4 L21=1 P2=1");
        newBackendRow(backend, "check-in resets the lines of every kit linking the gage")
            << true << QStringLiteral("L12 T_LINK=42 CheckedOut=18; G42 CheckedOut=1 CheckedOutKit=3") << 3 << 42 << true
            << CommandResult::Done << QStringList() << QStringLiteral("G42=0/0 L31=0@42 L12=0@42 P3=16 P1=0");
    }
}

void TestGageAlternates::gageCheckInOut()
{
    QFETCH(QString, backend);
    QFETCH(bool, checkIn);
    QFETCH(QString, changes);
    QFETCH(int, program);
    QFETCH(int, gage);
    QFETCH(bool, answer);
    QFETCH(CommandResult, result);
    QFETCH(QStringList, messages);
    QFETCH(QString, expected);

    WorkflowFixture f;
    QVERIFY2(f.start(backend, changes), qPrintable(f.errorText()));
    // The line argument is 0 here; the gage argument is the gage the command works on.
    QVERIFY(f.select(program, 0, gage));
    // One queued answer, for the single confirmation question.
    f.prompt.answers = {answer};

    GageAlternates& alternates = f.workflow().alternates();
    // checkIn picks which of the two commands runs; all other checks are shared by both.
    QCOMPARE(checkIn ? alternates.checkInGage() : alternates.checkOutGage(), result);

    QCOMPARE(f.prompt.messages, messages);
    const QStringList questions{checkIn ? kCheckInQuestion : kCheckOutQuestion};
    // A refusal comes before the question, so a refused command asks nothing.
    QCOMPARE(f.prompt.questions, result == CommandResult::Refused ? QStringList() : questions);
    QCOMPARE(f.mismatches(expected), QString());
    // Only a completed check-in turns the busy indicator on and then off again.
    const bool busy = checkIn && result == CommandResult::Done;
    QCOMPARE(f.prompt.busy, busy ? QList<bool>({true, false}) : QList<bool>());
    // Any kit line still linking the gage must now read 0, which shows that the main window's kit
    // lines were read again.
    if (checkIn && result == CommandResult::Done) {
        // The main window's kit lines were re-read.
        for (f.kitLines().first(); !f.kitLines().eof(); f.kitLines().next()) {
            if (f.kitLines().asInteger(QStringLiteral("T_LINK")) == gage)
                QCOMPARE(f.kitLines().asInteger(QStringLiteral("CheckedOut")), 0);
        }
    }
}

void TestGageAlternates::refreshRereadsKeepingFilter()
{
    QFETCH(QString, backend);
    WorkflowFixture f;
    // This test uses the fixture's defaults, with no changes.
    QVERIFY2(f.start(backend), qPrintable(f.errorText()));
    QVERIFY(f.select(1, 2, 3));
    // The filter is captured to show that the refresh keeps it.
    const QString filter = f.library().filter();
    // The change is written behind the library's back, so only a fresh read can show it.
    QVERIFY(f.change(QStringLiteral("G3 CheckedOut=15")));

    // The refresh is what re-reads the library from the database.
    f.workflow().alternates().refresh();

    QCOMPARE(f.library().filter(), filter);
    // Gage 3 is still under the kept filter after the re-read.
    QVERIFY(f.library().locate(QStringLiteral("gage_id"), 3));
    // The new status 15 is visible, so the data was read again rather than kept from before.
    QCOMPARE(f.library().asInteger(QStringLiteral("CheckedOut")), 15);
    // The refresh turns the busy indicator on and then off once.
    QCOMPARE(f.prompt.busy, QList<bool>({true, false}));
}

// Runs the test class without creating a GUI application object.
QTEST_GUILESS_MAIN(TestGageAlternates)
#include "tst_gagealternates.moc"
