/*
 * Builds one auto-raised toolbar button. It is named, captioned, shows a StatusImages picture at
 * the bar's own icon size, and is added to the bar, which is also its parent.
 */
#include "ui/ToolBarButton.h"

#include "ui/StatusImages.h"

#include <QToolBar>
#include <QToolButton>

namespace morvale {

QToolButton* addToolBarButton(QToolBar* bar, const char* name, const QString& caption, int picture,
                              Qt::ToolButtonStyle style)
{
    auto* button = new QToolButton(bar);
    button->setObjectName(QLatin1String(name));
    button->setText(caption);
    button->setIcon(StatusImages::icon(picture));
    button->setIconSize(bar->iconSize());
    button->setToolButtonStyle(style);
    button->setAutoRaise(true);
    bar->addWidget(button);
    return button;
}

} // namespace morvale
