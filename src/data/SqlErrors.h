#pragma once

#include "data/DataError.h"
#include "data/DbConnection.h"

#include <QSqlError>
#include <QString>

namespace morvale {

// Reading the errors the two database drivers report.
namespace SqlErrors {
// The database's own text of the error, else the driver's.
QString text(const QSqlError& error);
// What kind of failure the error is on that back end (busy and locked files, lock timeouts, deadlocks,
// lost server sessions).
DataError::Reason reason(const QSqlError& error, Backend backend);
// The error as a DataError with its text and reason.
DataError toDataError(const QSqlError& error, Backend backend);
} // namespace SqlErrors

} // namespace morvale
