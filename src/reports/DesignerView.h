#pragma once

#include <QGraphicsView>
#include <QList>
#include <QPair>

#include <functional>

class QMimeData;

namespace morvale {

class DesignerRuler;

// The designer's page view: zoomed in steps, to the page width or to the whole page, with rulers in
// millimetres along its top and left edges. The top ruler counts from the bands' left edge, the left one
// from each band's top, as the panel's place boxes do. The arrow keys nudge the selected elements, and data
// fields dropped from the field list are handed on. A drag from a band's free space draws a rubber band that
// selects the elements it touches; a click there selects the band.
class DesignerView final : public QGraphicsView
{
    Q_OBJECT
public:
    enum class Fit { None, Width, Page };

    explicit DesignerView(QGraphicsScene* scene, QWidget* parent = nullptr);

    // Percent of the real size: at 100 a millimetre of the report is a millimetre on the screen.
    double zoom() const;
    void setZoom(double percent);
    void zoomIn();
    void zoomOut();
    void fitWidth();
    void fitPage();
    Fit fit() const { return m_fit; }
    static QList<int> zoomSteps();

    // The bands as the rulers measure them: their width, and the top edge and height of each, in scene units.
    void setBands(double contentWidth, const QList<QPair<double, double>>& spans);
    double contentWidth() const { return m_contentWidth; }
    const QList<QPair<double, double>>& bandSpans() const { return m_bandSpans; }
    // The selected elements' outline in scene units, marked on the rulers; null when nothing is selected.
    void setSelectionSpan(const QRectF& span);
    const QRectF& selectionSpan() const { return m_selectionSpan; }

    DesignerRuler* horizontalRuler() const { return m_top; }
    DesignerRuler* verticalRuler() const { return m_left; }

    // An arrow key: dx, dy in -1, 0, 1 and whether Shift was held; true when it moved something.
    std::function<bool(int dx, int dy, bool fine)> onArrowKey;
    // Whether a field may be dropped at a point of the scene (over a band), and the drop itself.
    std::function<bool(const QPointF& scenePos)> acceptsDrop;
    std::function<void(const QPointF& scenePos, const QString& field)> onFieldDropped;

signals:
    void zoomChanged(double percent);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    double realSizeScale() const;
    void applyScale(double scale);
    void refit();
    void updateRulers();
    QString droppedField(const QMimeData* data) const;

    Fit m_fit = Fit::Width;
    QPoint m_pressedAt;
    double m_contentWidth = 0;
    QList<QPair<double, double>> m_bandSpans;
    QRectF m_selectionSpan;
    DesignerRuler* m_top;
    DesignerRuler* m_left;
    QWidget* m_corner;
};

} // namespace morvale
