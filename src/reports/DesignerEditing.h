#pragma once

#include "reports/DesignerArrange.h"
#include "reports/ReportDefinition.h"

#include <QList>
#include <QPair>
#include <QPointF>

namespace morvale {

// An element of a report by its band's index and its index in that band.
using DesignerElementRef = QPair<int, int>;

// A changed report and the elements to select in it.
struct DesignerEdit
{
    ReportDefinition report;
    QList<DesignerElementRef> selection;
};

// The designer's edits of elements as changes of a report, without windows: pasting, nudging, lining up,
// moving to other bands, removing. Places are millimetres in the element's band; every edit keeps elements
// inside their band.
class DesignerEditing final
{
public:
    DesignerEditing() = delete;

    static QList<ReportElement> elementsAt(const ReportDefinition& report, const QList<DesignerElementRef>& refs);
    // The rectangle moved (not resized) into the band's width and height; one larger than the band keeps to
    // its top or left edge.
    static QRectF keptInBand(const ReportDefinition& report, int band, const QRectF& rect);
    // The elements added to the band at their own places, all moved right and down by step as often as it
    // takes for none to lie exactly where an element of the band lies (so a copy pasted beside its original
    // can be seen and grabbed).
    static DesignerEdit pasted(const ReportDefinition& report, int band, const QList<ReportElement>& elements,
                               double step);
    static DesignerEdit nudged(const ReportDefinition& report, const QList<DesignerElementRef>& refs,
                               const QPointF& delta);
    // refs in the order whose first is the reference for same width and height.
    static DesignerEdit arranged(const ReportDefinition& report, const QList<DesignerElementRef>& refs,
                                 DesignerArrange::How how);
    static ReportDefinition removed(const ReportDefinition& report, const QList<DesignerElementRef>& refs);

    // An element's new band and place. One that changes band goes to the end of its new band's elements.
    struct Move
    {
        DesignerElementRef from;
        int band;
        QRectF rect;
    };
    // The selection: the moved elements where they are now, in the order given.
    static DesignerEdit moved(const ReportDefinition& report, const QList<Move>& moves);
};

} // namespace morvale
