/*
 * Pure functions that turn the report and a selection of (band, element index) references into a
 * changed report, most of them paired with the selection to show afterwards as a DesignerEdit.
 * Invalid references are skipped, and rectangles are clamped into their band with keptInBand.
 * Removals go from the highest index down so that the indexes still to remove stay valid. moved
 * and pasted return the new indexes of the elements they place, because removing and appending
 * shift them.
 */
#include "reports/DesignerEditing.h"

#include <QHash>

#include <algorithm>
#include <cmath>

namespace morvale {

namespace {

bool validRef(const ReportDefinition& report, const DesignerElementRef& ref)
{
    return ref.first >= 0 && ref.first < report.bands.size() && ref.second >= 0
           && ref.second < report.bands[ref.first].elements.size();
}

bool samePlace(const QPointF& a, const QPointF& b)
{
    // Two corners closer than 0.05 on both axes count as the same place.
    return std::abs(a.x() - b.x()) < 0.05 && std::abs(a.y() - b.y()) < 0.05;
}

} // namespace

QList<ReportElement> DesignerEditing::elementsAt(const ReportDefinition& report, const QList<DesignerElementRef>& refs)
{
    QList<ReportElement> elements;
    for (const DesignerElementRef& ref : refs) {
        if (validRef(report, ref))
            elements.append(report.bands[ref.first].elements[ref.second]);
    }
    return elements;
}

QRectF DesignerEditing::keptInBand(const ReportDefinition& report, int band, const QRectF& rect)
{
    if (band < 0 || band >= report.bands.size())
        return rect;
    // Clamps the position only, not the size: an element wider than the band is pinned to left 0.
    // Example: band width 100, rect left 95 and width 10 gives left 90.
    const double width = report.bandWidth(band);
    const double height = report.bands[band].height;
    QRectF kept = rect;
    kept.moveLeft(std::clamp(rect.left(), 0.0, std::max(0.0, width - rect.width())));
    kept.moveTop(std::clamp(rect.top(), 0.0, std::max(0.0, height - rect.height())));
    return kept;
}

DesignerEdit DesignerEditing::pasted(const ReportDefinition& report, int band, const QList<ReportElement>& elements,
                                     double step)
{
    DesignerEdit edit{report, {}};
    // An invalid band or an empty list returns the report unchanged, with no selection.
    if (band < 0 || band >= report.bands.size() || elements.isEmpty())
        return edit;
    // The step is at least 1, so each try moves the pasted elements.
    step = std::max(step, 1.0);
    const QList<ReportElement>& present = report.bands[band].elements;
    auto placed = [&](const ReportElement& e, double shift) {
        return keptInBand(report, band, e.rect.translated(shift, shift));
    };
    // True when any pasted element would land on the top-left corner of an element already in the
    // band.
    auto covers = [&](double shift) {
        for (const ReportElement& e : elements) {
            const QPointF at = placed(e, shift).topLeft();
            for (const ReportElement& other : present) {
                if (samePlace(at, other.rect.topLeft()))
                    return true;
            }
        }
        return false;
    };
    double shift = 0;
    // Shifts both axes by step until no corner coincides, at most 100 times. Example: with step 2,
    // pasting at (10,10) over an element at (10,10) collides at shift 0, and shift 2 puts it at
    // (12,12). Near a band edge the clamp can keep it colliding, and the limit ends the loop.
    for (int tries = 0; tries < 100 && covers(shift); ++tries)
        shift += step;
    QList<ReportElement>& target = edit.report.bands[band].elements;
    for (ReportElement e : elements) {
        e.rect = placed(e, shift);
        target.append(e);
        // Pasted elements are appended, so each one's index is the list size less one right after
        // it is added.
        edit.selection.append({band, int(target.size()) - 1});
    }
    return edit;
}

DesignerEdit DesignerEditing::nudged(const ReportDefinition& report, const QList<DesignerElementRef>& refs,
                                     const QPointF& delta)
{
    // The selection is kept as given, invalid references included.
    DesignerEdit edit{report, refs};
    for (const DesignerElementRef& ref : refs) {
        if (!validRef(report, ref))
            continue;
        QRectF& rect = edit.report.bands[ref.first].elements[ref.second].rect;
        const QRectF moved = keptInBand(report, ref.first, rect.translated(delta));
        // The position is rounded to 0.1 after clamping: x 10.04 moved by 1 becomes 11.0; the size
        // stays.
        rect = QRectF(std::round(moved.x() * 10) / 10, std::round(moved.y() * 10) / 10, moved.width(), moved.height());
    }
    return edit;
}

DesignerEdit DesignerEditing::arranged(const ReportDefinition& report, const QList<DesignerElementRef>& refs,
                                       DesignerArrange::How how)
{
    DesignerEdit edit{report, refs};
    QList<DesignerElementRef> valid;
    QList<QRectF> rects;
    for (const DesignerElementRef& ref : refs) {
        if (validRef(report, ref)) {
            valid.append(ref);
            rects.append(report.bands[ref.first].elements[ref.second].rect);
        }
    }
    // rects holds only the valid references, in the same order as valid, so result[i] belongs to
    // valid[i].
    const QList<QRectF> result = DesignerArrange::arranged(rects, how);
    // Each result is clamped against its band in the original report; arranging does not change
    // the bands.
    for (qsizetype i = 0; i < valid.size(); ++i)
        edit.report.bands[valid[i].first].elements[valid[i].second].rect = keptInBand(report, valid[i].first, result[i]);
    return edit;
}

ReportDefinition DesignerEditing::removed(const ReportDefinition& report, const QList<DesignerElementRef>& refs)
{
    QList<DesignerElementRef> sorted = refs;
    // Pairs sort by band, then by index. Duplicates are dropped, because removing one index twice
    // would also remove its neighbour.
    std::sort(sorted.begin(), sorted.end());
    sorted.erase(std::unique(sorted.begin(), sorted.end()), sorted.end());
    ReportDefinition changed = report;
    // Removing from the end keeps lower indexes valid: for (0,1) and (0,3), index 3 goes first,
    // then index 1.
    for (auto it = sorted.crbegin(); it != sorted.crend(); ++it) {
        if (validRef(changed, *it))
            changed.bands[it->first].elements.removeAt(it->second);
    }
    return changed;
}

DesignerEdit DesignerEditing::moved(const ReportDefinition& report, const QList<Move>& moves)
{
    DesignerEdit edit{report, {}};
    // Places first; then the elements that change band leave theirs (last index first) and join the new one.
    QList<DesignerElementRef> leaving;
    QList<QPair<int, ReportElement>> joining;
    QList<int> joiningOrder; // index into moves of each joining element
    QHash<int, DesignerElementRef> staying; // index into moves -> ref
    for (int i = 0; i < moves.size(); ++i) {
        const Move& m = moves[i];
        // A move with an invalid source or target band is dropped and gets no place in the
        // selection.
        if (!validRef(report, m.from) || m.band < 0 || m.band >= report.bands.size())
            continue;
        ReportElement element = report.bands[m.from.first].elements[m.from.second];
        element.rect = m.rect;
        // Elements that stay are updated in place before any removal, while their references still
        // hold.
        if (m.band == m.from.first) {
            edit.report.bands[m.band].elements[m.from.second] = element;
            staying.insert(i, m.from);
        } else {
            leaving.append(m.from);
            joining.append({m.band, element});
            joiningOrder.append(i);
        }
    }
    // Indexes of the elements that stay in a band that others leave shift down.
    auto shifted = [&leaving](const DesignerElementRef& ref) {
        // Example: in a band with elements 0 to 3, if element 1 leaves, element 3 becomes 2 while
        // element 0 stays 0.
        int below = 0;
        for (const DesignerElementRef& gone : leaving) {
            if (gone.first == ref.first && gone.second < ref.second)
                ++below;
        }
        return DesignerElementRef{ref.first, ref.second - below};
    };
    QHash<int, DesignerElementRef> placed;
    for (auto it = staying.cbegin(); it != staying.cend(); ++it)
        placed.insert(it.key(), shifted(it.value()));
    // removed sorts the leaving references and removes from the highest index, so their order in
    // moves does not matter.
    edit.report = removed(edit.report, leaving);
    // Joining elements are appended in the order of moves, each taking the last index of its new
    // band.
    for (qsizetype j = 0; j < joining.size(); ++j) {
        QList<ReportElement>& target = edit.report.bands[joining[j].first].elements;
        target.append(joining[j].second);
        placed.insert(joiningOrder[j], {joining[j].first, int(target.size()) - 1});
    }
    // The selection follows the order of moves and leaves out dropped moves.
    for (int i = 0; i < moves.size(); ++i) {
        if (placed.contains(i))
            edit.selection.append(placed.value(i));
    }
    return edit;
}

} // namespace morvale
