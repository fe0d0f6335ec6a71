#pragma once

#include <QWidget>

namespace morvale {

class SplitterBar;

// The main window's client area below the toolbars: the master grid aligned to the top with a height of
// its own, the splitter bar under it, and the kit grid filling the rest.
//
// The master grid keeps the height it was given (by the configuration, the splitter or the resize rule)
// even while the window is too small to show all of it; it is then shown shorter, so the splitter bar
// never leaves the window and can always be reached.
class ClientPanel final : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kMinimumGridHeight = 100;

    ClientPanel(QWidget* masterGrid, QWidget* kitGrid, QWidget* parent = nullptr);

    // The master grid's height as the window's geometry keeps it, as it was given: the configuration's
    // value may be below kMinimumGridHeight (or even below 0, shown as 0); the splitter keeps both grids at
    // least kMinimumGridHeight high while it is dragged.
    int masterHeight() const { return m_masterHeight; }
    void setMasterHeight(int height);

    SplitterBar* splitter() const { return m_splitter; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

signals:
    void masterHeightChanged(int height);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void layoutChildren();
    void dragSplitter(int deltaY);

    QWidget* m_master;
    QWidget* m_kit;
    SplitterBar* m_splitter;
    int m_masterHeight = 216;
    int m_dragStartHeight = 0;
};

} // namespace morvale
