/*
 * Shows the current grouping levels as a row of chips inside a sunken bar. Each chip's arrow
 * button emits orderToggleRequested and its × button emits ungroupRequested, both carrying the
 * chip's component name. setItems replaces all chips between the hint label and the trailing
 * stretch, and the hint is visible only when there are no items. levelAt turns a global position
 * into the level a drop there would take. paintEvent draws lines joining the chips and, when
 * setDropHighlight is on, a highlight frame.
 */
#include "grid/GroupByBox.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QToolButton>

namespace morvale {

GroupByBox::GroupByBox(QWidget* parent)
    : QFrame(parent)
{
    setFrameShape(QFrame::StyledPanel);
    setFrameShadow(QFrame::Sunken);
    setBackgroundRole(QPalette::Mid);
    setAutoFillBackground(true);
    setMinimumHeight(34);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    m_layout = new QHBoxLayout(this);
    m_layout->setContentsMargins(6, 4, 6, 4);
    m_layout->setSpacing(8);
    // The hint sits at layout position 0, and the stretch added after it keeps chips packed to the
    // left.
    m_hint = new QLabel(tr("Drag a column header here to group by that column"), this);
    m_hint->setObjectName(QStringLiteral("GroupByBoxHint"));
    m_hint->setForegroundRole(QPalette::Light);
    m_layout->addWidget(m_hint);
    m_layout->addStretch(1);
}

GroupByBox::~GroupByBox() = default;

void GroupByBox::setItems(const QVector<Item>& items)
{
    // The old buttons may be inside their own click handler (the ungroup button triggers this very call):
    // take them out of the box now and delete them once that handler has returned.
    for (QWidget* chip : std::as_const(m_chips)) {
        chip->hide();
        chip->setParent(nullptr);
        chip->deleteLater();
    }
    m_chips.clear();
    m_items = items;
    m_hint->setVisible(m_items.isEmpty());
    // Chips are inserted from position 1, after the hint and before the stretch, in item order.
    int position = 1;
    for (const Item& item : m_items) {
        auto* chip = new QFrame(this);
        chip->setFrameShape(QFrame::StyledPanel);
        chip->setFrameShadow(QFrame::Raised);
        chip->setBackgroundRole(QPalette::Button);
        chip->setAutoFillBackground(true);
        auto* chipLayout = new QHBoxLayout(chip);
        chipLayout->setContentsMargins(2, 0, 2, 0);
        chipLayout->setSpacing(0);

        auto* button = new QToolButton(chip);
        button->setObjectName(item.componentName + QStringLiteral("GroupButton"));
        button->setAutoRaise(true);
        button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        // The arrow shows the level's current order: down for descending, up otherwise.
        button->setArrowType(item.order == SortOrder::Descending ? Qt::DownArrow : Qt::UpArrow);
        // An empty caption falls back to the component name.
        button->setText(item.caption.isEmpty() ? item.componentName : item.caption);
        button->setToolTip(tr("Reverse the group order"));
        // The name is copied into the handlers so they do not depend on m_items, which the next
        // setItems replaces.
        const QString component = item.componentName;
        connect(button, &QToolButton::clicked, this, [this, component] { emit orderToggleRequested(component); });

        auto* remove = new QToolButton(chip);
        remove->setObjectName(item.componentName + QStringLiteral("UngroupButton"));
        remove->setAutoRaise(true);
        remove->setText(QStringLiteral("\u00d7"));
        remove->setToolTip(tr("Ungroup"));
        connect(remove, &QToolButton::clicked, this, [this, component] { emit ungroupRequested(component); });

        chipLayout->addWidget(button);
        chipLayout->addWidget(remove);
        m_layout->insertWidget(position++, chip);
        m_chips.append(chip);
    }
    update();
}

int GroupByBox::levelAt(const QPoint& globalPos) const
{
    const QPoint pos = mapFromGlobal(globalPos);
    int level = 0;
    // The level is the number of chips whose centre lies left of the point. For example, with
    // chips centred at x = 60 and x = 160, a point at x = 100 gives level 1, between the two.
    for (const QWidget* chip : m_chips) {
        if (pos.x() > chip->geometry().center().x())
            ++level;
    }
    return level;
}

void GroupByBox::setDropHighlight(bool on)
{
    // An unchanged state returns early and skips the repaint.
    if (m_highlight == on)
        return;
    m_highlight = on;
    update();
}

void GroupByBox::paintEvent(QPaintEvent* event)
{
    QFrame::paintEvent(event);
    QPainter painter(this);
    // Lines joining the buttons show the nesting of the levels.
    painter.setPen(palette().color(QPalette::Dark));
    for (int i = 1; i < m_chips.size(); ++i) {
        const QRect a = m_chips.at(i - 1)->geometry();
        const QRect b = m_chips.at(i)->geometry();
        // Each line runs from the right edge of one chip to the left edge of the next, at their
        // vertical centres.
        painter.drawLine(a.right(), a.center().y(), b.left(), b.center().y());
    }
    if (m_highlight) {
        painter.setPen(QPen(palette().color(QPalette::Highlight), 2));
        // The rectangle is pulled in so the 2 px pen stays inside the widget.
        painter.drawRect(rect().adjusted(1, 1, -2, -2));
    }
}

} // namespace morvale
