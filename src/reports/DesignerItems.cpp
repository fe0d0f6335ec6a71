#include "reports/DesignerItems.h"

#include <QCursor>
#include <QFontMetricsF>
#include <QGraphicsScene>
#include <QGraphicsSimpleTextItem>
#include <QGraphicsSceneHoverEvent>
#include <QGraphicsSceneMouseEvent>
#include <QPainter>
#include <QStyleOptionGraphicsItem>

#include <algorithm>

namespace morvale {

namespace {

constexpr double kGrip = 5.0; // scene units around an edge or corner that start a resize
constexpr double kMinSize = 1.0; // millimetres

} // namespace

DesignerBandItem::DesignerBandItem(int index, ReportBand::Kind kind, const QString& caption, bool scriptMark,
                                   double widthMm, double heightMm, std::function<void()> changed)
    : QGraphicsRectItem(0, 0, widthMm * kDesignerScale, heightMm * kDesignerScale),
      m_index(index),
      m_kind(kind),
      m_changed(std::move(changed))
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
    label->setPos(-kDesignerGutter + 4, 1);
    label->setAcceptedMouseButtons(Qt::NoButton);
    if (scriptMark) {
        auto* mark = new QGraphicsSimpleTextItem(QStringLiteral("{ } script"), this);
        QFont markFont = font;
        markFont.setBold(true);
        mark->setFont(markFont);
        mark->setBrush(QColor(0xc0, 0x60, 0x00));
        mark->setPos(-kDesignerGutter + 4, label->boundingRect().bottom() + 2);
        mark->setAcceptedMouseButtons(Qt::NoButton);
    }
}

void DesignerBandItem::setHeightMm(double height)
{
    QRectF r = rect();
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
    painter->setPen(QPen(QColor(0x60, 0x80, 0xb0), 1, Qt::DashLine));
    painter->drawLine(r.bottomLeft(), r.bottomRight());
    Q_UNUSED(option);
}

void DesignerBandItem::hoverMoveEvent(QGraphicsSceneHoverEvent* event)
{
    setCursor(onLowerEdge(event->pos()) ? Qt::SizeVerCursor : Qt::ArrowCursor);
}

void DesignerBandItem::mousePressEvent(QGraphicsSceneMouseEvent* event)
{
    m_resizing = event->button() == Qt::LeftButton && onLowerEdge(event->pos());
    QGraphicsRectItem::mousePressEvent(event);
}

void DesignerBandItem::mouseMoveEvent(QGraphicsSceneMouseEvent* event)
{
    if (!m_resizing)
        return QGraphicsRectItem::mouseMoveEvent(event);
    setHeightMm(std::max(event->pos().y(), 0.0) / kDesignerScale);
}

void DesignerBandItem::mouseReleaseEvent(QGraphicsSceneMouseEvent* event)
{
    QGraphicsRectItem::mouseReleaseEvent(event);
    if (m_resizing) {
        m_resizing = false;
        if (m_changed)
            m_changed();
    }
}

DesignerElementItem::DesignerElementItem(const ReportElement& element, int index, bool marks,
                                         std::function<void()> changed)
    : QGraphicsRectItem(0, 0, element.rect.width() * kDesignerScale, element.rect.height() * kDesignerScale),
      m_element(element),
      m_index(index),
      m_marks(marks),
      m_changed(std::move(changed))
{
    setPos(element.rect.topLeft() * kDesignerScale);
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
    e.rect = QRectF(pos() / kDesignerScale, rect().size() / kDesignerScale);
    return e;
}

QVariant DesignerElementItem::itemChange(GraphicsItemChange change, const QVariant& value)
{
    if (change == ItemPositionChange && parentItem() != nullptr) {
        // Elements stay inside their band.
        const QRectF bandRect = static_cast<QGraphicsRectItem*>(parentItem())->rect();
        QPointF p = value.toPointF();
        p.setX(std::clamp(p.x(), 0.0, std::max(0.0, bandRect.width() - rect().width())));
        p.setY(std::clamp(p.y(), 0.0, std::max(0.0, bandRect.height() - rect().height() - 1)));
        return p;
    }
    return QGraphicsRectItem::itemChange(change, value);
}

QString DesignerElementItem::caption() const
{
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
    switch (e.kind) {
    case ReportElement::Kind::HorizontalLine:
        painter->setPen(QPen(Qt::black, std::max(e.lineWidth * kDesignerScale, 1.0)));
        painter->drawLine(QPointF(r.left(), r.center().y()), QPointF(r.right(), r.center().y()));
        break;
    case ReportElement::Kind::VerticalLine:
        painter->setPen(QPen(Qt::black, std::max(e.lineWidth * kDesignerScale, 1.0)));
        painter->drawLine(QPointF(r.center().x(), r.top()), QPointF(r.center().x(), r.bottom()));
        break;
    case ReportElement::Kind::Box:
        painter->setPen(QPen(Qt::black, std::max(e.lineWidth * kDesignerScale, 1.0)));
        painter->drawRect(r);
        break;
    case ReportElement::Kind::Barcode:
        if (m_barcode)
            m_barcode->paint(*painter, r, e, kDesignerScale);
        break;
    default: {
        if (e.kind == ReportElement::Kind::Picture)
            painter->fillRect(r, QColor(0xf0, 0xf0, 0xe0));
        QFont font = painter->font();
        if (!e.fontFamily.isEmpty())
            font.setFamily(e.fontFamily);
        // Shown at the size it prints: points are 1/72 inch, the scene has kDesignerScale units per mm.
        font.setPixelSize(std::max(1, int(e.fontSize * 25.4 / 72.0 * kDesignerScale)));
        font.setBold(e.bold);
        font.setItalic(e.italic);
        painter->setFont(font);
        if (e.backgroundColor.isValid())
            painter->fillRect(r, e.backgroundColor);
        painter->setPen(e.color.isValid() ? e.color
                                          : (e.kind == ReportElement::Kind::Text ? QColor(Qt::black) : QColor(0x20, 0x40, 0x90)));
        painter->setClipRect(r);
        painter->drawText(r, int(e.alignment | Qt::AlignTop) | Qt::TextWordWrap, caption());
        break;
    }
    }
    painter->restore();
    if (m_marks && (!e.script.trimmed().isEmpty() || !e.printCondition.trimmed().isEmpty())) {
        // A script: an orange corner; a print condition only: a blue one.
        const QColor mark = e.script.trimmed().isEmpty() ? QColor(0x20, 0x60, 0xd0) : QColor(0xe0, 0x70, 0x00);
        const double size = std::min({8.0, r.width(), r.height()});
        QPolygonF corner({r.topRight(), r.topRight() - QPointF(size, 0), r.topRight() + QPointF(0, size)});
        painter->setPen(Qt::NoPen);
        painter->setBrush(mark);
        painter->drawPolygon(corner);
        painter->setBrush(Qt::NoBrush);
    }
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
    const QRectF bandRect = parentItem() ? static_cast<QGraphicsRectItem*>(parentItem())->rect()
                                         : QRectF(0, 0, 1e6, 1e6);
    const double width = std::clamp(event->pos().x(), kMinSize * kDesignerScale, bandRect.width() - pos().x());
    const double height = std::clamp(event->pos().y(), kMinSize * kDesignerScale,
                                     std::max(kMinSize * kDesignerScale, bandRect.height() - pos().y()));
    prepareGeometryChange();
    setRect(0, 0, width, height);
}

void DesignerElementItem::mouseReleaseEvent(QGraphicsSceneMouseEvent* event)
{
    const QPointF pressed = event->buttonDownScenePos(Qt::LeftButton);
    QGraphicsRectItem::mouseReleaseEvent(event);
    const bool changed = m_resizing || pressed != event->scenePos();
    m_resizing = false;
    if (changed && m_changed)
        m_changed();
}

} // namespace morvale
