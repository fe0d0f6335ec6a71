#pragma once

#include "data/UserPrompt.h"

#include <QMessageBox>
#include <QObject>

class QWidget;

namespace morvale {

// The main window's message box `TeMessage1`: the program's own notices (a plain box with OK) and questions
// (Yes and No, only Yes proceeds), both centred on the screen, and the database-wait cursor.
class TeMessageBox final : public QObject, public UserPrompt
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TeMessageBox)

public:
    // Object name of this component and of every box it shows.
    static constexpr auto ObjectName = "TeMessage1";

    // The boxes are modal over window (the main window); the component is owned by it.
    explicit TeMessageBox(QWidget* window = nullptr);
    ~TeMessageBox() override;

    void message(const QString& text) override;
    // The same box with the warning icon.
    void warning(const QString& text) override;
    bool confirm(const QString& question) override;
    // Calls nest: the cursor is restored when every "on" has had its "off" (an extra "off" does nothing),
    // so a busy scope inside another keeps the cursor until the outer one ends. A component destroyed
    // while busy restores the cursor.
    void setBusy(bool on) override;
    bool isBusy() const { return m_busyDepth > 0; }

private:
    void notice(const QString& text, QMessageBox::Icon icon);

    QWidget* m_window;
    int m_busyDepth = 0;
};

} // namespace morvale
