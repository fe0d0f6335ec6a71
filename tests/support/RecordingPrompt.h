#pragma once

#include "data/UserPrompt.h"

#include <QList>
#include <QStringList>

namespace morvale::test {

// A UserPrompt that records what it was asked: every notice in messages (warnings also in warnings), every
// question in questions (answered from answers in order, then No), and the busy cursor switches in busy.
class RecordingPrompt final : public UserPrompt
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
        return answers.isEmpty() ? false : answers.takeFirst();
    }
    void setBusy(bool on) override { busy << on; }

    QStringList messages; // warnings among them
    QStringList warnings;
    QStringList questions;
    QList<bool> answers;
    QList<bool> busy;
};

} // namespace morvale::test
