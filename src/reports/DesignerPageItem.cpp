/*
 * Draws the white sheet of paper under the designer's bands, with a grey shadow and dotted lines
 * at the edges of the content rectangle, which is kept apart from the paper rectangle.
 */
#include "reports/DesignerPageItem.h"

#include <QPainter>

namespace morvale {

DesignerPageItem::DesignerPageItem(const QRectF& paper, const QRectF& content)
    : QGraphicsRectItem(paper), m_content(content)
{
    setZValue(-1);
    // The page takes no mouse presses, so they pass on to the scene.
    setAcceptedMouseButtons(Qt::NoButton);
}

void DesignerPageItem::paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*)
{
    const QRectF paper = rect();
    // Drawn first and offset 6 units down and right, so the paper drawn over it leaves only a
    // strip showing.
    painter->fillRect(paper.translated(6, 6), QColor(0x90, 0x90, 0x90)); // its shadow
    painter->fillRect(paper, Qt::white);
    // Pen width 0 is cosmetic: one pixel wide at any zoom.
    painter->setPen(QPen(QColor(0x80, 0x80, 0x80), 0));
    painter->drawRect(paper);
    painter->setPen(QPen(QColor(0xb0, 0xb0, 0xd0), 0, Qt::DotLine));
    // Each dotted line spans the whole paper at one content edge, so the margins show as four
    // crossing lines.
    painter->drawLine(QPointF(m_content.left(), paper.top()), QPointF(m_content.left(), paper.bottom()));
    painter->drawLine(QPointF(m_content.right(), paper.top()), QPointF(m_content.right(), paper.bottom()));
    painter->drawLine(QPointF(paper.left(), m_content.top()), QPointF(paper.right(), m_content.top()));
    painter->drawLine(QPointF(paper.left(), m_content.bottom()), QPointF(paper.right(), m_content.bottom()));
}

} // namespace morvale
