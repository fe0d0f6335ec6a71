#pragma once

#include <QRandomGenerator>
#include <QTimer>
#include <QVector>
#include <QWidget>

namespace morvale {

// A field of one-pixel stars drifting from right to left over black. Started, every star sits at a random
// height and a random distance of up to half the width beyond the right edge, so the stars stream in; a star
// that passes the left edge comes back at the right edge with a new height, speed and grey level.
class StarField final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(StarField)

public:
    struct Star
    {
        int x = 0;
        int y = 0;
        int speed = 1; // pixels per frame
        int grey = 120;
    };

    static constexpr int StarCount = 100;
    static constexpr int FrameInterval = 50; // milliseconds between frames
    static constexpr int MinSpeed = 1;
    static constexpr int MaxSpeed = 10;
    static constexpr int MinGrey = 120;
    static constexpr int MaxGrey = 239;

    explicit StarField(QWidget* parent = nullptr);

    // Places the stars anew and runs the frames; start on a running field starts it over.
    void start();
    // Stops the frames where they are.
    void stop();
    bool isRunning() const { return m_timer->isActive(); }

    // Computes and draws one frame.
    void advance();

    const QVector<Star>& stars() const { return m_stars; }
    // For repeatable runs.
    void setSeed(quint32 seed) { m_random.seed(seed); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void renew(Star& star, int x);

    QTimer* m_timer;
    QVector<Star> m_stars;
    QRandomGenerator m_random;
};

} // namespace morvale
