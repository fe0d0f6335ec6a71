#pragma once

#include "workflow/GageAlternates.h"
#include "workflow/KitCommandSummary.h"
#include "workflow/UnitOfWork.h"

#include <QString>
#include <QtGlobal>

#include <functional>
#include <optional>

namespace morvale {

struct AppConfig;
class Dataset;
class DbConnection;
class UserPrompt;

// The kit commands of the main window over its three shared datasets: check-out, check-in and the four
// location commands, each on the master query's current program. The same object serves the windows
// and the command-line tool.
//
// Every write is an edit of one existing row. Each command is one unit of work (UnitOfWork): all of its
// rows in both databases are written or none is; a failure rolls everything back and ends the command with
// a DataError that says so in plain words. The wait cursor is restored however a command ends. Commands do
// nothing and give no summary when the master query has no current program; otherwise each gives what it
// did (KitCommandSummary).
class KitWorkflow final
{
public:
    // config is read at every command, so a changed SearchPermanentFirst applies at once.
    KitWorkflow(Dataset& programs, Dataset& kitLines, Dataset& library, DbConnection& partPrograms,
                UserPrompt& prompt, const AppConfig& config);
    Q_DISABLE_COPY_MOVE(KitWorkflow)

    // The alternates window's commands on the same datasets; check-out substitutes through it.
    GageAlternates& alternates() { return m_alternates; }
    // Receives the captions the commands give the alternates window.
    void setCaptionHandler(std::function<void(const QString&)> handler);

    // Check Out: supplies every kit line not yet out from the library and marks the program at its
    // machine, complete (1) or incomplete (10). A refused substitute of a permanent gage shows its message
    // (once the command has ended) and the walk goes on with the next line. A line is never given a gage
    // that is out with another kit or with none, nor a permanent gage of another machine. The summary names
    // the copies given in place of a linked gage and where that gage is.
    std::optional<KitCommandSummary> checkOut();
    // Check In: returns every line not served by a permanent gage to 0, frees the library gages this kit
    // holds and marks the program 0.
    std::optional<KitCommandSummary> checkIn();

    // The four location commands.
    std::optional<KitCommandSummary> toMachine();
    std::optional<KitCommandSummary> toMachineIncomplete();
    std::optional<KitCommandSummary> toCrib();
    std::optional<KitCommandSummary> toCribIncomplete();

    // Positioning for callers without grids. selectProgram: the master row with that P_ID.
    // selectKitLine: the number-th kit line of the current program, from 1. selectGage: shows the library
    // gages of that gage's serial, with that gage current (as Choose Alternate and a click would).
    bool selectProgram(int programId);
    bool selectKitLine(int number);
    bool selectGage(int gageId);

private:
    bool FindPermanentGage(const QString& serial, const QString& machine, std::optional<int>& lastFound);
    CommandResult runCheckOut(KitCommandSummary& summary);
    void runCheckIn();
    void markLineNotInLibrary();
    std::optional<KitCommandSummary> moveKit(KitCommandSummary::Command command, const QString& name,
                                             int programStatus, int lineStatus,
                                             std::optional<int> programStatusWhenUsed);
    void setProgramStatus(int status);
    // Names the programs the replaced gages are out with, once the command's unit of work has ended.
    void nameHolders(KitCommandSummary& summary);

    Dataset& m_programs;
    Dataset& m_kitLines;
    Dataset& m_library;
    DbConnection& m_partPrograms;
    UserPrompt& m_prompt;
    const AppConfig& m_config;
    UnitOfWork m_work;
    GageAlternates m_alternates;
};

} // namespace morvale
