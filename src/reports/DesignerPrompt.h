#pragma once

#include <QColor>
#include <QString>
#include <QStringList>

#include <optional>

namespace morvale {

// How the report designer asks the user for a file or an answer. The designer's own boxes (DesignerDialogs)
// unless a caller gives another, as tests do to answer without windows.
class DesignerPrompt
{
public:
    enum class Answer { Yes, No, Cancel };

    virtual ~DesignerPrompt() = default;

    // A notice: a file that cannot be read or written, a report that cannot run.
    virtual void message(const QString& text) = 0;
    // A question with Yes, No and Cancel ("Save the changes to the report?").
    virtual Answer ask(const QString& question) = 0;
    // The report file to open, starting in folder; empty when cancelled.
    virtual QString openFileName(const QString& folder) = 0;
    // The name to save a report under, suggested being the current one or a folder; empty when cancelled.
    virtual QString saveFileName(const QString& suggested) = 0;
    // A line of text (a group's expression); nothing when cancelled.
    virtual std::optional<QString> text(const QString& title, const QString& label) = 0;
    // One of items, or a name typed instead (a sub-detail's dataset); nothing when cancelled.
    virtual std::optional<QString> item(const QString& title, const QString& label, const QStringList& items) = 0;
    // A colour, starting from current; an invalid colour when cancelled.
    virtual QColor color(const QColor& current) = 0;
};

} // namespace morvale
