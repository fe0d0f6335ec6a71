/*
 * Sets the prompt busy on construction and clears it on destruction.
 */
#include "workflow/ShowBusy.h"

#include "data/UserPrompt.h"

namespace morvale {

ShowBusy::ShowBusy(UserPrompt& prompt) : m_prompt(prompt)
{
    m_prompt.setBusy(true);
}

ShowBusy::~ShowBusy()
{
    m_prompt.setBusy(false);
}

} // namespace morvale
