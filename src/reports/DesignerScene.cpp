/*
 * Builds the designer page from a ReportDefinition and turns what the mouse did to it back into a
 * DesignerEdit. show() stacks the bands top to bottom with kBandGap between them, parents each
 * band's elements to its strip and records the band spans for the rulers. readBack() compares the
 * items with the report to find resized bands and moved elements. Items report their changes
 * through itemsChanged, which defers onItemsChanged to the event loop. m_rebuilding is raised
 * around the scene's own selection changes, so that the selection handler and change notices
 * ignore them.
 */
#include "reports/DesignerScene.h"

#include "reports/DesignerGrid.h"
#include "reports/DesignerItems.h"
#include "reports/DesignerPageItem.h"
#include "reports/ReportSettings.h"

#include <QTimer>

#include <algorithm>
#include <cmath>

namespace morvale {

namespace {

constexpr double kBandGap = 6.0; // scene units between band strips, so each lower edge can be grabbed

// Rounds to a tenth of a millimetre: 12.345 becomes 123.45, rounds to 123, and comes back as 12.3.
double tenth(double mm)
{
    return std::round(mm * 10) / 10;
}

} // namespace

DesignerScene::DesignerScene(const DesignerGrid& grid, QObject* parent) : QGraphicsScene(parent), m_grid(grid)
{
    connect(this, &QGraphicsScene::selectionChanged, this, &DesignerScene::keepOneKindSelected);
}

// Runs on every selection change: when any element is selected, selected bands are dropped, so a
// rubber band over bands and elements leaves only the elements. The flag keeps the deselection
// from re-entering this handler and lets rebuilds pass untouched.
void DesignerScene::keepOneKindSelected()
{
    if (m_rebuilding)
        return;
    const QList<QGraphicsItem*> selected = selectedItems();
    const bool elements = std::any_of(selected.cbegin(), selected.cend(), [](QGraphicsItem* item) {
        return qgraphicsitem_cast<DesignerElementItem*>(item) != nullptr;
    });
    if (!elements)
        return;
    m_rebuilding = true;
    for (QGraphicsItem* item : selected) {
        if (qgraphicsitem_cast<DesignerBandItem*>(item) != nullptr)
            item->setSelected(false);
    }
    m_rebuilding = false;
}

DesignerScene::~DesignerScene()
{
    // Items call back into the designer; they go while it is still whole.
    m_rebuilding = true;
    clear();
}

// Group bands show the caption, the level counted from 1, and on a second line the expression of
// that level's header, so a level's header and footer carry the same text. Sub-detail bands show
// their sub-detail band's dataset, or nothing after the newline when subDetailOf is negative.
QString DesignerScene::bandLabel(const ReportDefinition& report, int index)
{
    const ReportBand& band = report.bands[index];
    switch (band.kind) {
    case ReportBand::Kind::GroupHeader:
    case ReportBand::Kind::GroupFooter: {
        const int level = report.groupLevel(index);
        const QString by = report.bands[report.groupHeaderIndex(level)].expression;
        return QStringLiteral("%1 %2\n%3").arg(bandCaption(band.kind)).arg(level + 1).arg(by);
    }
    case ReportBand::Kind::SubDetailHeader:
    case ReportBand::Kind::SubDetail:
    case ReportBand::Kind::SubDetailFooter: {
        const int sub = report.subDetailOf(index);
        return QStringLiteral("%1\n%2").arg(bandCaption(band.kind), sub >= 0 ? report.bands[sub].dataset : QString());
    }
    default:
        return bandCaption(band.kind);
    }
}

void DesignerScene::show(const ReportDefinition& report, const QList<DesignerElementRef>& selected)
{
    // Band indices are taken from the old items before clear() deletes them, so the same bands are
    // selected again in the rebuilt scene.
    QList<int> selectedBands;
    for (QGraphicsItem* item : selectedItems()) {
        if (auto* band = qgraphicsitem_cast<DesignerBandItem*>(item))
            selectedBands.append(band->index());
    }
    m_rebuilding = true;
    clear();
    m_spans.clear();
    // Scene units: the bands' top-left corner at 0,0; the paper around them with its margins.
    const bool marks = ReportSettings::program().showScriptIndicator;
    const QRectF content = report.contentRect();
    const QSizeF paper = report.paperSize();
    const double paperLeft = -content.left() * kDesignerScale;
    const double paperTop = -content.top() * kDesignerScale;
    // Band names sit in the gutter left of the paper, 4 units in from the gutter's edge.
    const double labelX = paperLeft - kDesignerGutter + 4;
    // Every item gets this callback for the changes its mouse handlers make.
    const auto changed = [this] { itemsChanged(); };
    // With bands of 20 and 30 mm, the first strip sits at 0 and the second at 20 * kDesignerScale
    // + 6; after the loop, y lies past the last band's gap.
    double y = 0;
    for (int b = 0; b < report.bands.size(); ++b) {
        const ReportBand& band = report.bands[b];
        // On a label sheet the detail band is one label.
        auto* strip = new DesignerBandItem(b, band.kind, bandLabel(report, b), marks && !band.script.trimmed().isEmpty(),
                                           report.bandWidth(b), band.height, changed, labelX, &m_grid);
        strip->setPos(0, y);
        addItem(strip);
        for (int i = 0; i < band.elements.size(); ++i) {
            auto* element = new DesignerElementItem(band.elements[i], i, marks, changed, &m_grid);
            // barcodeSample is asked only when it is set.
            if (band.elements[i].kind == ReportElement::Kind::Barcode && barcodeSample)
                element->setBarcodeSample(barcodeSample(b, i));
            element->setParentItem(strip);
            // Element selection comes from the caller as (band, index) pairs, not from the old
            // items.
            element->setSelected(selected.contains(qMakePair(b, i)));
        }
        strip->setSelected(selectedBands.contains(b));
        m_spans.append({y, band.height * kDesignerScale});
        y += band.height * kDesignerScale + kBandGap;
    }
    const double bottomMargin = report.margins.bottom() * kDesignerScale;
    // The sheet keeps the paper's height unless the stacked bands with their gaps, plus the top
    // and bottom margins, need more; it then reaches the bottom margin below the last gap.
    const double paperHeight = std::max(paper.height() * kDesignerScale, y - paperTop + bottomMargin);
    const QRectF sheet(paperLeft, paperTop, paper.width() * kDesignerScale, paperHeight);
    // The page item gets the whole sheet and the band area, which runs from 0,0 down to the bottom
    // margin.
    addItem(new DesignerPageItem(sheet, QRectF(0, 0, content.width() * kDesignerScale, sheet.bottom() - bottomMargin)));
    // The scene runs from the gutter's left edge to 20 units past the paper's right edge, and from
    // 10 units above the paper to 14 below it.
    setSceneRect(QRectF(paperLeft - kDesignerGutter, paperTop - 10, sheet.width() + kDesignerGutter + 20,
                        paperHeight + 24));
    m_rebuilding = false;
}

void DesignerScene::itemsChanged()
{
    // Called from inside an item's mouse handler: the scene may be rebuilt only after that handler returns.
    if (m_changeQueued || m_rebuilding)
        return;
    // Further calls made before the timer fires are dropped, so several changes in one pass give
    // one onItemsChanged; because the timer is tied to this scene, it does not fire once the scene
    // is gone.
    m_changeQueued = true;
    QTimer::singleShot(0, this, [this] {
        m_changeQueued = false;
        if (onItemsChanged)
            onItemsChanged();
    });
}

DesignerEdit DesignerScene::readBack(const ReportDefinition& report) const
{
    // Band heights go into a copy first, so that keptInBand below measures elements against the
    // heights the mouse gave.
    ReportDefinition resized = report;
    QList<DesignerElementItem*> elements;
    // One pass over all items: band heights are applied at once, while elements are gathered and
    // handled after every height is known.
    for (QGraphicsItem* item : items()) {
        if (auto* strip = qgraphicsitem_cast<DesignerBandItem*>(item)) {
            // A height the mouse did not change is left as the file has it.
            if (strip->index() < resized.bands.size()
                && std::abs(strip->heightMm() - resized.bands[strip->index()].height) > 1e-6)
                resized.bands[strip->index()].height = tenth(strip->heightMm());
        } else if (auto* element = qgraphicsitem_cast<DesignerElementItem*>(item)) {
            elements.append(element);
        }
    }
    QList<DesignerEditing::Move> moves;
    for (DesignerElementItem* item : std::as_const(elements)) {
        DesignerBandItem* own = item->band();
        // Items whose band or index no longer exists in the report are skipped.
        if (own == nullptr || own->index() >= report.bands.size()
            || item->index() >= report.bands[own->index()].elements.size())
            continue;
        // An element belongs to the band its middle is over, or else the nearest one.
        DesignerBandItem* target = DesignerBandItem::nearest(*this, item->mapRectToScene(item->rect()).center().y());
        QRectF r = item->element().rect;
        const QRectF stored = report.bands[own->index()].elements[item->index()].rect;
        auto same = [](double a, double b) { return std::abs(a - b) < 1e-6; };
        if (target == own && same(r.x(), stored.x()) && same(r.y(), stored.y()) && same(r.width(), stored.width())
            && same(r.height(), stored.height()))
            continue; // not touched: left as the file has it, even where it reaches past its band
        // Dropped over another band: the top becomes its distance below that band's top in
        // millimetres, snapped to the grid, while x, width and height keep the item's values.
        if (target != own)
            r.moveTop(m_grid.snap((item->scenePos().y() - target->scenePos().y()) / kDesignerScale));
        // The place is rounded to tenths, then fitted to the target band by keptInBand; if that
        // brings it back to the stored place in the same band, no move is listed.
        r = QRectF(tenth(r.x()), tenth(r.y()), tenth(r.width()), tenth(r.height()));
        r = DesignerEditing::keptInBand(resized, target->index(), r);
        if (target != own || r != stored)
            moves.append({{own->index(), item->index()}, target->index(), r});
    }
    // The edit applies the new heights and the moves together; when nothing moved, its selection
    // is the elements selected now.
    DesignerEdit edit = DesignerEditing::moved(resized, moves);
    if (moves.isEmpty())
        edit.selection = selectedElements();
    return edit;
}

QList<DesignerElementRef> DesignerScene::selectedElements() const
{
    QList<DesignerElementRef> selected;
    for (QGraphicsItem* item : selectedItems()) {
        auto* element = qgraphicsitem_cast<DesignerElementItem*>(item);
        if (element != nullptr && element->band() != nullptr)
            selected.append({element->band()->index(), element->index()});
    }
    // Sorted by band, then by element index, as the pairs compare.
    std::sort(selected.begin(), selected.end());
    return selected;
}

void DesignerScene::selectElements(const QList<DesignerElementRef>& elements)
{
    // The flag keeps keepOneKindSelected out of the steps in between, and one selectionChanged
    // follows the finished selection; references with no item are skipped.
    m_rebuilding = true;
    clearSelection();
    for (const auto& [band, index] : elements) {
        if (DesignerElementItem* item = elementItem(band, index))
            item->setSelected(true);
    }
    m_rebuilding = false;
    emit selectionChanged();
}

void DesignerScene::selectBand(int band)
{
    // As in selectElements, one selectionChanged follows; an unknown band leaves nothing selected.
    m_rebuilding = true;
    clearSelection();
    if (DesignerBandItem* item = bandItem(band))
        item->setSelected(true);
    m_rebuilding = false;
    emit selectionChanged();
}

int DesignerScene::selectedBand() const
{
    // The first band met in selectedItems order.
    for (QGraphicsItem* item : selectedItems()) {
        if (auto* band = qgraphicsitem_cast<DesignerBandItem*>(item))
            return band->index();
    }
    return -1;
}

DesignerBandItem* DesignerScene::bandItem(int index) const
{
    // A linear search over every item in the scene, elements included.
    for (QGraphicsItem* item : items()) {
        auto* band = qgraphicsitem_cast<DesignerBandItem*>(item);
        if (band != nullptr && band->index() == index)
            return band;
    }
    return nullptr;
}

DesignerElementItem* DesignerScene::elementItem(int band, int index) const
{
    // Only that band's children are searched, for the element with that index within the band.
    DesignerBandItem* strip = bandItem(band);
    if (strip == nullptr)
        return nullptr;
    for (QGraphicsItem* child : strip->childItems()) {
        auto* element = qgraphicsitem_cast<DesignerElementItem*>(child);
        if (element != nullptr && element->index() == index)
            return element;
    }
    return nullptr;
}

int DesignerScene::bandAt(const QPointF& scenePos) const
{
    // items() lists the topmost item first, so an element lying over its band answers first, with
    // its band's index; an element without a band gives -1.
    for (QGraphicsItem* item : items(scenePos)) {
        if (auto* band = qgraphicsitem_cast<DesignerBandItem*>(item))
            return band->index();
        if (auto* element = qgraphicsitem_cast<DesignerElementItem*>(item))
            return element->band() != nullptr ? element->band()->index() : -1;
    }
    return -1;
}

QRectF DesignerScene::selectionOutline() const
{
    // Starts null; uniting a null rectangle with another yields the other, so the outline stays
    // null only when no element is selected.
    QRectF outline;
    for (QGraphicsItem* item : selectedItems()) {
        if (qgraphicsitem_cast<DesignerElementItem*>(item) != nullptr)
            outline = outline.united(item->sceneBoundingRect());
    }
    return outline;
}

} // namespace morvale
