#include "workflow/UnitOfWork.h"

#include "data/DataError.h"
#include "data/Dataset.h"
#include "data/DbConnection.h"
#include "workflow/KitCommandSummary.h"

namespace morvale {

using namespace Qt::StringLiterals;

namespace {

// A deadlock means the server chose this command to give way; the same work usually goes through at once.
constexpr int kAttemptsAfterDeadlock = 3;

QString sentenceStart(QString phrase)
{
    if (!phrase.isEmpty())
        phrase[0] = phrase[0].toUpper();
    return phrase;
}

} // namespace

UnitOfWork::UnitOfWork(DbConnection& connection, Dataset& programs, Dataset& kitLines, Dataset& library,
                       UserPrompt& prompt)
    : m_connection(connection), m_programs(programs), m_kitLines(kitLines), m_library(library), m_prompt(prompt)
{
}

QString UnitOfWork::kitSubject(Dataset& programs)
{
    const QString name = KitCommandSummary::kitName(programs);
    return name.isEmpty() ? u"the kit"_s : u"the kit "_s + name;
}

QString UnitOfWork::gageLabel(Dataset& library)
{
    if (!library.isActive() || library.isEmpty())
        return u"gage"_s;
    const QString serial = library.asString(u"GageSN"_s).trimmed();
    const QString suffix = library.asString(u"Suffix"_s).trimmed();
    return suffix.isEmpty() ? u"gage %1"_s.arg(serial) : u"gage %1 %2"_s.arg(serial, suffix);
}

QString UnitOfWork::gageSubject(Dataset& library)
{
    return u"the "_s + gageLabel(library);
}

void UnitOfWork::settle()
{
    m_programs.settle();
    m_kitLines.settle();
    m_library.settle();
}

UnitOfWork::Place UnitOfWork::placeOf(Dataset& dataset)
{
    return {dataset.isActive(), dataset.filter(), dataset.filtered(), dataset.currentKey()};
}

void UnitOfWork::restore(Dataset& dataset, const Place& place)
{
    const bool sameView =
        dataset.isActive() == place.active && dataset.filter() == place.filter && dataset.filtered() == place.filtered;
    if (sameView && place.active && !place.filtered && dataset.locateKey(place.key)) {
        // An unfiltered view that the command never re-read: only its current row can have been posted.
        dataset.refreshRow();
        return;
    }
    dataset.close();
    dataset.setFilter(place.filter);
    dataset.setFiltered(place.filtered);
    if (!place.active)
        return;
    dataset.open();
    dataset.locateKey(place.key);
}

void UnitOfWork::readAgain()
{
    if (m_programs.isActive() && !m_programs.isEmpty() && !m_programs.refreshRow())
        throw DataError(u"The part program is no longer in the database"_s, DataError::Reason::Conflict,
                        m_programs.tableName());
    if (m_kitLines.isActive())
        m_kitLines.refresh();
    else if (m_programs.isActive() && !m_programs.isEmpty())
        m_kitLines.open(); // left closed by a unit of work that lost the database; it follows the program
    if (m_library.isActive() && !m_library.isEmpty()) {
        // A filtered library holds a few rows; the whole library is read again only when its current row
        // went away.
        if (m_library.filtered() || !m_library.refreshRow())
            m_library.refresh();
    }
}

void UnitOfWork::restoreAll(const Place& programs, const Place& kitLines, const Place& library) noexcept
{
    // Each dataset is put back on its own: one that cannot be read now (a lost server) stays closed
    // until the next Refresh (the kit lines: or the next command), and the others still show what the
    // databases hold.
    const auto attempt = [](const std::function<void()>& step) {
        try {
            step();
        } catch (...) {
        }
    };
    attempt([&] {
        if (m_programs.isActive() && m_programs.locateKey(programs.key))
            m_programs.refreshRow();
    });
    attempt([&] {
        if (m_kitLines.isActive() || kitLines.active) {
            m_kitLines.close();
            m_kitLines.open();
            m_kitLines.locateKey(kitLines.key);
        }
    });
    attempt([&] { restore(m_library, library); });
}

CommandResult UnitOfWork::run(const QString& command, const QString& subject,
                              const std::function<CommandResult()>& body)
{
    if (m_connection.inTransaction())
        return body();
    settle();

    // Where the datasets stand is asked of the database when its session was replaced since the last read
    // (a lost server): a failure here has written nothing either, and is told the same way.
    Place programs;
    Place kitLines;
    Place library;
    try {
        programs = placeOf(m_programs);
        kitLines = placeOf(m_kitLines);
        library = placeOf(m_library);
    } catch (const DataError& error) {
        throw DataError(failureText(command, subject, error, false), error.reason(), error.table());
    }
    for (int attempt = 1;; ++attempt) {
        bool committing = false;
        m_prompt.hold();
        try {
            m_connection.beginTransaction();
            try {
                readAgain();
                const CommandResult result = body();
                committing = true;
                m_connection.commitTransaction();
                m_prompt.release(true);
                return result;
            } catch (...) {
                m_connection.rollbackTransaction();
                throw;
            }
        } catch (const DataError& error) {
            m_prompt.release(false);
            restoreAll(programs, kitLines, library);
            if (error.reason() == DataError::Reason::Deadlock && attempt < kAttemptsAfterDeadlock)
                continue;
            throw DataError(failureText(command, subject, error, committing), error.reason(), error.table());
        } catch (...) {
            m_prompt.release(false);
            restoreAll(programs, kitLines, library);
            throw;
        }
    }
}

QString UnitOfWork::failureText(const QString& command, const QString& subject, const DataError& error,
                                bool whileCommitting) const
{
    switch (error.reason()) {
    case DataError::Reason::Conflict: {
        const bool gageOfKit = subject.startsWith(u"the kit"_s) && !error.table().isEmpty() &&
                               error.table().compare(m_library.tableName(), Qt::CaseInsensitive) == 0;
        return u"%1 was changed at another workstation; nothing was changed. Refresh and try again."_s.arg(
            gageOfKit ? u"A gage of "_s + subject : sentenceStart(subject));
    }
    case DataError::Reason::Busy:
    case DataError::Reason::Deadlock:
        return u"Another workstation is changing the same data and the database stayed busy, so %1 of %2 was "
               "not done; nothing was changed. Try again in a moment."_s.arg(command, subject);
    case DataError::Reason::ConnectionLost:
        if (whileCommitting)
            return u"The connection to the database was lost while %1 of %2 was being saved, so it is not known "
                   "whether the database kept it. Refresh to see what the database holds."_s.arg(command, subject);
        return u"The database cannot be reached, so %1 of %2 was not done; nothing was changed. Try again when "
               "the database can be reached. (%3)"_s.arg(command, subject, withFullStop(error.message()));
    case DataError::Reason::Other:
        break;
    }
    return u"%1 of %2 could not be done, so nothing was changed: %3"_s.arg(command, subject,
                                                                           withFullStop(error.message()));
}

} // namespace morvale
