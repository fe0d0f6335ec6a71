#include "mainwindow/KitLineCommands.h"

#include "data/Dataset.h"
#include "library/TGageChoice.h"
#include "library/TSingleImage.h"
#include "workflow/GageAlternates.h"
#include "workflow/PictureField.h"

#include <QFileInfo>

namespace morvale {

KitLineCommands::KitLineCommands(Dataset& kitLines, GageAlternates& alternates, const AppConfig& config)
    : m_kitLines(kitLines), m_alternates(alternates), m_config(config)
{
}

QString KitLineCommands::chooseAlternate(TGageChoice& window)
{
    if (m_alternates.chooseAlternate())
        window.showAlternates();
    return m_alternates.lastSummary();
}

QString KitLineCommands::showPicture(TSingleImage* window)
{
    const QString path = PictureField::filePathOfCurrentRow(m_kitLines, m_config);
    if (path.isEmpty())
        return QStringLiteral("No picture for this gage");
    if (window)
        window->ShowImageFile(path);
    else
        ShowImageFile(path);
    return QStringLiteral("Picture of %1: %2")
        .arg(m_kitLines.asString(QStringLiteral("GageSN")), QFileInfo(path).fileName());
}

} // namespace morvale
