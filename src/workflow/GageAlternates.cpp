/*
 * Runs the commands of the gage alternates window over three shared datasets: programs, kit lines
 * and the gage library, whose current rows are the selection. Most commands clear m_summary, call
 * m_work.settle, check their preconditions and ask any question first; changes then run inside
 * m_work.run, given a command name, a subject and a lambda, whose prompt is used inside. m_summary
 * holds a one-line account of the outcome, and captions go to an optional handler.
 */
#include "workflow/GageAlternates.h"

#include "data/Dataset.h"
#include "data/FilterText.h"
#include "data/KitStatus.h"
#include "data/UserPrompt.h"
#include "workflow/CopyMatchingFields.h"
#include "workflow/KitCommandSummary.h"
#include "workflow/RowEdit.h"
#include "workflow/ShowBusy.h"

#include <utility>

namespace morvale {

using namespace Qt::StringLiterals;

namespace {

// A kit in the crib or away for calibration: Substitute carries this program status into the line.
bool isCribOrCalibration(int programStatus)
{
    return programStatus == ksCalibration || programStatus == ksCrib || programStatus == ksCribIncomplete;
}

void filterOn(Dataset& dataset, const QString& filterText)
{
    dataset.setFilter(filterText);
    dataset.setFiltered(true);
}

} // namespace

// m_work receives the same connection, datasets and prompt the commands use.
GageAlternates::GageAlternates(Dataset& programs, Dataset& kitLines, Dataset& library,
                               DbConnection& partPrograms, UserPrompt& prompt)
    : m_programs(programs), m_kitLines(kitLines), m_library(library), m_partPrograms(partPrograms),
      m_prompt(prompt), m_work(partPrograms, programs, kitLines, library, prompt)
{
}

QString GageAlternates::initialCaption()
{
    return u"Gage Alternates"_s;
}

QString GageAlternates::serialCaption(const QString& serial)
{
    return u"Gage Alternates - "_s + serial;
}

QString GageAlternates::kitCommandCaption()
{
    return u"Gage Alterternates"_s;
}

void GageAlternates::setCaptionHandler(std::function<void(const QString&)> handler)
{
    m_captionHandler = std::move(handler);
}

// Without a handler, captions are dropped.
void GageAlternates::announceCaption(const QString& caption) const
{
    if (m_captionHandler)
        m_captionHandler(caption);
}

// Lists every gage of the current line's serial. It returns false, with a reason in m_summary,
// when there is no line or no serial.
bool GageAlternates::chooseAlternate()
{
    m_summary.clear();
    m_work.settle();
    if (m_kitLines.isEmpty()) {
        m_summary = u"No kit line selected"_s;
        return false;
    }
    const QString serial = m_kitLines.asString(u"GageSN"_s);
    if (serial.isEmpty()) {
        m_summary = u"This kit line names no gage serial"_s;
        return false;
    }
    // The library is closed, refiltered and reopened, so recordCount below counts the gages of
    // this serial.
    m_library.close();
    filterOn(m_library, FilterText::gagesBySerial(serial));
    m_library.open();
    announceCaption(serialCaption(serial));
    m_summary = u"Alternates of %1: %2 in the library"_s.arg(
        serial, KitCommandSummary::count(m_library.recordCount(), u"gage"_s, u"gages"_s));
    return true;
}

// Copies every same-named library field, then sets Suffix and T_LINK. Callers open the RowEdit
// around it and post.
void GageAlternates::fillKitLine(int gageId, const QString& suffix)
{
    CopyMatchingFields(m_library, m_kitLines);
    m_kitLines.setAsString(u"Suffix"_s, suffix);
    m_kitLines.setAsInteger(u"T_LINK"_s, gageId);
}

// Values are read by row index instead of moving the cursor, so the current line and its edit stay
// in place. Example: gage 7 linked by rows 0 and 3 with row 3 current gives true.
bool GageAlternates::anotherLineLinks(int gageId) const
{
    // The kit's other lines as they stand, without moving the current line.
    const int link = m_kitLines.fieldIndex(u"T_LINK"_s);
    for (int row = 0; row < m_kitLines.recordCount(); ++row) {
        if (row != m_kitLines.recNo() && m_kitLines.valueAt(row, link).toLongLong() == gageId)
            return true;
    }
    return false;
}

// Frees the library's current gage: status goes to no kit unless it is permanent, and the kit
// always goes to 0. Callers must have placed the cursor on that gage first.
void GageAlternates::releaseCurrentGage()
{
    RowEdit gage(m_library);
    if (m_library.asInteger(u"CheckedOut"_s) != ksPermanent)
        m_library.setAsInteger(u"CheckedOut"_s, ksNoKit);
    m_library.setAsInteger(u"CheckedOutKit"_s, 0);
    gage.post();
}

// A blank program machine never matches. Case and surrounding spaces are ignored, so " lathe3 "
// serves "LATHE3".
bool GageAlternates::permanentGageServes(const QString& gageMachine, const QString& programMachine)
{
    const QString machine = programMachine.trimmed();
    return !machine.isEmpty() && gageMachine.trimmed().compare(machine, Qt::CaseInsensitive) == 0;
}

// Only checks that a program, a line and a gage are selected; the edits run in runSubstitute
// inside m_work.run.
CommandResult GageAlternates::substitute()
{
    m_summary.clear();
    m_work.settle();
    if (m_programs.isEmpty() || m_kitLines.isEmpty() || m_library.isEmpty()) {
        m_summary = u"Nothing to substitute: no kit line or no gage selected"_s;
        return CommandResult::NothingToDo;
    }
    return m_work.run(u"Substitute"_s, UnitOfWork::kitSubject(m_programs), [this] { return runSubstitute(); });
}

// Every value is read before any edit, because the edits and locate calls below move and change
// the current rows.
CommandResult GageAlternates::runSubstitute()
{
    UserPrompt& prompt = m_work.prompt();
    const int programId = m_programs.asInteger(u"P_ID"_s);
    const int programStatus = m_programs.asInteger(u"P_CHECKED_OUT"_s);
    const int lineStatus = m_kitLines.asInteger(u"CheckedOut"_s);
    const int oldLink = m_kitLines.asInteger(u"T_LINK"_s);
    const QString oldSuffix = m_kitLines.asString(u"Suffix"_s);
    const QString lineSerial = m_kitLines.asString(u"GageSN"_s);
    const QString kit = KitCommandSummary::kitName(m_programs);
    const int gageId = m_library.asInteger(u"gage_id"_s);
    const QString gageSerial = m_library.asString(u"GageSN"_s);
    const QString gageSuffix = m_library.asString(u"Suffix"_s);
    const int gageStatus = m_library.asInteger(u"CheckedOut"_s);
    const int gageKit = m_library.asInteger(u"CheckedOutKit"_s);

    // Only a gage with the line's own serial may replace the line's gage.
    if (gageSerial != lineSerial) {
        prompt.warning(u"Not the Same GageSN\nCan't Change it"_s);
        return CommandResult::Refused;
    }
    // A gage out with another kit, or out with no kit (checked out by hand), is where it is recorded: it
    // cannot also be on this kit.
    if (gageStatus == ksMachine && gageKit != programId) {
        prompt.warning(u"This Tool is Already Checked Out"_s);
        return CommandResult::Refused;
    }
    // A permanent gage is refused unless its Machine names the kit's T_MACHINE.
    if (gageStatus == ksPermanent) {
        const QString gageMachine = m_library.asString(u"Machine"_s).trimmed();
        if (!permanentGageServes(gageMachine, m_programs.asString(u"T_MACHINE"_s))) {
            prompt.warning((gageMachine.isEmpty() ? u"This is a Permanent Machine Gage"_s
                                                  : u"This is a Permanent Gage of Machine "_s + gageMachine) +
                           u"\nCan't Use it for a Kit of Another Machine"_s);
            return CommandResult::Refused;
        }
    }

    // After the checks above, a gage at the machine here is out with this kit. The line takes it,
    // and the old gage may be freed.
    if (gageStatus == ksMachine) {
        {
            RowEdit line(m_kitLines);
            fillKitLine(gageId, gageSuffix);
            if (lineStatus == ksMachine)
                m_kitLines.setAsInteger(u"CheckedOut"_s, ksMachine);
            // A crib or calibration program status is written last, so it wins over a machine
            // status set just before.
            if (isCribOrCalibration(programStatus))
                m_kitLines.setAsInteger(u"CheckedOut"_s, programStatus);
            line.post();
        }
        // The gage is recorded as out with this kit only when the line was at the machine.
        if (lineStatus == ksMachine) {
            RowEdit gage(m_library);
            m_library.setAsInteger(u"CheckedOut"_s, ksMachine);
            m_library.setAsInteger(u"CheckedOutKit"_s, programId);
            gage.post();
        }
        // When the line changes gage, the old gage is freed only if this kit holds it and no other
        // line of the kit links it. The cursor then returns to the new gage.
        if (oldLink != gageId) {
            // Only a gage this kit holds is released: a gage out with another kit stays recorded there.
            if (m_library.locate(u"gage_id"_s, oldLink) && m_library.asInteger(u"CheckedOutKit"_s) == programId &&
                !anotherLineLinks(oldLink))
                releaseCurrentGage();
            m_library.locate(u"gage_id"_s, gageId);
        }
    } else {
        // The gage is not out at the machine, so it is in the crib, without a kit, or permanent on
        // this kit's machine. The new statuses follow from the line's and the program's status.
        const bool permanent = gageStatus == ksPermanent;
        {
            RowEdit line(m_kitLines);
            fillKitLine(gageId, gageSuffix);
            if (lineStatus == ksMachine) {
                // Example: a machine line of a crib-incomplete kit becomes crib; with a permanent
                // gage on a machine kit it becomes permanent; otherwise it becomes machine.
                const int status = (programStatus == ksCrib || programStatus == ksCribIncomplete) ? int(ksCrib)
                                   : permanent                                                  ? int(ksPermanent)
                                                                                                : int(ksMachine);
                m_kitLines.setAsInteger(u"CheckedOut"_s, status);
            }
            // Skipped for a permanent gage, whose line keeps the status chosen above.
            // Crib-incomplete is stored on the line as crib.
            if (isCribOrCalibration(programStatus) && !permanent)
                m_kitLines.setAsInteger(u"CheckedOut"_s,
                                        programStatus == ksCribIncomplete ? int(ksCrib) : programStatus);
            line.post();
        }
        {
            RowEdit gage(m_library);
            // A permanent gage keeps its status but is still recorded with this kit.
            if ((lineStatus == ksMachine || isCribOrCalibration(programStatus)) && !permanent)
                m_library.setAsInteger(u"CheckedOut"_s, ksMachine);
            m_library.setAsInteger(u"CheckedOutKit"_s, programId);
            gage.post();
        }

        if (oldLink != gageId) {
            if (oldLink > 0) {
                // The library is narrowed to the old gage by id; an empty result means the library
                // no longer holds it.
                filterOn(m_library, FilterText::gageById(oldLink));
                if (!m_library.isEmpty() && m_library.asInteger(u"CheckedOutKit"_s) == programId &&
                    !anotherLineLinks(oldLink))
                    releaseCurrentGage();
            }

            // A line that was waiting for a gage may have been the kit's last one. If no waiting
            // line remains, an incomplete kit is completed: machine-incomplete becomes machine and
            // crib-incomplete becomes crib.
            if (lineStatus == ksUsed) {
                // The cursor is left on the first line still waiting for a gage, or past the last line.
                m_kitLines.first();
                while (!m_kitLines.eof() && m_kitLines.asInteger(u"CheckedOut"_s) != ksUsed)
                    m_kitLines.next();
                if (m_kitLines.eof() && (programStatus == ksMachineIncomplete || programStatus == ksCribIncomplete)) {
                    RowEdit program(m_programs);
                    m_programs.setAsInteger(u"P_CHECKED_OUT"_s,
                                            programStatus == ksMachineIncomplete ? int(ksMachine) : int(ksCrib));
                    program.post();
                }
            }
        }
    }

    // All gages of the serial again, the first of them current as after any new filter; the alternates
    // window marks the one the line now links.
    filterOn(m_library, FilterText::gagesBySerial(gageSerial));
    // The library is opened only when it is not already active.
    if (!m_library.isActive())
        m_library.open();
    m_library.first();
    const QString oldGage = KitCommandSummary::gageName(oldSuffix, oldLink);
    const QString newGage = KitCommandSummary::gageName(gageSuffix, gageId);
    // Substituting the same gage_id again reads "again"; an old link of 0 or less is named "no
    // gage".
    m_summary = oldLink == gageId
                    ? u"Substituted %1 %2 again on its line of %3"_s.arg(gageSerial, newGage, kit)
                    : u"Substituted %1 %2 for %3 on %4"_s.arg(gageSerial, newGage, oldLink > 0 ? oldGage : u"no gage"_s, kit);
    return CommandResult::Done;
}

// Moves the program list to the kit the current library gage is out with. A kit absent from the
// list gives NothingToDo with a hint in m_summary, not a message box.
CommandResult GageAlternates::jumpToKit()
{
    m_summary.clear();
    m_work.settle();
    // An empty list (also the one a check-in leaves closed) has no gage to read a kit from: that reads as 0.
    const int kit = m_library.isActive() && !m_library.isEmpty() ? m_library.asInteger(u"CheckedOutKit"_s) : 0;
    if (kit <= 0) {
        m_prompt.message(u"No Kit ID"_s);
        return CommandResult::Refused;
    }
    const QString gage = UnitOfWork::gageLabel(m_library);
    // The key is matched whole: a prefix match would take kit 1 to program 12 when that one is listed first.
    if (!m_programs.locate(u"p_id"_s, kit)) {
        m_summary = u"The kit of %1 (P_ID %2) is not in the program list; Refresh shows all"_s.arg(gage).arg(kit);
        return CommandResult::NothingToDo;
    }
    m_summary = u"Jumped to %1, the kit of %2"_s.arg(KitCommandSummary::kitName(m_programs), gage);
    return CommandResult::Done;
}

// The opening shared by check-in and check-out: a gage must be selected, must not be permanent,
// and the user must answer Yes. Only Done lets the caller go on, and the question is asked before
// the unit of work begins.
CommandResult GageAlternates::mayChangeCurrentGage(const QString& question)
{
    m_summary.clear();
    m_work.settle();
    if (m_library.isEmpty()) {
        m_summary = u"No gage selected"_s;
        return CommandResult::NothingToDo;
    }
    if (m_library.asInteger(u"CheckedOut"_s) == ksPermanent) {
        m_prompt.message(u"Can't Change a Permanent Machine Gage"_s);
        return CommandResult::Refused;
    }
    if (!m_prompt.confirm(question)) {
        m_summary = u"Nothing changed"_s;
        return CommandResult::NotConfirmed;
    }
    return CommandResult::Done;
}

CommandResult GageAlternates::checkInGage()
{
    if (const CommandResult start = mayChangeCurrentGage(u"Do You Want to Check This Gage In?"_s);
        start != CommandResult::Done)
        return start;

    // Of the two, only check-in shows the busy cursor, and it covers its unit of work.
    ShowBusy busy(m_prompt);
    return m_work.run(u"Check-In"_s, UnitOfWork::gageSubject(m_library), [this] {
        if (const CommandResult still = stillChangeable(); still != CommandResult::Done)
            return still;
        // The id and label are read before the row edit.
        const int gageId = m_library.asInteger(u"gage_id"_s);
        const QString gageName = UnitOfWork::gageLabel(m_library);
        {
            RowEdit gage(m_library);
            m_library.setAsInteger(u"CheckedOut"_s, ksNoKit);
            m_library.setAsInteger(u"CheckedOutKit"_s, 0);
            gage.post();
        }

        // The window's own dataset over the kit lines of every kit, open only while this runs.
        Dataset tempTable(m_partPrograms, u"TempTable"_s);
        tempTable.setTableName(u"gages"_s);
        filterOn(tempTable, FilterText::kitLinesOfGage(gageId));
        tempTable.open();
        // Counted before the loop; the loop changes only CheckedOut, not the filter, so this is
        // the number of lines reset.
        const int lines = tempTable.recordCount();
        // T_LINK is left as it is, so the reset lines still link the gage.
        for (tempTable.first(); !tempTable.eof(); tempTable.next()) {
            RowEdit line(tempTable);
            tempTable.setAsInteger(u"CheckedOut"_s, ksNoKit);
            line.post();
        }
        tempTable.close();

        // The window's kit lines are read again only when open, so they show the reset statuses.
        if (m_kitLines.isActive())
            m_kitLines.refresh();
        m_summary = u"Checked in %1: %2 reset"_s.arg(
            gageName, KitCommandSummary::count(lines, u"kit line linking it"_s, u"kit lines linking it"_s));
        return CommandResult::Done;
    });
}

CommandResult GageAlternates::checkOutGage()
{
    if (const CommandResult start = mayChangeCurrentGage(u"Do You Want to Check This Gage Out?"_s);
        start != CommandResult::Done)
        return start;

    return m_work.run(u"Check-Out"_s, UnitOfWork::gageSubject(m_library), [this] {
        if (const CommandResult still = stillChangeable(); still != CommandResult::Done)
            return still;
        // Only CheckedOut changes; the gage's CheckedOutKit is not touched.
        RowEdit gage(m_library);
        m_library.setAsInteger(u"CheckedOut"_s, ksMachine);
        gage.post();
        m_summary = u"Checked out %1, with no kit"_s.arg(UnitOfWork::gageLabel(m_library));
        return CommandResult::Done;
    });
}

// The gage as read again inside the unit of work: it may have become a permanent machine gage since the
// user was asked.
CommandResult GageAlternates::stillChangeable()
{
    if (m_library.isEmpty())
        return CommandResult::NothingToDo;
    if (m_library.asInteger(u"CheckedOut"_s) == ksPermanent) {
        // Inside the unit of work the message goes through m_work.prompt(), not m_prompt.
        m_work.prompt().message(u"Can't Change a Permanent Machine Gage"_s);
        return CommandResult::Refused;
    }
    return CommandResult::Done;
}

// Reads the library again without changing its filter and reports the new count. Unlike the
// commands, it does not call m_work.settle.
void GageAlternates::refresh()
{
    ShowBusy busy(m_prompt);
    m_summary.clear();
    m_library.close();
    m_library.open();
    m_summary = u"Gage list read again: "_s + KitCommandSummary::count(m_library.recordCount(), u"gage"_s, u"gages"_s);
}

} // namespace morvale
