#pragma once

#include <QString>

namespace morvale {

// How data and workflow code talk to the user without knowing about windows: the windows implement it
// with the program's message box and wait cursor, tests and morvalectl answer it themselves.
class UserPrompt
{
public:
    virtual ~UserPrompt() = default;
    // A plain notice with an OK button.
    virtual void message(const QString& text) = 0;
    // A notice that refuses what the user asked for; shown like message(), with a warning sign where the
    // prompt has one.
    virtual void warning(const QString& text) { message(text); }
    // A question with Yes and No; only Yes proceeds.
    virtual bool confirm(const QString& question) = 0;
    // Shows (true) or restores (false) the database-wait cursor.
    virtual void setBusy(bool on) = 0;
};

} // namespace morvale
