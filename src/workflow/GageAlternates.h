#pragma once

#include "workflow/CommandResult.h"
#include "workflow/UnitOfWork.h"

#include <QString>
#include <QtGlobal>

#include <functional>

namespace morvale {

class Dataset;
class DbConnection;
class UserPrompt;

// The gage commands of the alternates window, over the main window's three shared datasets: the master
// query (programs), the kit lines of its current row (gages) and the gage library (gagemaster). Every
// command works on the datasets' current rows, so a caller positions them first (the windows through
// their grids, scripts through KitWorkflow::selectProgram / selectKitLine / selectGage).
//
// Notices and questions go through the UserPrompt. Substitute, Check-In and Check-Out are each one unit of
// work (UnitOfWork): all of their rows are written or none is, and a failure is thrown as a DataError that
// says so in plain words.
class GageAlternates final
{
public:
    GageAlternates(Dataset& programs, Dataset& kitLines, Dataset& library, DbConnection& partPrograms,
                   UserPrompt& prompt);
    Q_DISABLE_COPY_MOVE(GageAlternates)

    // Captions of the alternates window.
    static QString initialCaption();                     // at creation
    static QString serialCaption(const QString& serial); // after Choose Alternate
    static QString kitCommandCaption();                  // after check-out and check-in (spelled so on purpose)

    // Receives every caption a command gives the alternates window.
    void setCaptionHandler(std::function<void(const QString&)> handler);
    void announceCaption(const QString& caption) const;

    // Choose Alternate: shows the library gages of the current kit line's serial and announces the caption.
    // False (nothing done) when there is no kit line or its serial is empty; true: show the window.
    bool chooseAlternate();

    // Substitute: puts the library's current gage on the current kit line. Refused (with its message) when
    // the serials differ, when the gage is out with another kit or with none, or when it is a permanent gage
    // of another machine than the program's; these refusals are warnings. Afterwards the library shows all
    // gages of the chosen serial with the first of them current, as after any new filter.
    CommandResult substitute();
    // Whether a permanent gage that stays at gageMachine may serve a kit of programMachine: the same
    // machine, named without regard to letter case.
    static bool permanentGageServes(const QString& gageMachine, const QString& programMachine);

    // Jump to Kit: moves the master query to the program holding the current gage. "No Kit ID" when the
    // gage names no kit, or when the list holds no gage at all; NothingToDo when that program is not listed.
    CommandResult jumpToKit();

    // Check-In / Check-Out of the current library gage, after the user's confirmation. A permanent machine
    // gage is refused. Check-In also resets every kit line of every kit that links to the gage.
    CommandResult checkInGage();
    CommandResult checkOutGage();

    // Re-reads the library, keeping its filter.
    void refresh();

    // What the last command did, in the words the user reads afterwards (the main window's status bar);
    // empty when it was refused with a message or failed.
    const QString& lastSummary() const { return m_summary; }

private:
    // The start of both gage commands: nothing to do without a gage, a permanent machine gage is refused,
    // then the user is asked. Gives the result to end with, or Done when the command may go on.
    CommandResult mayChangeCurrentGage(const QString& question);
    CommandResult stillChangeable();
    CommandResult runSubstitute();
    // Another line of the kit still names the gage: releasing it would leave that line without its gage.
    bool anotherLineLinks(int gageId) const;
    void releaseCurrentGage();
    void fillKitLine(int gageId, const QString& suffix);

    Dataset& m_programs;
    Dataset& m_kitLines;
    Dataset& m_library;
    DbConnection& m_partPrograms;
    UserPrompt& m_prompt;
    UnitOfWork m_work;
    std::function<void(const QString&)> m_captionHandler;
    QString m_summary;
};

} // namespace morvale
