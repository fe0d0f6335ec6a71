#pragma once

#include "data/UserPrompt.h"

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
    bool confirm(const QString& question) override;
    // Turning it on twice needs one turn off; a component destroyed while busy restores the cursor.
    void setBusy(bool on) override;
    bool isBusy() const { return m_busy; }

private:
    QWidget* m_window;
    bool m_busy = false;
};

} // namespace morvale
