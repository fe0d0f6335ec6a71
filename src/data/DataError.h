#pragma once

#include "config/AppError.h"

namespace morvale {

// An error raised by the data layer (connection, query, post).
class DataError : public AppError
{
public:
    // What kind of failure it was, so that a command can tell the user what happened and what to do.
    enum class Reason {
        Other,          // the database refused the statement (its own text says why)
        Conflict,       // a post found its row changed or deleted by someone else
        Busy,           // another connection held a lock for longer than the lock timeout
        Deadlock,       // the server broke a lock cycle by ending this transaction; trying again may work
        ConnectionLost, // the server cannot be reached or the session was lost
    };

    explicit DataError(QString message, Reason reason = Reason::Other, QString table = {})
        : AppError(std::move(message)), m_reason(reason), m_table(std::move(table))
    {
    }
    Reason reason() const noexcept { return m_reason; }
    // The table of the row a failed post was meant for; empty when the error is not about one row.
    const QString& table() const noexcept { return m_table; }

private:
    Reason m_reason;
    QString m_table;
};

} // namespace morvale
