/*
 * Sends notices straight to the target, or queues them while hold is in effect.
 */
#include "workflow/DeferredPrompt.h"

namespace morvale {

void DeferredPrompt::message(const QString& text)
{
    if (m_holding)
        m_held.append({false, text});
    else
        m_target.message(text);
}

void DeferredPrompt::warning(const QString& text)
{
    if (m_holding)
        m_held.append({true, text});
    else
        m_target.warning(text);
}

void DeferredPrompt::release(bool show)
{
    m_holding = false;
    // Holding ends before any held notice is shown, so a notice raised during the replay goes
    // straight to the target.
    const auto held = std::exchange(m_held, {});
    if (!show)
        return;
    for (const auto& [isWarning, text] : held) {
        if (isWarning)
            m_target.warning(text);
        else
            m_target.message(text);
    }
}

} // namespace morvale
