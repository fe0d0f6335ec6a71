#pragma once

#include <QLabel>
#include <QTimer>

namespace morvale {

// A label that appears by sliding in: hidden at the start; after a short delay it comes into view at the
// right edge of its box (its parent) with no width, then every step moves left, its width growing back to
// its full width as far as the box allows, until it is less than one step from its resting place, where it
// takes its resting place and full size and the animation ends.
class AppearingLabel final : public QLabel
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(AppearingLabel)

public:
    static constexpr int Delay = 100;       // milliseconds before the label comes into view
    static constexpr int StepInterval = 20; // milliseconds between steps
    static constexpr int Step = 3;          // pixels per step

    enum class Phase { Idle, Waiting, Moving, Done };

    explicit AppearingLabel(QWidget* box);

    // The place the label rests at, inside its box.
    void setRestingPlace(const QPoint& place) { m_rest = place; }
    QPoint restingPlace() const { return m_rest; }
    // The label's size for its text.
    QSize fullSize() const;

    // Hides the label and plays the animation from the beginning.
    void startAppearing();
    // Stops the animation wherever it is; the label stays as it is.
    void stopAppearing();
    // The next event of the animation: coming into view, or one step.
    void advance();

    Phase phase() const { return m_phase; }

signals:
    void appeared();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QTimer* m_timer;
    QPoint m_rest;
    Phase m_phase = Phase::Idle;
};

} // namespace morvale
