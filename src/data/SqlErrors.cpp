/*
 * Turns a QSqlError from either driver into a DataError. text() prefers the database's own
 * message, and reason() sorts the native error code by back end: SQLite codes are cut to their
 * primary byte, while server error numbers are matched one by one.
 */
#include "data/SqlErrors.h"

namespace morvale::SqlErrors {

namespace {

// SQLite result codes; the low byte of an extended code is its primary code.
constexpr int kSqliteBusy = 5;
constexpr int kSqliteLocked = 6;

// MySQL/MariaDB error numbers.
constexpr int kLockWaitTimeout = 1205;
constexpr int kDeadlock = 1213;
constexpr int kServerShutdown = 1053;
constexpr int kConnectionKilled = 1927;
constexpr int kCannotConnectLocal = 2002;
constexpr int kCannotConnect = 2003;
constexpr int kServerGone = 2006;
constexpr int kLostConnection = 2013;
constexpr int kLostDuringQuery = 2055;

} // namespace

QString text(const QSqlError& error)
{
    QString result = error.databaseText().trimmed();
    if (result.isEmpty())
        result = error.text().trimmed();
    return result;
}

DataError::Reason reason(const QSqlError& error, Backend backend)
{
    bool ok = false;
    const int code = error.nativeErrorCode().toInt(&ok);
    // A native code that is not a number, an empty one included, gives Other on both back ends.
    if (!ok)
        return DataError::Reason::Other;
    if (backend == Backend::File) {
        // An extended SQLite code keeps its primary code in the low byte, so a code of 261 gives
        // 261 & 0xff = 5 and counts as Busy.
        const int primary = code & 0xff;
        return primary == kSqliteBusy || primary == kSqliteLocked ? DataError::Reason::Busy : DataError::Reason::Other;
    }
    switch (code) {
    case kLockWaitTimeout:
        return DataError::Reason::Busy;
    case kDeadlock:
        return DataError::Reason::Deadlock;
    case kServerShutdown:
    case kConnectionKilled:
    case kCannotConnectLocal:
    case kCannotConnect:
    case kServerGone:
    case kLostConnection:
    case kLostDuringQuery:
        return DataError::Reason::ConnectionLost;
    default:
        return DataError::Reason::Other;
    }
}

DataError toDataError(const QSqlError& error, Backend backend)
{
    return DataError(text(error), reason(error, backend));
}

} // namespace morvale::SqlErrors
