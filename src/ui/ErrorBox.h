#pragma once

#include <QString>

#include <exception>
#include <functional>

class QWidget;

namespace morvale {

// The one place that shows errors: the standard error box (critical icon, caption = the application's name,
// one OK button) with the error's own text and a full stop added when the text does not end with one.
class ErrorBox final
{
public:
    // Object name of the box, for tests and style sheets.
    static constexpr auto ObjectName = "ErrorBox";

    // The text as the box shows it: trailing blanks removed and "." appended unless it already ends with one.
    // An empty text stays empty.
    static QString withFullStop(const QString& text);

    // Shows the box modally over parent (or over the active window when parent is null) and returns when
    // the user has closed it.
    static void show(QWidget* parent, const QString& text);
    static void show(QWidget* parent, const std::exception& error);

    // Runs a command handler; an AppError or other exception it throws ends the handler and is shown here,
    // and the program carries on. Returns true when the action ran to its end.
    static bool runGuarded(QWidget* parent, const std::function<void()>& action);
};

} // namespace morvale
