/*
 * Runs the kit grid's two line commands through GageAlternates and showPictureOfCurrentRow,
 * holding references that must outlive the object.
 */
#include "mainwindow/KitLineCommands.h"

#include "data/Dataset.h"
#include "library/TGageChoice.h"
#include "library/TSingleImage.h"
#include "workflow/GageAlternates.h"


namespace morvale {

KitLineCommands::KitLineCommands(Dataset& kitLines, GageAlternates& alternates, const AppConfig& config)
    : m_kitLines(kitLines), m_alternates(alternates), m_config(config)
{
}

QString KitLineCommands::chooseAlternate(TGageChoice& window)
{
    // The window opens only when chooseAlternate reports true; the summary is returned in both
    // cases.
    if (m_alternates.chooseAlternate())
        window.showAlternates();
    return m_alternates.lastSummary();
}

QString KitLineCommands::showPicture(TSingleImage* window)
{
    return showPictureOfCurrentRow(m_kitLines, m_config, window);
}

} // namespace morvale
