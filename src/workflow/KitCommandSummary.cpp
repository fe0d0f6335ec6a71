/*
 * Turns what a kit command did into one status-bar sentence. describe() records the command and
 * the current program's name, and countLines() tallies the kit lines by their CheckedOut value;
 * check-out fills swaps and refused itself before text() is called. text() builds a head naming
 * the command and the kit, then a comma-joined list of parts chosen by the command. Small helpers
 * produce singular or plural counts and gage names.
 */
#include "workflow/KitCommandSummary.h"

#include "data/Dataset.h"
#include "data/KitStatus.h"
#include "workflow/ProgramCode.h"

#include <QStringList>

namespace morvale {

using namespace Qt::StringLiterals;

namespace {

// More replaced copies than this are counted, not named: the text has to fit a status bar.
constexpr int kSwapsNamed = 3;

// Gives one replaced line as "serial fromGage replaced by toGage (reason)". The reason is chosen
// in this order: a permanent gage of another machine comes first even if a holder is set, then a
// holder of zero or below reads as out with no kit, and otherwise the holder's name is used. Until
// that name is looked up it falls back to "kit N", so holder 42 with no name gives "... is out
// with kit 42".
QString swapText(const KitCommandSummary::Swap& swap)
{
    QString why;
    if (swap.permanentElsewhere) {
        why = swap.permanentMachine.isEmpty()
                  ? u"%1 is a permanent gage of no machine"_s.arg(swap.fromGage)
                  : u"%1 is a permanent gage of %2"_s.arg(swap.fromGage, swap.permanentMachine);
    } else if (swap.holder <= 0) {
        why = u"%1 is out with no kit"_s.arg(swap.fromGage);
    } else {
        const QString holder = swap.holderName.isEmpty() ? u"kit %1"_s.arg(swap.holder) : swap.holderName;
        why = u"%1 is out with %2"_s.arg(swap.fromGage, holder);
    }
    return u"%1 %2 replaced by %3 (%4)"_s.arg(swap.serial, swap.fromGage, swap.toGage, why);
}

} // namespace

// Only exactly 1 takes the singular; 0 and negatives take the plural, so count(0, "line", "lines")
// gives "0 lines".
QString KitCommandSummary::count(int n, const QString& one, const QString& many)
{
    return u"%1 %2"_s.arg(n).arg(n == 1 ? one : many);
}

// The result is empty when the dataset is closed or has no rows. P_OPERATION is read only when the
// dataset has that field, so a dataset without it still yields the part number alone.
QString KitCommandSummary::kitName(const Dataset& programs)
{
    if (!programs.isActive() || programs.isEmpty())
        return {};
    return ProgramCode::text(programs.asString(u"P_PART_NUMBER"_s),
                             programs.hasField(u"P_OPERATION"_s) ? programs.asString(u"P_OPERATION"_s) : QString());
}

// The suffix is trimmed first, so a blank or space-only suffix falls back to the id: "  " with
// gage 57 gives "#57".
QString KitCommandSummary::gageName(const QString& suffix, int gageId)
{
    const QString trimmed = suffix.trimmed();
    return trimmed.isEmpty() ? u"#%1"_s.arg(gageId) : trimmed;
}

// Only command, kit and the line counts are overwritten; swaps and refused, gathered during
// check-out, are kept.
void KitCommandSummary::describe(Command done, const Dataset& programs, const Dataset& kitLines)
{
    command = done;
    kit = kitName(programs);
    countLines(kitLines);
}

void KitCommandSummary::countLines(const Dataset& kitLines)
{
    // Every counter is reset first so a second call does not add to the first; a closed dataset
    // leaves them all at zero.
    lineCount = atMachine = permanent = noKit = inCrib = used = notInLibrary = 0;
    if (!kitLines.isActive())
        return;
    // lineCount counts every row even when the CheckedOut field is missing, in which case the
    // per-status counters stay at zero.
    lineCount = kitLines.recordCount();
    const int field = kitLines.fieldIndex(u"CheckedOut"_s);
    if (field < 0)
        return;
    // Rows are read by index through valueAt, so the dataset's cursor does not move. Values
    // matching no listed status are ignored, so the status counters can add up to less than
    // lineCount.
    for (int row = 0; row < lineCount; ++row) {
        switch (kitLines.valueAt(row, field).toInt()) {
        case ksMachine:
            ++atMachine;
            break;
        case ksPermanent:
            ++permanent;
            break;
        case ksNoKit:
            ++noKit;
            break;
        case ksCrib:
            ++inCrib;
            break;
        case ksUsed:
            ++used;
            break;
        case ksNotInLibrary:
            ++notInLibrary;
            break;
        default:
            break;
        }
    }
}

QString KitCommandSummary::text() const
{
    const QString line = u"line"_s;
    const QString lines = u"lines"_s;
    QString head;
    QStringList parts;
    switch (command) {
    case Command::CheckOut: {
        head = u"Checked out %1"_s.arg(kit);
        // For check-out, lines held by a permanent gage count as at the machine, and this part is
        // always shown, even at zero.
        parts << count(atMachine + permanent, line, lines) + u" at the machine"_s;
        // At most kSwapsNamed swaps are spelled out; with 5 swaps the first 3 are named and the
        // rest reads "2 lines more given another copy".
        for (qsizetype i = 0; i < swaps.size() && i < kSwapsNamed; ++i)
            parts << swapText(swaps.at(i));
        if (swaps.size() > kSwapsNamed)
            parts << u"%1 more given another copy"_s.arg(count(int(swaps.size()) - kSwapsNamed, line, lines));
        if (used > 0)
            parts << count(used, line, lines) + u" without a free copy"_s;
        if (notInLibrary > 0)
            parts << count(notInLibrary, line, lines) + u" not in the library"_s;
        if (refused > 0)
            parts << count(refused, line, lines) + u" kept as before (permanent gage refused)"_s;
        break;
    }
    case Command::CheckIn:
        head = u"Checked in %1"_s.arg(kit);
        // The crib count is always stated for check-in, even when it is zero.
        parts << count(noKit, line, lines) + u" back in the crib"_s;
        if (permanent > 0)
            parts << count(permanent, u"permanent gage stays"_s, u"permanent gages stay"_s) + u" at the machine"_s;
        break;
    case Command::ToMachine:
    case Command::ToMachineIncomplete:
    case Command::ToCrib:
    case Command::ToCribIncomplete: {
        const bool machine = command == Command::ToMachine || command == Command::ToMachineIncomplete;
        const bool incomplete = command == Command::ToMachineIncomplete || command == Command::ToCribIncomplete;
        head = u"Moved %1 to the %2%3"_s.arg(kit, machine ? u"machine"_s : u"crib"_s,
                                               incomplete ? u", incomplete"_s : QString());
        // The destination's own count is always shown, even at zero, while the other location
        // appears only when it holds lines. For example, To Crib with 4 crib lines and 0 machine
        // lines shows only "4 lines in the crib".
        if (atMachine > 0 || machine)
            parts << count(atMachine, line, lines) + u" at the machine"_s;
        if (inCrib > 0 || !machine)
            parts << count(inCrib, line, lines) + u" in the crib"_s;
        if (permanent > 0)
            parts << count(permanent, u"permanent gage"_s, u"permanent gages"_s);
        if (used > 0)
            parts << count(used, line, lines) + u" without a gage"_s;
        if (noKit > 0)
            parts << count(noKit, line, lines) + u" not checked out"_s;
        break;
    }
    }
    // An empty kit replaces every part with one fixed phrase; otherwise the parts are joined with
    // commas after the head.
    if (lineCount == 0)
        return head + u": the kit has no lines"_s;
    return head + u": "_s + parts.join(u", "_s);
}

} // namespace morvale
