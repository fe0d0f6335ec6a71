#pragma once

#include <QtGlobal>

namespace morvale {

class UserPrompt;

// Shows the database-wait cursor for the length of a scope. The cursor is restored however the scope
// ends, also when a database error leaves the command early, so a failed command never leaves the
// wait cursor behind.
class ShowBusy final
{
public:
    explicit ShowBusy(UserPrompt& prompt);
    ~ShowBusy();
    Q_DISABLE_COPY_MOVE(ShowBusy)

private:
    UserPrompt& m_prompt;
};

} // namespace morvale
