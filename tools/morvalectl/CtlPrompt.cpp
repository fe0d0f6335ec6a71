/*
 * Writes each notice to the error stream and counts it; every confirmation is echoed and answered
 * Yes.
 */
#include "CtlPrompt.h"

namespace morvale {

void CtlPrompt::message(const QString& text)
{
    ++m_messages;
    m_err << text << Qt::endl;
}

bool CtlPrompt::confirm(const QString& question)
{
    m_err << question << QLatin1String(" Yes") << Qt::endl;
    return true;
}

} // namespace morvale
