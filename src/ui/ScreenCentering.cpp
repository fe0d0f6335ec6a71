#include "ui/ScreenCentering.h"

#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

namespace morvale {

ScreenCentering::ScreenCentering(QWidget* window) : QObject(window), m_window(window)
{
    window->installEventFilter(this);
}

void ScreenCentering::centre(QWidget* window)
{
    QScreen* screen = window->screen();
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect area = screen->availableGeometry();
    // A window's position is that of its frame; before the window manager adds a frame, the frame is the
    // widget itself.
    const QSize frame = window->frameGeometry().size().expandedTo(window->size());
    window->move(area.x() + (area.width() - frame.width()) / 2, area.y() + (area.height() - frame.height()) / 2);
}

bool ScreenCentering::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_window && (event->type() == QEvent::Show || event->type() == QEvent::Resize)) {
        if (event->type() == QEvent::Show || m_window->isVisible())
            centre(m_window);
    }
    return QObject::eventFilter(watched, event);
}

} // namespace morvale
