/*
 * Runs the main window's kit commands over three shared datasets: the program list, the current
 * program's kit lines and the gage library. Each command runs as one UnitOfWork with the current
 * program as its subject. Check-out and check-in walk the kit lines with the dataset cursor,
 * re-filter the library for each line to reach its linked gage, and write status, date and holder
 * through RowEdit. Check-out may hand a line to GageAlternates::substitute or give it a free copy
 * of the same serial, while moveKit serves the four location commands by rewriting statuses only.
 * Each command first calls settle() on the unit of work and gives no summary without a current
 * program.
 */
#include "workflow/KitWorkflow.h"

#include "config/AppConfig.h"
#include "data/DataError.h"
#include "data/Dataset.h"
#include "data/FilterText.h"
#include "data/KitStatus.h"
#include "workflow/CopyMatchingFields.h"
#include "workflow/RowEdit.h"
#include "workflow/ShowBusy.h"

#include <QDateTime>

#include <utility>

namespace morvale {

using namespace Qt::StringLiterals;

namespace {

void filterOn(Dataset& dataset, const QString& filterText)
{
    dataset.setFilter(filterText);
    dataset.setFiltered(true);
}

} // namespace

// m_alternates receives m_work.prompt() rather than prompt; the header declares m_work before
// m_alternates, so m_work is built first.
KitWorkflow::KitWorkflow(Dataset& programs, Dataset& kitLines, Dataset& library, DbConnection& partPrograms,
                         UserPrompt& prompt, const AppConfig& config)
    : m_programs(programs), m_kitLines(kitLines), m_library(library), m_partPrograms(partPrograms),
      m_prompt(prompt), m_config(config),
      m_work(partPrograms, programs, kitLines, library, prompt),
      m_alternates(programs, kitLines, library, partPrograms, m_work.prompt())
{
}

void KitWorkflow::setCaptionHandler(std::function<void(const QString&)> handler)
{
    m_alternates.setCaptionHandler(std::move(handler));
}

// Without a machine this returns false before touching the library, so lastFound keeps its earlier
// value. Otherwise it stores the permanent-gage lookup's row count, which runCheckOut tests for
// zero at the end, and leaves the first match current for substitute().
bool KitWorkflow::FindPermanentGage(const QString& serial, const QString& machine, std::optional<int>& lastFound)
{
    if (machine.isEmpty())
        return false;
    filterOn(m_library, FilterText::permanentGage(serial, machine));
    m_library.open();
    lastFound = m_library.recordCount();
    if (*lastFound == 0)
        return false;
    m_library.first(); // an unchanged filter keeps the rows and the cursor where they were
    return true;
}

void KitWorkflow::markLineNotInLibrary()
{
    // Only the current kit line is written; the caller advances the cursor.
    RowEdit line(m_kitLines);
    m_kitLines.setAsInteger(u"CheckedOut"_s, ksNotInLibrary);
    line.post();
}

void KitWorkflow::setProgramStatus(int status)
{
    RowEdit program(m_programs);
    m_programs.setAsInteger(u"P_CHECKED_OUT"_s, status);
    program.post();
}

// The summary is filled inside the unit of work, but the holder names are read after run()
// returns, outside that unit.
std::optional<KitCommandSummary> KitWorkflow::checkOut()
{
    m_work.settle();
    if (m_programs.isEmpty())
        return std::nullopt;
    ShowBusy busy(m_prompt);
    KitCommandSummary summary;
    m_work.run(u"Check Out"_s, UnitOfWork::kitSubject(m_programs), [this, &summary] {
        summary = KitCommandSummary{}; // a deadlock runs the command again
        return runCheckOut(summary);
    });
    nameHolders(summary);
    return summary;
}

// One lookup dataset is reused and re-filtered for each swap. Permanent swaps are skipped because
// their text names the machine rather than a holder, and a holder of zero or below has no program
// to name.
void KitWorkflow::nameHolders(KitCommandSummary& summary)
{
    if (summary.swaps.isEmpty())
        return;
    // The holders may be left out of the list shown (a Find Gage result), so they are read on their own.
    // The command is done by now: a name that cannot be read leaves the kit's number in the text.
    try {
        Dataset holders(m_partPrograms, u"HolderLookup"_s);
        holders.setTableName(u"programs"_s);
        holders.setFiltered(true);
        for (KitCommandSummary::Swap& swap : summary.swaps) {
            if (swap.holder <= 0 || swap.permanentElsewhere)
                continue;
            holders.setFilter(u"P_ID = %1"_s.arg(swap.holder));
            holders.open();
            swap.holderName = KitCommandSummary::kitName(holders);
        }
    } catch (const DataError&) {
    }
}

// Each line takes at most one path, tried in order. It is left alone when already at the machine,
// or handed to substitute() when a permanent gage of its serial is found at the program's machine.
// It is marked not in library when it has no link or its link finds no gage. Otherwise it is
// supplied with its linked gage, or with a free copy of the serial when that gage is unavailable.
// The flags set along the way decide at the end whether the program is complete.
CommandResult KitWorkflow::runCheckOut(KitCommandSummary& summary)
{
    const int programId = m_programs.asInteger(u"P_ID"_s);
    const QString machine = m_programs.asString(u"T_MACHINE"_s);
    bool lineMissing = false;
    bool noFreeCopy = false;
    bool substituteRefused = false;
    // Rows found by the most recent library lookup; empty while no lookup has happened in this run.
    std::optional<int> lastFound;

    m_kitLines.first();
    while (!m_kitLines.eof()) {
        const int link = m_kitLines.asInteger(u"T_LINK"_s);
        const int lineKit = m_kitLines.asInteger(u"S_ID"_s);
        const int lineStatus = m_kitLines.asInteger(u"CheckedOut"_s);
        const QString serial = m_kitLines.asString(u"GageSN"_s);

        if (lineStatus == ksMachine) {
            m_kitLines.next();
            continue;
        }

        if (m_config.SearchPermanentFirst && FindPermanentGage(serial, machine, lastFound)) {
            // The substitute may walk the kit lines; this walk goes on after the line it was on.
            const int row = m_kitLines.recNo();
            // A refused line keeps its old state and so is not supplied: the kit cannot count as complete.
            if (m_alternates.substitute() == CommandResult::Refused) {
                substituteRefused = true;
                ++summary.refused;
            }
            m_kitLines.setRecNo(row);
            m_kitLines.next();
            continue;
        }

        // A link of zero or below means the line names no library gage.
        if (link <= 0) {
            markLineNotInLibrary();
            lineMissing = true;
            m_kitLines.next();
            continue;
        }

        filterOn(m_library, FilterText::gageById(link));
        m_library.open();
        lastFound = m_library.recordCount();
        // This zero stays in lastFound unless a later lookup replaces it, and on its own it would
        // mark the kit incomplete at the end.
        if (*lastFound == 0) {
            markLineNotInLibrary();
            lineMissing = true;
            m_kitLines.next();
            continue;
        }

        // The library is filtered to this one gage id, so the current row is the linked gage.
        const int gageStatus = m_library.asInteger(u"CheckedOut"_s);
        const int holder = m_library.asInteger(u"CheckedOutKit"_s);
        // Out with another kit, or with none (checked out by hand); a permanent gage serves the kits of its
        // own machine only.
        const bool unavailable =
            (gageStatus == ksMachine && holder != lineKit) ||
            (gageStatus == ksPermanent &&
             !GageAlternates::permanentGageServes(m_library.asString(u"Machine"_s), machine));

        // For an available gage, a gage already at the machine keeps its holder and only gets a
        // new date. A permanent gage keeps its permanent status. Any other gage goes to the
        // machine, held by this program's P_ID.
        if (!unavailable) {
            RowEdit gage(m_library);
            if (gageStatus != ksPermanent)
                m_library.setAsInteger(u"CheckedOut"_s, ksMachine);
            m_library.setAsDateTime(u"CheckedOutDate"_s, QDateTime::currentDateTime());
            if (gageStatus != ksMachine)
                m_library.setAsInteger(u"CheckedOutKit"_s, programId);
            gage.post();

            // The line becomes permanent when its gage is permanent; otherwise it goes to the
            // machine unless it was already marked permanent.
            RowEdit line(m_kitLines);
            if (m_kitLines.asInteger(u"CheckedOut"_s) != ksPermanent)
                m_kitLines.setAsInteger(u"CheckedOut"_s, ksMachine);
            if (gageStatus == ksPermanent)
                m_kitLines.setAsInteger(u"CheckedOut"_s, ksPermanent);
            m_kitLines.setAsDateTime(u"checkedoutdate"_s, QDateTime::currentDateTime());
            line.post();
            m_kitLines.next();
            continue;
        }

        // The linked gage is not to be had and stays where it is recorded; look for a free copy of the
        // serial among the library's current rows.
        KitCommandSummary::Swap swap;
        swap.serial = serial;
        swap.fromGage = KitCommandSummary::gageName(m_library.asString(u"Suffix"_s), link);
        swap.holder = holder;
        swap.permanentElsewhere = gageStatus == ksPermanent;
        swap.permanentMachine = m_library.asString(u"Machine"_s).trimmed();
        // When the line has a serial, the library is re-filtered to every gage of that serial.
        // With an empty serial the single linked-gage row stays, so lastFound is 1 and no copy is
        // sought.
        const QString currentSerial = m_kitLines.asString(u"GageSN"_s);
        if (!currentSerial.isEmpty()) {
            m_library.close();
            filterOn(m_library, FilterText::gagesBySerial(currentSerial));
            m_library.open();
        }
        lastFound = m_library.recordCount();

        bool copyTaken = false;
        // More than one row is needed because one of them is the unavailable linked gage itself,
        // which is at the machine or permanent and so never taken. The first row at ksNoKit
        // becomes the copy.
        if (*lastFound > 1) {
            for (m_library.first(); !m_library.eof(); m_library.next()) {
                if (m_library.asInteger(u"CheckedOut"_s) != ksNoKit)
                    continue;
                const int copyId = m_library.asInteger(u"gage_id"_s);
                {
                    RowEdit line(m_kitLines);
                    // T_LINK is set after the fields are copied, so the line ends up naming the
                    // copy's gage_id.
                    CopyMatchingFields(m_library, m_kitLines);
                    m_kitLines.setAsInteger(u"T_LINK"_s, copyId);
                    line.post();
                }
                RowEdit copy(m_library);
                if (m_library.asInteger(u"CheckedOut"_s) != ksPermanent)
                    m_library.setAsInteger(u"CheckedOut"_s, ksMachine);
                m_library.setAsDateTime(u"CheckedOutDate"_s, QDateTime::currentDateTime());
                m_library.setAsInteger(u"CheckedOutKit"_s, programId);
                copy.post();
                copyTaken = true;
                // Only a line that got a copy is recorded as a swap; a line with no free copy
                // shows in the summary through its ksUsed count instead.
                swap.toGage = KitCommandSummary::gageName(m_library.asString(u"Suffix"_s), copyId);
                summary.swaps.append(swap);
                break;
            }
        }
        RowEdit line(m_kitLines);
        // A line already marked permanent keeps that status and does not set noFreeCopy, even
        // without a copy.
        if (m_kitLines.asInteger(u"CheckedOut"_s) != ksPermanent) {
            m_kitLines.setAsInteger(u"CheckedOut"_s, copyTaken ? int(ksMachine) : int(ksUsed));
            if (!copyTaken)
                noFreeCopy = true;
        }
        line.post();
        m_kitLines.next();
    }

    {
        // The program is first marked at the machine and downgraded afterwards by
        // setProgramStatus, which is a second write of the same row.
        RowEdit program(m_programs);
        m_programs.setAsInteger(u"P_CHECKED_OUT"_s, ksMachine);
        m_programs.setAsDateTime(u"p_checked_out_date"_s, QDateTime::currentDateTime());
        program.post();
    }
    m_alternates.announceCaption(GageAlternates::kitCommandCaption());
    // A run without any library lookup (every line already out, or no lines) leaves the kit complete.
    if (lineMissing || (lastFound && *lastFound == 0) || noFreeCopy || substituteRefused)
        setProgramStatus(ksMachineIncomplete);
    // describe runs after the last status write, so the counts reflect the final line states.
    summary.describe(KitCommandSummary::Command::CheckOut, m_programs, m_kitLines);
    return CommandResult::Done;
}

// Here the summary is rebuilt inside the unit of work after runCheckIn, so a rerun starts from a
// fresh summary.
std::optional<KitCommandSummary> KitWorkflow::checkIn()
{
    m_work.settle();
    if (m_programs.isEmpty())
        return std::nullopt;
    ShowBusy busy(m_prompt);
    KitCommandSummary summary;
    m_work.run(u"Check In"_s, UnitOfWork::kitSubject(m_programs), [this, &summary] {
        runCheckIn();
        summary = KitCommandSummary{};
        summary.describe(KitCommandSummary::Command::CheckIn, m_programs, m_kitLines);
        return CommandResult::Done;
    });
    return summary;
}

// Every line except a permanent one is reset to ksNoKit, and its old status is kept to decide what
// happens to the gage. The linked gage is freed only when its holder equals the line's S_ID: its
// status drops to ksNoKit unless the line or the gage is permanent, and its holder is cleared. A
// gage already at ksNoKit that still names some other holder only has that holder cleared.
void KitWorkflow::runCheckIn()
{
    for (m_kitLines.first(); !m_kitLines.eof(); m_kitLines.next()) {
        const int link = m_kitLines.asInteger(u"T_LINK"_s);
        int lineStatus = 0;
        {
            RowEdit line(m_kitLines);
            lineStatus = m_kitLines.asInteger(u"CheckedOut"_s);
            if (lineStatus != ksPermanent)
                m_kitLines.setAsInteger(u"CheckedOut"_s, ksNoKit);
            line.post();
        }
        if (link <= 0)
            continue;

        filterOn(m_library, FilterText::gageById(link));
        m_library.open();
        // A link to a gage missing from the library is skipped; the line itself was already reset
        // above.
        if (m_library.isEmpty())
            continue;
        const int holder = m_library.asInteger(u"CheckedOutKit"_s);
        const int gageStatus = m_library.asInteger(u"CheckedOut"_s);
        if (holder == m_kitLines.asInteger(u"S_ID"_s)) {
            RowEdit gage(m_library);
            // A permanent machine gage stays permanent, whatever its line says.
            if (lineStatus != ksPermanent && gageStatus != ksPermanent)
                m_library.setAsInteger(u"CheckedOut"_s, ksNoKit);
            m_library.setAsInteger(u"CheckedOutKit"_s, 0);
            gage.post();
        } else if (gageStatus == ksNoKit && holder != 0) {
            RowEdit gage(m_library);
            m_library.setAsInteger(u"CheckedOutKit"_s, 0);
            gage.post();
        }
    }

    setProgramStatus(ksNoKit);
    m_library.close();
    m_alternates.announceCaption(GageAlternates::kitCommandCaption());
}

// The program status is set first, then every line that is not ksNoKit, ksUsed or ksPermanent
// moves to lineStatus. If any line was ksUsed and programStatusWhenUsed is given, the program
// status is overwritten with it. For example, To Machine with one waiting line ends as
// ksMachineIncomplete.
std::optional<KitCommandSummary> KitWorkflow::moveKit(KitCommandSummary::Command command, const QString& name,
                                                      int programStatus, int lineStatus,
                                                      std::optional<int> programStatusWhenUsed)
{
    m_work.settle();
    if (m_programs.isEmpty())
        return std::nullopt;
    KitCommandSummary summary;
    m_work.run(name, UnitOfWork::kitSubject(m_programs), [&] {
        setProgramStatus(programStatus);
        bool usedSeen = false;
        for (m_kitLines.first(); !m_kitLines.eof(); m_kitLines.next()) {
            const int status = m_kitLines.asInteger(u"CheckedOut"_s);
            if (status == ksUsed)
                usedSeen = true;
            if (status == ksNoKit || status == ksUsed || status == ksPermanent)
                continue;
            RowEdit line(m_kitLines);
            m_kitLines.setAsInteger(u"CheckedOut"_s, lineStatus);
            line.post();
        }
        if (usedSeen && programStatusWhenUsed)
            setProgramStatus(*programStatusWhenUsed);
        summary = KitCommandSummary{};
        summary.describe(command, m_programs, m_kitLines);
        return CommandResult::Done;
    });
    return summary;
}

std::optional<KitCommandSummary> KitWorkflow::toMachine()
{
    return moveKit(KitCommandSummary::Command::ToMachine, u"To Machine"_s, ksMachine, ksMachine, ksMachineIncomplete);
}

// No downgrade value is passed, since the program is already set incomplete.
std::optional<KitCommandSummary> KitWorkflow::toMachineIncomplete()
{
    return moveKit(KitCommandSummary::Command::ToMachineIncomplete, u"To Machine Incomplete"_s, ksMachineIncomplete,
                   ksMachine, std::nullopt);
}

std::optional<KitCommandSummary> KitWorkflow::toCrib()
{
    return moveKit(KitCommandSummary::Command::ToCrib, u"To Crib"_s, ksCrib, ksCrib, ksCribIncomplete);
}

std::optional<KitCommandSummary> KitWorkflow::toCribIncomplete()
{
    return moveKit(KitCommandSummary::Command::ToCribIncomplete, u"To Crib Incomplete"_s, ksCribIncomplete, ksCrib,
                   std::nullopt);
}

bool KitWorkflow::selectProgram(int programId)
{
    return m_programs.locate(u"P_ID"_s, programId);
}

// number counts from 1 and is checked against recordCount, so 0 or a number past the end is
// refused without moving the cursor; number 3 selects record index 2.
bool KitWorkflow::selectKitLine(int number)
{
    if (number < 1 || number > m_kitLines.recordCount())
        return false;
    m_kitLines.setRecNo(number - 1);
    return true;
}

// The gage is first found by id to read its serial, then the filter is widened to that serial and
// the gage is located among those rows. An unknown id returns false and leaves the library on the
// empty id filter.
bool KitWorkflow::selectGage(int gageId)
{
    filterOn(m_library, FilterText::gageById(gageId));
    m_library.open();
    if (m_library.isEmpty())
        return false;
    const QString serial = m_library.asString(u"GageSN"_s);
    filterOn(m_library, FilterText::gagesBySerial(serial));
    return m_library.locate(u"gage_id"_s, gageId);
}

} // namespace morvale
