#pragma once

#include <QWidget>

namespace morvale {

class DesignerView;

// A ruler in millimetres along an edge of the designer's page view. The top one counts from the bands' left
// edge, the left one from the top of each band; the bands' extent is white, and the selected elements' extent
// is marked.
class DesignerRuler final : public QWidget
{
    Q_OBJECT
public:
    DesignerRuler(Qt::Orientation orientation, DesignerView& view);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    // Ticks and numbers from 0 at origin (view pixels) over lengthMm, drawn between from and to pixels.
    void drawScale(QPainter& painter, double origin, double pixelsPerMm, double lengthMm) const;

    Qt::Orientation m_orientation;
    DesignerView& m_view;
};

} // namespace morvale
