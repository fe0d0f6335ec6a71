/*
 * Shows the designer scene at a zoom kept as the view transform's scale, with two DesignerRuler
 * children in viewport margins that are repainted whenever zoom, scroll, bands or selection
 * change. Zoom is given in percent of real size, worked out from the screen's logical DPI and
 * kDesignerScale. In Fit::Width or Fit::Page mode, refit() recomputes the scale on each resize or
 * scene rect change, and an explicit setZoom ends that mode. Keyboard, click and drop handling
 * pass their results on to the callbacks set on the view.
 */
#include "reports/DesignerView.h"

#include "reports/DesignerFieldList.h"
#include "reports/DesignerItems.h"
#include "reports/DesignerRuler.h"

#include <QApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QWheelEvent>

#include <algorithm>

namespace morvale {

namespace {

constexpr int kRulerSize = 22; // pixels
// Zoom limits in percent of real size.
constexpr double kMinZoom = 10;
constexpr double kMaxZoom = 800;

} // namespace

DesignerView::DesignerView(QGraphicsScene* scene, QWidget* parent)
    : QGraphicsView(scene, parent),
      m_top(new DesignerRuler(Qt::Horizontal, *this)),
      m_left(new DesignerRuler(Qt::Vertical, *this)),
      m_corner(new QWidget(this))
{
    setObjectName(QStringLiteral("DesignerView"));
    setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    setBackgroundBrush(QColor(0xc8, 0xc8, 0xc8));
    setDragMode(QGraphicsView::RubberBandDrag);
    setFocusPolicy(Qt::StrongFocus);
    setAcceptDrops(true);
    setRenderHint(QPainter::TextAntialiasing);
    // The top and left margins leave room for the rulers, which resizeEvent places there.
    setViewportMargins(kRulerSize, kRulerSize, 0, 0);
    // Always there, so that fitting the page width does not change the width it fits.
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_corner->setAutoFillBackground(true);
    m_corner->setBackgroundRole(QPalette::Window);
    // A new scene rect refits the view while a fit mode is on.
    connect(scene, &QGraphicsScene::sceneRectChanged, this, [this] { refit(); });
}

QList<int> DesignerView::zoomSteps()
{
    return {25, 33, 50, 67, 75, 100, 125, 150, 200, 300, 400};
}

// At 96 logical DPI the screen has 96 / 25.4 = 3.78 pixels per mm; dividing by kDesignerScale
// gives the transform scale that zoom() reads as 100.
double DesignerView::realSizeScale() const
{
    // Scene units per millimetre are kDesignerScale; the screen has logicalDpiX / 25.4 pixels per millimetre.
    return logicalDpiX() / 25.4 / kDesignerScale;
}

double DesignerView::zoom() const
{
    return transform().m11() / realSizeScale() * 100.0;
}

void DesignerView::applyScale(double scale)
{
    const double real = realSizeScale();
    // The scale is held between 10% and 800% of real size; a scale already in place changes
    // nothing and emits nothing.
    scale = std::clamp(scale, real * kMinZoom / 100, real * kMaxZoom / 100);
    if (qFuzzyCompare(transform().m11(), scale))
        return;
    setTransform(QTransform::fromScale(scale, scale));
    updateRulers();
    emit zoomChanged(zoom());
}

void DesignerView::setZoom(double percent)
{
    m_fit = Fit::None;
    applyScale(realSizeScale() * percent / 100.0);
    emit zoomChanged(zoom()); // also when only the fitting ended
}

void DesignerView::zoomIn()
{
    const double now = zoom();
    // Takes the next step more than half a percent above the current zoom, so rounding never
    // returns the step already shown: 100 goes to 125. Past 400 the zoom grows by a quarter,
    // capped at 800, so 400 becomes 500.
    for (int step : zoomSteps()) {
        if (step > now + 0.5)
            return setZoom(step);
    }
    setZoom(std::min(kMaxZoom, now * 1.25));
}

void DesignerView::zoomOut()
{
    // The mirror of zoomIn: the largest step more than half a percent below the current zoom.
    // Under 25 the zoom shrinks by a fifth but not below 10, so 20 becomes 16.
    const double now = zoom();
    const QList<int> steps = zoomSteps();
    for (auto it = steps.crbegin(); it != steps.crend(); ++it) {
        if (*it < now - 0.5)
            return setZoom(*it);
    }
    setZoom(std::max(kMinZoom, now / 1.25));
}

void DesignerView::fitWidth()
{
    m_fit = Fit::Width;
    refit();
    emit zoomChanged(zoom());
}

void DesignerView::fitPage()
{
    m_fit = Fit::Page;
    refit();
    emit zoomChanged(zoom());
}

void DesignerView::refit()
{
    const QRectF page = scene() != nullptr ? sceneRect() : QRectF();
    // Nothing is fitted without a fit mode and a non-empty scene rect, nor while the viewport is
    // under 10 pixels wide, as before the first layout.
    if (m_fit == Fit::None || page.isEmpty() || viewport()->width() < 10)
        return;
    // Two pixels to spare, so a fitted page never calls up a scroll bar that would change the fit.
    const double across = (viewport()->width() - 2) / page.width();
    const double down = (viewport()->height() - 2) / page.height();
    // Width fits the scene rect's width alone, while Page takes the smaller of both ratios so the
    // whole rect shows. With an 802-pixel-wide viewport and a 1600-unit scene, across is 800 /
    // 1600 = 0.5.
    applyScale(m_fit == Fit::Width ? across : std::min(across, down));
}

void DesignerView::setBands(double contentWidth, const QList<QPair<double, double>>& spans)
{
    m_contentWidth = contentWidth;
    m_bandSpans = spans;
    updateRulers();
}

void DesignerView::setSelectionSpan(const QRectF& span)
{
    m_selectionSpan = span;
    updateRulers();
}

void DesignerView::updateRulers()
{
    m_top->update();
    m_left->update();
}

void DesignerView::resizeEvent(QResizeEvent* event)
{
    QGraphicsView::resizeEvent(event);
    // The rulers and the corner square go in the margins just outside the viewport's geometry; a
    // fitted zoom is then recomputed for the new size.
    const QRect area = viewport()->geometry();
    m_top->setGeometry(area.left(), area.top() - kRulerSize, area.width(), kRulerSize);
    m_left->setGeometry(area.left() - kRulerSize, area.top(), kRulerSize, area.height());
    m_corner->setGeometry(area.left() - kRulerSize, area.top() - kRulerSize, kRulerSize, kRulerSize);
    refit();
}

void DesignerView::wheelEvent(QWheelEvent* event)
{
    // With Ctrl, each wheel event zooms by one step, and the event is consumed even when its
    // vertical delta is 0; without Ctrl the base class handles the wheel.
    if (event->modifiers() & Qt::ControlModifier) {
        if (event->angleDelta().y() > 0)
            zoomIn();
        else if (event->angleDelta().y() < 0)
            zoomOut();
        event->accept();
        return;
    }
    QGraphicsView::wheelEvent(event);
}

void DesignerView::keyPressEvent(QKeyEvent* event)
{
    int dx = 0;
    int dy = 0;
    switch (event->key()) {
    case Qt::Key_Left: dx = -1; break;
    case Qt::Key_Right: dx = 1; break;
    case Qt::Key_Up: dy = -1; break;
    case Qt::Key_Down: dy = 1; break;
    default: break;
    }
    // Shift (fine) and the keypad flag that keypad arrows carry are allowed. Any other modifier,
    // an unset onArrowKey or one that returns false leaves the key to the base class.
    const auto others = event->modifiers() & ~(Qt::ShiftModifier | Qt::KeypadModifier);
    if ((dx != 0 || dy != 0) && others == Qt::NoModifier && onArrowKey
        && onArrowKey(dx, dy, event->modifiers() & Qt::ShiftModifier)) {
        event->accept();
        return;
    }
    QGraphicsView::keyPressEvent(event);
}

void DesignerView::mousePressEvent(QMouseEvent* event)
{
    // Kept in viewport pixels, so the release can tell a click from a drag.
    m_pressedAt = event->position().toPoint();
    QGraphicsView::mousePressEvent(event);
}

void DesignerView::mouseReleaseEvent(QMouseEvent* event)
{
    // The base class runs first, so a rubber band or item drag is finished before the click is
    // judged. A release at least startDragDistance from the press, or from another button, is not
    // a click.
    QGraphicsView::mouseReleaseEvent(event);
    // A click on a band's free space (which the band leaves to the rubber band) selects the band.
    const QPoint at = event->position().toPoint();
    if (event->button() != Qt::LeftButton || (at - m_pressedAt).manhattanLength() >= QApplication::startDragDistance())
        return;
    // So does a click on its name.
    for (QGraphicsItem* item : items(at)) {
        // Items come topmost first: an element under the point keeps the click for itself. A
        // band's name is a child item, so its parent is taken as the band, and Ctrl adds the band
        // to the selection instead of replacing it.
        if (qgraphicsitem_cast<DesignerElementItem*>(item) != nullptr)
            return;
        QGraphicsItem* owner = item->parentItem() != nullptr ? item->parentItem() : item;
        if (auto* band = qgraphicsitem_cast<DesignerBandItem*>(owner)) {
            if (!(event->modifiers() & Qt::ControlModifier))
                scene()->clearSelection();
            band->setSelected(true);
            return;
        }
    }
}

void DesignerView::scrollContentsBy(int dx, int dy)
{
    QGraphicsView::scrollContentsBy(dx, dy);
    // The scene moved under the rulers, so they repaint.
    updateRulers();
}

QString DesignerView::droppedField(const QMimeData* data) const
{
    // The field name is the UTF-8 payload of the field list's own type; anything else gives an
    // empty name, which every drag handler below refuses.
    if (data == nullptr || !data->hasFormat(DesignerFieldList::mimeType()))
        return {};
    return QString::fromUtf8(data->data(DesignerFieldList::mimeType()));
}

void DesignerView::dragEnterEvent(QDragEnterEvent* event)
{
    // On entry only the kind of data is checked; whether the point lies over a band is checked
    // while moving and again on drop.
    if (!droppedField(event->mimeData()).isEmpty()) {
        event->setDropAction(Qt::CopyAction);
        event->accept();
    } else {
        event->ignore();
    }
}

void DesignerView::dragMoveEvent(QDragMoveEvent* event)
{
    const bool over = !droppedField(event->mimeData()).isEmpty() && acceptsDrop
                      && acceptsDrop(mapToScene(event->position().toPoint()));
    if (over) {
        event->setDropAction(Qt::CopyAction);
        event->accept();
    } else {
        event->ignore();
    }
}

void DesignerView::dropEvent(QDropEvent* event)
{
    const QString field = droppedField(event->mimeData());
    const QPointF at = mapToScene(event->position().toPoint());
    // When acceptsDrop or onFieldDropped is unset, drops are refused; the point handed on is in
    // scene units.
    if (field.isEmpty() || !acceptsDrop || !acceptsDrop(at) || !onFieldDropped) {
        event->ignore();
        return;
    }
    event->setDropAction(Qt::CopyAction);
    event->accept();
    onFieldDropped(at, field);
}

} // namespace morvale
