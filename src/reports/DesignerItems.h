#pragma once

#include "reports/DesignerBarcodeSample.h"
#include "reports/ReportDefinition.h"


#include <QGraphicsRectItem>

#include <functional>
#include <optional>

namespace morvale {

struct DesignerGrid;

// Scene units are millimetres times this.
inline constexpr double kDesignerScale = 4.0;
// Room left of the page for the bands' names, in scene units.
inline constexpr double kDesignerGutter = 100.0;

// A band of the designer: a strip across the page whose lower edge can be dragged to change its height. Its
// caption stands left of the page (labelX: its left edge), marked when the band has a script. With a grid
// (may be null) that is on, the grid is drawn on it and its height snaps to it.
class DesignerBandItem final : public QGraphicsRectItem
{
public:
    enum { Type = UserType + 1 };

    DesignerBandItem(int index, ReportBand::Kind kind, const QString& caption, bool scriptMark, double widthMm,
                     double heightMm, std::function<void()> changed, double labelX = -kDesignerGutter + 4,
                     const DesignerGrid* grid = nullptr);

    int type() const override { return Type; }
    int index() const { return m_index; }
    ReportBand::Kind kind() const { return m_kind; }
    // The band of a scene whose strip holds the height sceneY, else the nearest one; null when there is none.
    static DesignerBandItem* nearest(const QGraphicsScene& scene, double sceneY);
    double heightMm() const { return rect().height() / kDesignerScale; }
    void setHeightMm(double height);

protected:
    void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override;
    void hoverMoveEvent(QGraphicsSceneHoverEvent* event) override;
    void mousePressEvent(QGraphicsSceneMouseEvent* event) override;
    void mouseMoveEvent(QGraphicsSceneMouseEvent* event) override;
    void mouseReleaseEvent(QGraphicsSceneMouseEvent* event) override;

private:
    bool onLowerEdge(const QPointF& pos) const;

    void paintGrid(QPainter* painter, const QRectF& exposed) const;

    int m_index;
    ReportBand::Kind m_kind;
    std::function<void()> m_changed;
    const DesignerGrid* m_grid;
    bool m_resizing = false;
};

// An element of a band. Dragged, it stays within its band's width and may go up or down into another band
// (where it lands is decided when the mouse lets go); its lower right corner can be dragged to resize it.
// Both snap to the grid when it is on. An element with a script, or with a print condition, carries a small
// mark at its top right corner; it is drawn with its colours, frame and word wrap as it prints.
class DesignerElementItem final : public QGraphicsRectItem
{
public:
    enum { Type = UserType + 2 };

    DesignerElementItem(const ReportElement& element, int index, bool marks, std::function<void()> changed,
                        const DesignerGrid* grid = nullptr);

    int type() const override { return Type; }
    int index() const { return m_index; }
    // The element with the geometry the item now has.
    ReportElement element() const;
    DesignerBandItem* band() const;
    // A barcode element shows the code of its value for the data at hand.
    void setBarcodeSample(DesignerBarcodeSample sample) { m_barcode = std::move(sample); }
    const std::optional<DesignerBarcodeSample>& barcodeSample() const { return m_barcode; }

protected:
    QVariant itemChange(GraphicsItemChange change, const QVariant& value) override;
    void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override;
    void hoverMoveEvent(QGraphicsSceneHoverEvent* event) override;
    void mousePressEvent(QGraphicsSceneMouseEvent* event) override;
    void mouseMoveEvent(QGraphicsSceneMouseEvent* event) override;
    void mouseReleaseEvent(QGraphicsSceneMouseEvent* event) override;

private:
    bool onCorner(const QPointF& pos) const;
    QString caption() const;

    double snapped(double sceneUnits) const;

    ReportElement m_element;
    std::optional<DesignerBarcodeSample> m_barcode;
    int m_index;
    bool m_marks;
    std::function<void()> m_changed;
    const DesignerGrid* m_grid;
    bool m_resizing = false;
};

} // namespace morvale
