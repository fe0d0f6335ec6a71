#pragma once

#include <QWidget>

namespace morvale {

// The horizontal bar between the master grid and the kit grid: a fixed-height strip with a dotted grip.
// Dragging it reports the vertical distance moved since the press, on every mouse move, so the grids are
// laid out again while the bar is dragged rather than only when it is dropped.
class SplitterBar final : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kThickness = 12;

    explicit SplitterBar(QWidget* parent = nullptr);

signals:
    void dragStarted();
    void dragged(int deltaY);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    bool m_dragging = false;
    int m_pressY = 0;
};

} // namespace morvale
