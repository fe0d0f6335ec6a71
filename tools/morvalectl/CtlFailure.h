#pragma once

#include <QString>

namespace morvale {

// How morvalectl ends; the numbers are its exit status.
enum class CtlExit : int {
    Success = 0,
    Refused = 1,  // the command was refused with a message
    Usage = 2,    // the command line was wrong
    Database = 3, // a database could not be reached or refused an operation
};

// Ends a command early with a message for standard error and an exit status.
class CtlFailure final
{
public:
    CtlFailure(CtlExit exit, QString message) : m_exit(exit), m_message(std::move(message)) {}
    CtlExit exit() const { return m_exit; }
    const QString& message() const { return m_message; }

private:
    CtlExit m_exit;
    QString m_message;
};

} // namespace morvale
