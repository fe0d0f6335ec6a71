/*
 * Stands in for the designer's prompt. Each call records what it was shown in a public list and
 * takes the next scripted reply from the front of another list. A test fills answers, fileNames,
 * texts and colors beforehand, then checks messages, questions, openedIn, saveSuggestions and
 * colorsShown afterwards.
 */
#pragma once

#include "reports/DesignerPrompt.h"

#include <QList>
#include <QStringList>

namespace morvale::test {

// Answers the report designer's questions from lists, in order, and records what it was asked: questions,
// file and colour boxes without an answer left are cancelled.
class ScriptedDesignerPrompt final : public DesignerPrompt
{
public:
    void message(const QString& text) override { messages << text; }
    Answer ask(const QString& question) override
    {
        questions << question;
        // Once the scripted answers run out, every further question is answered Cancel.
        return answers.isEmpty() ? Answer::Cancel : answers.takeFirst();
    }
    QString openFileName(const QString& folder) override
    {
        openedIn << folder;
        // openFileName and saveFileName draw from the one fileNames queue, so a test scripting
        // both lists names in the order the designer asks for them.
        return fileNames.isEmpty() ? QString() : fileNames.takeFirst();
    }
    QString saveFileName(const QString& suggested) override
    {
        saveSuggestions << suggested;
        return fileNames.isEmpty() ? QString() : fileNames.takeFirst();
    }
    std::optional<QString> text(const QString&, const QString& label) override
    {
        // text and item share the texts queue and log only the label; an empty queue gives
        // nullopt.
        questions << label;
        return texts.isEmpty() ? std::nullopt : std::optional<QString>(texts.takeFirst());
    }
    std::optional<QString> item(const QString&, const QString& label, const QStringList&) override
    {
        questions << label;
        return texts.isEmpty() ? std::nullopt : std::optional<QString>(texts.takeFirst());
    }

    QColor color(const QColor& current) override
    {
        colorsShown << current;
        // With no colour left, an invalid QColor is returned.
        return colors.isEmpty() ? QColor() : colors.takeFirst();
    }

    QStringList messages;
    QStringList questions;
    QStringList openedIn;
    QStringList saveSuggestions;
    QList<Answer> answers;
    QStringList fileNames;
    QStringList texts;
    QList<QColor> colors;
    QList<QColor> colorsShown;
};

} // namespace morvale::test
