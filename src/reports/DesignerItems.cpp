/*
 * Draws and edits the report's bands and elements on a graphics scene at kDesignerScale scene
 * units per millimetre. A band item is a white strip whose lower edge is dragged to change its
 * height. An element item is a child of its band, placed in band coordinates; it is moved by Qt's
 * movable flag, with itemChange clamping it across and snapping it to the grid of the band it is
 * over, and it is resized from its lower right corner. Both item types report a finished edit on
 * mouse release through their changed callback. The grid is shared by pointer and may be null.
 */
#include "reports/DesignerItems.h"

#include "reports/DesignerGrid.h"

#include <QCursor>
#include <QFontMetricsF>
#include <QGraphicsScene>
#include <QGraphicsSimpleTextItem>
#include <QGraphicsSceneHoverEvent>
#include <QGraphicsSceneMouseEvent>
#include <QPainter>
#include <QStyleOptionGraphicsItem>

#include <algorithm>
#include <cmath>

namespace morvale {

namespace {

constexpr double kGrip = 5.0; // scene units around an edge or corner that start a resize
// The smallest width and height, in millimetres, that a corner drag can leave an element with.
constexpr double kMinSize = 1.0; // millimetres

} // namespace

DesignerBandItem::DesignerBandItem(int index, ReportBand::Kind kind, const QString& caption, bool scriptMark,
                                   double widthMm, double heightMm, std::function<void()> changed, double labelX,
                                   const DesignerGrid* grid)
    : QGraphicsRectItem(0, 0, widthMm * kDesignerScale, heightMm * kDesignerScale),
      m_index(index),
      m_kind(kind),
      m_changed(std::move(changed)),
      m_grid(grid)
{
    setFlag(ItemIsSelectable);
    setAcceptHoverEvents(true);
    setZValue(0);
    // The band's name stands in the gutter left of the page, clear of its elements.
    auto* label = new QGraphicsSimpleTextItem(caption, this);
    QFont font = label->font();
    font.setPointSizeF(8);
    label->setFont(font);
    label->setBrush(QColor(0x50, 0x50, 0x60));
    label->setPos(labelX, 1);
    label->setAcceptedMouseButtons(Qt::NoButton);
    if (scriptMark) {
        auto* mark = new QGraphicsSimpleTextItem(QStringLiteral("{ } script"), this);
        QFont markFont = font;
        markFont.setBold(true);
        mark->setFont(markFont);
        mark->setBrush(QColor(0xc0, 0x60, 0x00));
        mark->setPos(labelX, label->boundingRect().bottom() + 2);
        mark->setAcceptedMouseButtons(Qt::NoButton);
    }
}

// The distance is zero inside a strip and otherwise runs to the nearer edge. Because of the strict
// comparison, on a tie the first band that scene.items() lists wins. Every item of the scene is
// visited, so the cost grows with the number of elements.
DesignerBandItem* DesignerBandItem::nearest(const QGraphicsScene& scene, double sceneY)
{
    DesignerBandItem* found = nullptr;
    double distance = 0;
    for (QGraphicsItem* item : scene.items()) {
        auto* strip = qgraphicsitem_cast<DesignerBandItem*>(item);
        if (strip == nullptr)
            continue;
        const QRectF r = strip->mapRectToScene(strip->rect());
        const double d = sceneY < r.top() ? r.top() - sceneY : sceneY > r.bottom() ? sceneY - r.bottom() : 0;
        if (found == nullptr || d < distance) {
            found = strip;
            distance = d;
        }
    }
    return found;
}

void DesignerBandItem::setHeightMm(double height)
{
    QRectF r = rect();
    // A negative height becomes zero.
    r.setHeight(std::max(height, 0.0) * kDesignerScale);
    prepareGeometryChange();
    setRect(r);
}

bool DesignerBandItem::onLowerEdge(const QPointF& pos) const
{
    return std::abs(pos.y() - rect().bottom()) <= kGrip;
}

void DesignerBandItem::paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget*)
{
    const QRectF r = rect();
    painter->fillRect(r, isSelected() ? QColor(0xe3, 0xee, 0xfb) : QColor(Qt::white));
    // The grid is drawn only over the exposed part, or over the whole strip when no exposed
    // rectangle is given.
    if (m_grid != nullptr && m_grid->on)
        paintGrid(painter, option->exposedRect.isEmpty() ? r : option->exposedRect.intersected(r));
    painter->setPen(QPen(QColor(0x60, 0x80, 0xb0), 1, Qt::DashLine));
    painter->drawLine(r.bottomLeft(), r.bottomRight());
}

void DesignerBandItem::paintGrid(QPainter* painter, const QRectF& exposed) const
{
    // A dot at every grid point; when they would crowd closer than five pixels, at every fifth.
    const double pixelsPerUnit = painter->worldTransform().m11();
    double step = m_grid->size * kDesignerScale;
    if (step <= 0 || pixelsPerUnit <= 0)
        return;
    while (step * pixelsPerUnit < 5)
        step *= 5;
    const QRectF r = rect();
    QList<QPointF> dots;
    // The first dots fall on grid multiples at or after the exposed edge, so they line up with the
    // rest of the band whatever part is repainted.
    const double firstX = std::ceil(exposed.left() / step) * step;
    const double firstY = std::ceil(exposed.top() / step) * step;
    // Rows stop short of the bottom edge, where the dashed line is drawn, but columns reach the
    // right edge.
    for (double y = firstY; y <= exposed.bottom() && y < r.bottom(); y += step) {
        for (double x = firstX; x <= exposed.right() && x <= r.right(); x += step)
            dots.append(QPointF(x, y));
    }
    painter->setPen(QPen(QColor(0x8c, 0x9c, 0xb4), 0));
    painter->drawPoints(dots.constData(), int(dots.size()));
}

void DesignerBandItem::hoverMoveEvent(QGraphicsSceneHoverEvent* event)
{
    setCursor(onLowerEdge(event->pos()) ? Qt::SizeVerCursor : Qt::ArrowCursor);
}

void DesignerBandItem::mousePressEvent(QGraphicsSceneMouseEvent* event)
{
    m_resizing = event->button() == Qt::LeftButton && onLowerEdge(event->pos());
    if (!m_resizing && event->button() == Qt::LeftButton) {
        // Left to the view, which draws a rubber band from here; a click without a drag selects the band.
        event->ignore();
        return;
    }
    // Other buttons, and a left press on the edge, go to the base class, which handles selection.
    QGraphicsRectItem::mousePressEvent(event);
}

void DesignerBandItem::mouseMoveEvent(QGraphicsSceneMouseEvent* event)
{
    if (!m_resizing)
        return QGraphicsRectItem::mouseMoveEvent(event);
    // The pointer's height within the band becomes the new height. For example, 30 scene units at
    // scale 4 is 7.5 mm, which snaps to 8 mm on a 2 mm grid that is on and stays 7.5 mm when the
    // grid is off.
    double height = std::max(event->pos().y(), 0.0) / kDesignerScale;
    if (m_grid != nullptr)
        height = m_grid->snap(height);
    setHeightMm(height);
}

void DesignerBandItem::mouseReleaseEvent(QGraphicsSceneMouseEvent* event)
{
    // m_changed runs only when a drag on the edge is released, so one drag makes one change.
    QGraphicsRectItem::mouseReleaseEvent(event);
    if (m_resizing) {
        m_resizing = false;
        if (m_changed)
            m_changed();
    }
}

DesignerElementItem::DesignerElementItem(const ReportElement& element, int index, bool marks,
                                         std::function<void()> changed, const DesignerGrid* grid)
    : QGraphicsRectItem(0, 0, element.rect.width() * kDesignerScale, element.rect.height() * kDesignerScale),
      m_element(element),
      m_index(index),
      m_marks(marks),
      m_changed(std::move(changed)),
      m_grid(grid)
{
    // The item holds the geometry itself: pos is the top-left and rect the size, in scene units
    // relative to the band. m_element's own rect goes stale until element() rebuilds it.
    setPos(element.rect.topLeft() * kDesignerScale);
    // ItemSendsGeometryChanges routes each move through itemChange, where the clamping and
    // snapping happen.
    setFlags(ItemIsSelectable | ItemIsMovable | ItemSendsGeometryChanges);
    setAcceptHoverEvents(true);
    setZValue(1);
}

DesignerBandItem* DesignerElementItem::band() const
{
    return qgraphicsitem_cast<DesignerBandItem*>(parentItem());
}

ReportElement DesignerElementItem::element() const
{
    ReportElement e = m_element;
    // Divides back by the scale: pos (20, 8) and size 40×12 give the rect (5, 2, 10, 3) in
    // millimetres.
    e.rect = QRectF(pos() / kDesignerScale, rect().size() / kDesignerScale);
    return e;
}

double DesignerElementItem::snapped(double sceneUnits) const
{
    // With no grid the value passes unchanged; with a grid that is off, it rounds to a tenth of a
    // millimetre.
    return m_grid != nullptr ? m_grid->snap(sceneUnits / kDesignerScale) * kDesignerScale : sceneUnits;
}

QVariant DesignerElementItem::itemChange(GraphicsItemChange change, const QVariant& value)
{
    DesignerBandItem* own = band();
    if (change == ItemPositionChange && own != nullptr) {
        // Across, elements stay inside their band; up and down they may reach another band, and snap to the
        // grid of the band they are over.
        QPointF p = value.toPointF();
        // x is clamped into the range from 0 to the band's width minus the element's width; an
        // element wider than its band stays at 0.
        p.setX(std::clamp(snapped(p.x()), 0.0, std::max(0.0, own->rect().width() - rect().width())));
        // The band under the element's vertical centre decides the snapping origin, so y snaps to
        // that band's grid, measured from that band's top.
        const DesignerBandItem* over = scene() != nullptr
                                           ? DesignerBandItem::nearest(*scene(), own->scenePos().y() + p.y() + rect().height() / 2)
                                           : nullptr;
        // offset is the other band's top in this band's coordinates. For example, with this band
        // at scene y 100 and the other at 160, the offset is 60; a p.y of 73 snaps 13 units (3.25
        // mm) to 4 mm on a 2 mm grid, which is 16 units, and ends at 76.
        const double offset = over != nullptr ? over->scenePos().y() - own->scenePos().y() : 0.0;
        p.setY(snapped(p.y() - offset) + offset);
        return p;
    }
    return QGraphicsRectItem::itemChange(change, value);
}

QString DesignerElementItem::caption() const
{
    // Kinds and system values not listed here fall through to an empty caption.
    switch (m_element.kind) {
    case ReportElement::Kind::Text: return m_element.text;
    case ReportElement::Kind::Field: return QLatin1Char('[') + m_element.field + QLatin1Char(']');
    case ReportElement::Kind::Expression: return QLatin1Char('=') + m_element.expression;
    case ReportElement::Kind::System:
        switch (m_element.system) {
        case ReportElement::SystemValue::Date: return QStringLiteral("<Date>");
        case ReportElement::SystemValue::Time: return QStringLiteral("<Time>");
        case ReportElement::SystemValue::DateTime: return QStringLiteral("<Date and time>");
        case ReportElement::SystemValue::PageNumber: return QStringLiteral("<Page>");
        }
        break;
    case ReportElement::Kind::Picture:
        return m_element.field.isEmpty() ? QStringLiteral("Picture: %1").arg(m_element.text)
                                         : QStringLiteral("Picture: [%1]").arg(m_element.field);
    default: break;
    }
    return {};
}

void DesignerElementItem::paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*)
{
    const QRectF r = rect();
    const ReportElement& e = m_element;
    painter->save();
    const QColor ink = e.color.isValid() ? e.color : QColor(Qt::black);
    // An element without a colour draws in black, and the line width has a floor of one scene unit
    // so that thin lines stay visible.
    const QPen linePen(ink, std::max(e.lineWidth * kDesignerScale, 1.0));
    const bool line = e.kind == ReportElement::Kind::HorizontalLine || e.kind == ReportElement::Kind::VerticalLine;
    // Lines are never filled, even when they have a background colour.
    if (e.backgroundColor.isValid() && !line)
        painter->fillRect(r, e.backgroundColor);
    switch (e.kind) {
    case ReportElement::Kind::HorizontalLine:
        painter->setPen(linePen);
        painter->drawLine(QPointF(r.left(), r.center().y()), QPointF(r.right(), r.center().y()));
        break;
    case ReportElement::Kind::VerticalLine:
        painter->setPen(linePen);
        painter->drawLine(QPointF(r.center().x(), r.top()), QPointF(r.center().x(), r.bottom()));
        break;
    case ReportElement::Kind::Box:
        painter->setPen(linePen);
        painter->drawRect(r);
        break;
    case ReportElement::Kind::Barcode:
        if (m_barcode)
            m_barcode->paint(*painter, r, e, kDesignerScale);
        break;
    default: {
        // A picture without a fill gets a pale placeholder so that its extent shows.
        if (e.kind == ReportElement::Kind::Picture && !e.backgroundColor.isValid())
            painter->fillRect(r, QColor(0xf0, 0xf0, 0xe0));
        // Shown at the size it prints.
        painter->setFont(designerFont(painter->font(), e, kDesignerScale));
        painter->setPen(e.color.isValid() ? e.color
                                          : (e.kind == ReportElement::Kind::Text ? QColor(Qt::black) : QColor(0x20, 0x40, 0x90)));
        painter->save();
        // The clip keeps long text inside the element, and the nested save removes the clip before
        // the frame is drawn.
        painter->setClipRect(r);
        painter->drawText(r, int(e.alignment | Qt::AlignTop) | (e.wordWrap ? int(Qt::TextWordWrap) : 0), caption());
        painter->restore();
        if (e.borderColor.isValid()) {
            painter->setPen(QPen(e.borderColor, std::max(e.lineWidth * kDesignerScale, 1.0)));
            painter->drawRect(r);
        }
        break;
    }
    }
    painter->restore();
    if (m_marks && (!e.script.trimmed().isEmpty() || !e.printCondition.trimmed().isEmpty())) {
        // A script: an orange corner; a print condition only: a blue one.
        const QColor mark = e.script.trimmed().isEmpty() ? QColor(0x20, 0x60, 0xd0) : QColor(0xe0, 0x70, 0x00);
        // The corner triangle is at most 8 scene units and shrinks to fit smaller elements.
        const double size = std::min({8.0, r.width(), r.height()});
        QPolygonF corner({r.topRight(), r.topRight() - QPointF(size, 0), r.topRight() + QPointF(0, size)});
        painter->setPen(Qt::NoPen);
        painter->setBrush(mark);
        painter->drawPolygon(corner);
        painter->setBrush(Qt::NoBrush);
    }
    // A pen of width 0 keeps the outline one pixel wide at every zoom. A selected element gets a
    // solid blue outline and a 4-unit square handle at its resize corner.
    painter->setPen(QPen(isSelected() ? QColor(0x20, 0x60, 0xd0) : QColor(0xc0, 0xc0, 0xc0), 0,
                         isSelected() ? Qt::SolidLine : Qt::DotLine));
    painter->setBrush(Qt::NoBrush);
    painter->drawRect(r);
    if (isSelected())
        painter->fillRect(QRectF(r.right() - 4, r.bottom() - 4, 4, 4), QColor(0x20, 0x60, 0xd0));
}

bool DesignerElementItem::onCorner(const QPointF& pos) const
{
    const QRectF r = rect();
    return std::abs(pos.x() - r.right()) <= kGrip && std::abs(pos.y() - r.bottom()) <= kGrip;
}

void DesignerElementItem::hoverMoveEvent(QGraphicsSceneHoverEvent* event)
{
    setCursor(onCorner(event->pos()) ? Qt::SizeFDiagCursor : Qt::SizeAllCursor);
}

void DesignerElementItem::mousePressEvent(QGraphicsSceneMouseEvent* event)
{
    m_resizing = event->button() == Qt::LeftButton && onCorner(event->pos());
    QGraphicsRectItem::mousePressEvent(event);
}

void DesignerElementItem::mouseMoveEvent(QGraphicsSceneMouseEvent* event)
{
    if (!m_resizing)
        return QGraphicsRectItem::mouseMoveEvent(event);
    // Without a parent band the limit is effectively none.
    const QRectF bandRect = parentItem() ? static_cast<QGraphicsRectItem*>(parentItem())->rect()
                                         : QRectF(0, 0, 1e6, 1e6);
    // The lower right corner snaps, in the band's measure.
    const double right = snapped(pos().x() + event->pos().x()) - pos().x();
    const double bottom = snapped(pos().y() + event->pos().y()) - pos().y();
    // Width and height never go below kMinSize millimetres nor past the band's right and bottom
    // edges. For example, at x 360 in a band 400 units wide, the width is at most 40; the minimum
    // wins when the element already touches the edge.
    const double width = std::clamp(right, kMinSize * kDesignerScale,
                                    std::max(kMinSize * kDesignerScale, bandRect.width() - pos().x()));
    const double height = std::clamp(bottom, kMinSize * kDesignerScale,
                                     std::max(kMinSize * kDesignerScale, bandRect.height() - pos().y()));
    prepareGeometryChange();
    setRect(0, 0, width, height);
}

void DesignerElementItem::mouseReleaseEvent(QGraphicsSceneMouseEvent* event)
{
    // Read before the base call. A release at the press point without a resize counts as no
    // change, so a plain click does not fire m_changed.
    const QPointF pressed = event->buttonDownScenePos(Qt::LeftButton);
    QGraphicsRectItem::mouseReleaseEvent(event);
    const bool changed = m_resizing || pressed != event->scenePos();
    m_resizing = false;
    if (changed && m_changed)
        m_changed();
}

} // namespace morvale
