#include "mainwindow/ClientPanel.h"

#include "mainwindow/SplitterBar.h"

#include <QResizeEvent>

#include <algorithm>

namespace morvale {

ClientPanel::ClientPanel(QWidget* masterGrid, QWidget* kitGrid, QWidget* parent)
    : QWidget(parent), m_master(masterGrid), m_kit(kitGrid), m_splitter(new SplitterBar(this))
{
    m_master->setParent(this);
    m_kit->setParent(this);
    m_splitter->setObjectName(QStringLiteral("AdvSplitter1"));
    connect(m_splitter, &SplitterBar::dragStarted, this, [this] {
        m_dragStartHeight = std::min(m_masterHeight, m_master->height());
    });
    connect(m_splitter, &SplitterBar::dragged, this, &ClientPanel::dragSplitter);
    layoutChildren();
}

void ClientPanel::setMasterHeight(int height)
{
    // Kept as given, also below the grid's minimum (a stored height goes back to the file unchanged); only
    // the height shown is kept inside the panel.
    if (height == m_masterHeight)
        return;
    m_masterHeight = height;
    layoutChildren();
    emit masterHeightChanged(height);
}

QSize ClientPanel::sizeHint() const
{
    return {594, m_masterHeight + SplitterBar::kThickness + kMinimumGridHeight * 3};
}

QSize ClientPanel::minimumSizeHint() const
{
    // The window's own minimum size governs; the panel may be squeezed below its grids' heights.
    return {0, 0};
}

void ClientPanel::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    layoutChildren();
}

void ClientPanel::layoutChildren()
{
    const int w = width();
    const int h = height();
    const int shownMaster = std::clamp(m_masterHeight, 0, std::max(0, h - SplitterBar::kThickness));
    m_master->setGeometry(0, 0, w, shownMaster);
    m_splitter->setGeometry(0, shownMaster, w, SplitterBar::kThickness);
    const int kitTop = shownMaster + SplitterBar::kThickness;
    m_kit->setGeometry(0, kitTop, w, std::max(0, h - kitTop));
}

void ClientPanel::dragSplitter(int deltaY)
{
    // Both grids keep their minimum height while the bar is dragged.
    const int upper = std::max(kMinimumGridHeight, height() - SplitterBar::kThickness - kMinimumGridHeight);
    setMasterHeight(std::clamp(m_dragStartHeight + deltaY, kMinimumGridHeight, upper));
}

} // namespace morvale
