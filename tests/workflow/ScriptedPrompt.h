#pragma once

#include "data/UserPrompt.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace morvale::test {

// Answers the workflow's notices and questions the way a test scripts them, and records them.
class ScriptedPrompt final : public UserPrompt
{
public:
    void message(const QString& text) override { messages << text; }
    void warning(const QString& text) override
    {
        messages << text;
        warnings << text;
    }
    bool confirm(const QString& question) override
    {
        questions << question;
        return !answers.isEmpty() && answers.takeFirst();
    }
    void setBusy(bool on) override { busyCalls << on; }

    QStringList messages; // warnings among them
    QStringList warnings;
    QStringList questions;
    QList<bool> answers; // given in order to the questions; No once used up
    QList<bool> busyCalls;
};

} // namespace morvale::test
