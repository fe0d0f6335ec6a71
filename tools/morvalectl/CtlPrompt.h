#pragma once

#include "data/UserPrompt.h"

#include <QTextStream>

namespace morvale {

// The user of morvalectl is a script or a person at a terminal: notices go to standard error, and every
// confirmation is answered Yes (the command line is the user's decision). Counts the notices, so a
// command can tell whether it was refused with a message.
class CtlPrompt final : public UserPrompt
{
public:
    explicit CtlPrompt(QTextStream& err) : m_err(err) {}

    void message(const QString& text) override;
    bool confirm(const QString& question) override;
    void setBusy(bool) override {}

    int messageCount() const { return m_messages; }

private:
    QTextStream& m_err;
    int m_messages = 0;
};

} // namespace morvale
