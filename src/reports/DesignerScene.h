#pragma once

#include "reports/DesignerBarcodeSample.h"
#include "reports/DesignerEditing.h"
#include "reports/ReportDefinition.h"

#include <QGraphicsScene>
#include <QList>
#include <QPair>

#include <functional>
#include <optional>

namespace morvale {

class DesignerBandItem;
class DesignerElementItem;
struct DesignerGrid;

// The designer's page as graphics items: the paper, the bands stacked on it with their names in the gutter
// left of it, and their elements. Shows a report and reads back what the mouse changed (band heights,
// element places, elements dragged into another band) as an edit of it. A selection holds elements or a band,
// not both: a rubber band that touches bands selects only the elements.
class DesignerScene final : public QGraphicsScene
{
    Q_OBJECT
public:
    DesignerScene(const DesignerGrid& grid, QObject* parent = nullptr);
    ~DesignerScene() override;

    // Called after the mouse resized a band or moved or resized an element, once its handler has returned.
    std::function<void()> onItemsChanged;
    // What a barcode element shows for the data at hand (see DesignerBarcodeSample).
    std::function<DesignerBarcodeSample(int band, int element)> barcodeSample;

    // Builds the items for the report, with the elements given selected and the bands that were selected
    // still selected.
    void show(const ReportDefinition& report, const QList<DesignerElementRef>& selected);
    // The band heights and element places as the items have them, applied to report; the elements moved are
    // the selection.
    DesignerEdit readBack(const ReportDefinition& report) const;
    // The bands' top edges and heights in scene units, as the last show() laid them out.
    const QList<QPair<double, double>>& bandSpans() const { return m_spans; }

    QList<DesignerElementRef> selectedElements() const;
    void selectElements(const QList<DesignerElementRef>& elements);
    void selectBand(int band);
    // The selected band, or -1.
    int selectedBand() const;
    DesignerBandItem* bandItem(int band) const;
    DesignerElementItem* elementItem(int band, int index) const;
    // The band under a point, or -1.
    int bandAt(const QPointF& scenePos) const;
    // The selected elements' outline, null when none is selected.
    QRectF selectionOutline() const;
    // While true, selection changes are the scene's own (a rebuild), not the user's.
    bool isRebuilding() const { return m_rebuilding; }

    // A band's name: its kind, and its group expression or sub-detail dataset.
    static QString bandLabel(const ReportDefinition& report, int band);

private:
    void itemsChanged();
    void keepOneKindSelected();

    const DesignerGrid& m_grid;
    QList<QPair<double, double>> m_spans;
    bool m_rebuilding = false;
    bool m_changeQueued = false;
};

} // namespace morvale
