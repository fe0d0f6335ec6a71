#pragma once

#include "workflow/CommandResult.h"
#include "workflow/DeferredPrompt.h"

#include <QString>
#include <QVariantList>

#include <functional>

namespace morvale {

class Dataset;
class DataError;
class DbConnection;

// Runs a command over the three shared datasets as one unit of work: every row it posts, in both
// databases, is written, or none is.
//
// The transaction begins before the command reads what it decides on: the current program, the kit lines
// and the library rows are read again inside it, so nothing another workstation wrote before is decided on
// stale, and (on the server, where those reads lock the rows; on the file back end, where the transaction
// holds the write lock) nothing another workstation writes can come between. When any post fails, or the
// commit does, everything is rolled back, the datasets are read again where they stood before the command
// (same filter, same current rows), and a DataError is thrown whose text says in plain words what
// happened, that nothing was changed, and what the user can do. A deadlock the server broke is tried
// again a few times before it is reported.
//
// A command run while another one's unit of work is open (the substitute that check-out calls) is part
// of that unit of work.
class UnitOfWork final
{
public:
    UnitOfWork(DbConnection& connection, Dataset& programs, Dataset& kitLines, Dataset& library, UserPrompt& prompt);
    Q_DISABLE_COPY_MOVE(UnitOfWork)

    // The prompt commands show their notices through: held back until the unit of work has ended.
    UserPrompt& prompt() { return m_prompt; }

    // command: its name as the user knows it ("Check Out"); subject: what it acts on, as a phrase that
    // follows "of" ("the kit 100-200 OP 10").
    CommandResult run(const QString& command, const QString& subject, const std::function<CommandResult()>& body);

    // Waits for the background reads of the three datasets, so that a command acts on the rows read.
    void settle();

    // Phrases for subjects.
    static QString kitSubject(Dataset& programs);
    static QString gageSubject(Dataset& library); // "the gage SN-1 A"
    static QString gageLabel(Dataset& library);   // "gage SN-1 A"

private:
    // Where a dataset stood before a command, to stand there again after a rollback.
    struct Place
    {
        bool active = false;
        QString filter;
        bool filtered = false;
        QVariantList key;
    };
    static Place placeOf(Dataset& dataset);
    static void restore(Dataset& dataset, const Place& place);

    void readAgain();
    void restoreAll(const Place& programs, const Place& kitLines, const Place& library) noexcept;
    QString failureText(const QString& command, const QString& subject, const DataError& error,
                        bool whileCommitting) const;

    DbConnection& m_connection;
    Dataset& m_programs;
    Dataset& m_kitLines;
    Dataset& m_library;
    DeferredPrompt m_prompt;
};

} // namespace morvale
