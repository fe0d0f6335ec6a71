#pragma once

#include <QObject>

class QWidget;

namespace morvale {

// Keeps a top-level widget centred on its screen while it is being shown: the widget may still change its
// size while it is shown (a message box fixes its size then), so the position is set again on each resize
// until the showing is done.
class ScreenCentering final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ScreenCentering)

public:
    // Installs itself on window and is owned by it.
    explicit ScreenCentering(QWidget* window);

    // Moves window so that its frame is centred on the available area of its screen.
    static void centre(QWidget* window);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* m_window;
};

} // namespace morvale
