#include "workflow/DeferredPrompt.h"

namespace morvale {

void DeferredPrompt::message(const QString& text)
{
    if (m_holding)
        m_held << text;
    else
        m_target.message(text);
}

void DeferredPrompt::release(bool show)
{
    m_holding = false;
    const QStringList held = std::exchange(m_held, {});
    if (show) {
        for (const QString& text : held)
            m_target.message(text);
    }
}

} // namespace morvale
