#pragma once

#include "data/UserPrompt.h"

#include <QString>
#include <QVector>

#include <utility>

namespace morvale {

// The prompt a command talks through while its unit of work is open. Notices are held back while the
// command holds its locks (a message box waiting for the user would keep other workstations waiting too)
// and shown when the command has ended, or dropped when it changed nothing after all. Questions are asked
// at once: commands ask them before their unit of work begins.
class DeferredPrompt final : public UserPrompt
{
public:
    explicit DeferredPrompt(UserPrompt& target) : m_target(target) {}
    Q_DISABLE_COPY_MOVE(DeferredPrompt)

    void message(const QString& text) override;
    void warning(const QString& text) override;
    bool confirm(const QString& question) override { return m_target.confirm(question); }
    void setBusy(bool on) override { m_target.setBusy(on); }

    void hold() { m_holding = true; }
    // Ends the holding: the held notices are shown (show) or forgotten.
    void release(bool show);

private:
    UserPrompt& m_target;
    QVector<std::pair<bool, QString>> m_held; // (a warning, the text), in the order given
    bool m_holding = false;
};

} // namespace morvale
