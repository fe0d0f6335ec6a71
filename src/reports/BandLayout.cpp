/*
 * Lays out a band's items vertically and splits a laid-out band where a page ends. arrange works
 * out how far each multi-line text needs to grow beyond its designed height, pushes every element
 * that lies wholly below a grown one down by the growth above it, and extends the band, plus the
 * boxes anchored to its bottom, by the same amount. takeFitting lowers a cut position until it
 * crosses no line of text and no item that must stay whole, returns the items above the cut, and
 * leaves the rest in the band, moved up to start at zero, for the next call. Both functions treat
 * an item with a positive lineHeight as text whose lines are separated by newlines.
 */
#include "reports/BandLayout.h"

#include <algorithm>
#include <cmath>

namespace morvale {

namespace {

// A tolerance, so that edges which meet after floating-point arithmetic still count as touching.
constexpr double kEpsilon = 1e-6;

bool isText(const ReportItem& item)
{
    // Any item without a positive line height is handled as a non-text item.
    return item.lineHeight > 0;
}

int lineCount(const ReportItem& item)
{
    // For example, "a\nb" counts 2 lines; a non-text item counts 0.
    return isText(item) ? int(item.text.count(QLatin1Char('\n')) + 1) : 0;
}

// Lines of a text item that end above y (band coordinates).
int linesAbove(const ReportItem& item, double y)
{
    const double first = item.rect.top() + item.textOffset;
    // Example: top 10, textOffset 2, lineHeight 5 and y 22 give (22 - 12) / 5 = 2 lines. The
    // epsilon lets a line ending exactly at y count despite rounding, and the clamp keeps the
    // result between 0 and the number of lines.
    const int fitting = int(std::floor((y - first) / item.lineHeight + kEpsilon));
    return std::clamp(fitting, 0, lineCount(item));
}

} // namespace

LaidOutBand BandLayout::arrange(double designedHeight, QList<ReportItem> items)
{
    const qsizetype n = items.size();
    QList<double> growth(n, 0.0);
    QList<QRectF> designed(n);
    for (qsizetype i = 0; i < n; ++i) {
        designed[i] = items[i].rect;
        // A text of one line keeps its place even when the line is a little taller than it.
        if (isText(items[i]) && lineCount(items[i]) > 1) {
            // Example: 3 lines of height 12 with offset 2 need 38 units; in a place 20 high the
            // text grows by 18.
            const double needed = items[i].textOffset + lineCount(items[i]) * items[i].lineHeight;
            growth[i] = std::max(0.0, needed - designed[i].height());
        }
    }
    // Elements are moved in order of their tops, so a chain of growing elements adds up.
    QList<qsizetype> order(n);
    for (qsizetype i = 0; i < n; ++i)
        order[i] = i;
    // The stable sort keeps design order among elements whose tops are equal.
    std::stable_sort(order.begin(), order.end(),
                     [&](qsizetype a, qsizetype b) { return designed[a].top() < designed[b].top(); });
    QList<double> shift(n, 0.0);
    double extra = 0;
    // Each element's shift is the largest shift plus growth of any element that ends at or above
    // its top. Example: A grows by 10, B lies below A and grows by 5, and C lies below B, so B
    // moves down 10 and C moves down 15.
    for (qsizetype j : std::as_const(order)) {
        for (qsizetype i : std::as_const(order)) {
            if (i != j && designed[i].bottom() <= designed[j].top() + kEpsilon)
                shift[j] = std::max(shift[j], shift[i] + growth[i]);
        }
        // extra is the farthest any element's bottom moved down, and the band grows by exactly
        // that much.
        extra = std::max(extra, shift[j] + growth[j]);
    }
    LaidOutBand band;
    band.height = designedHeight + extra;
    for (qsizetype i = 0; i < n; ++i) {
        ReportItem& item = items[i];
        item.rect = designed[i].translated(0, shift[i]);
        item.rect.setHeight(designed[i].height() + growth[i]);
        // Stretching applies only to non-text items that need not stay whole, are taller than 2
        // units, and reach the designed bottom to within 0.01.
        const bool stretches = !isText(item) && !item.keepsWhole() && designed[i].height() > 2.0
                               && designed[i].bottom() >= designedHeight - 0.01;
        if (stretches && extra > 0)
            item.rect.setBottom(band.height - (designedHeight - designed[i].bottom()));
    }
    band.items = std::move(items);
    return band;
}

LaidOutBand BandLayout::takeFitting(LaidOutBand& band, double room, bool force)
{
    double cut = std::min(room, band.height);
    // Lower the cut until no line of text and no picture is cut through.
    for (bool changed = true; changed;) {
        changed = false;
        for (const ReportItem& item : std::as_const(band.items)) {
            // Items wholly above or wholly below the cut place no limit on it.
            if (item.rect.top() >= cut - kEpsilon || item.rect.bottom() <= cut + kEpsilon)
                continue;
            double limit = cut;
            if (isText(item)) {
                const int k = linesAbove(item, cut);
                // Example: the first line starts at 12 with height 5 and the cut is at 24, so k is
                // 2 and the cut drops to 22.
                if (k < lineCount(item))
                    limit = item.rect.top() + item.textOffset + k * item.lineHeight;
                // If no line fits, the whole text goes to the rest, so the cut drops to the text's
                // top.
                if (k == 0)
                    limit = item.rect.top();
            } else if (item.keepsWhole()) {
                limit = item.rect.top();
            }
            if (limit < cut - kEpsilon) {
                cut = limit;
                changed = true;
            }
        }
    }
    // A cut at zero puts nothing on this part; on a full page that would stop the report from ever
    // moving on, so force takes at least the first line or the first whole item.
    if (cut <= kEpsilon && force) {
        // Nothing fits even on an empty page: the first line (or picture) goes here regardless.
        cut = std::min(room, band.height);
        // least is the lowest bottom among the first lines of texts and among the items that stay
        // whole.
        double least = band.height;
        for (const ReportItem& item : std::as_const(band.items)) {
            if (isText(item))
                least = std::min(least, item.rect.top() + item.textOffset + item.lineHeight);
            else if (item.keepsWhole())
                least = std::min(least, item.rect.bottom());
        }
        cut = std::max(cut, std::min(least, band.height));
    }

    LaidOutBand first;
    first.height = cut;
    LaidOutBand rest;
    // What remains below the cut; it is never negative.
    rest.height = std::max(0.0, band.height - cut);
    for (const ReportItem& item : std::as_const(band.items)) {
        if (item.rect.bottom() <= cut + kEpsilon) {
            first.items << item;
            continue;
        }
        if (item.rect.top() >= cut - kEpsilon) {
            ReportItem moved = item;
            // Moved up so that the rest begins at zero.
            moved.rect.translate(0, -cut);
            rest.items << moved;
            continue;
        }
        // The item reaches over the cut.
        ReportItem upper = item;
        ReportItem lower = item;
        upper.rect.setBottom(cut);
        lower.rect = QRectF(item.rect.left(), 0, item.rect.width(), item.rect.bottom() - cut);
        if (isText(item)) {
            const QStringList lines = item.lines();
            // On a forced cut at least one line goes into this part, even though that line reaches
            // past the cut.
            const int k = std::max(linesAbove(item, cut), force && cut > kEpsilon ? 1 : 0);
            upper.text = lines.mid(0, k).join(QLatin1Char('\n'));
            lower.text = lines.mid(k).join(QLatin1Char('\n'));
            // The upper rect is extended to cover the lines placed in it, which after a forced
            // line can reach below the cut.
            upper.rect.setBottom(std::max(cut, item.rect.top() + item.textOffset + k * item.lineHeight));
            // The distance from the rest's top to where line k + 1 starts, or zero when that line
            // starts at the cut.
            lower.textOffset = std::max(0.0, item.rect.top() + item.textOffset + k * item.lineHeight - cut);
            if (k > 0)
                first.items << upper;
            if (k < lines.size())
                rest.items << lower;
        } else if (item.keepsWhole()) {
            // Only a forced cut reaches here: the picture or code stays whole on this part.
            first.items << item;
        } else {
            // The open edges mark the sides where a box was cut.
            upper.openEdges |= ReportItem::BottomOpen;
            lower.openEdges |= ReportItem::TopOpen;
            first.items << upper;
            rest.items << lower;
        }
    }
    // The band now holds only the rest; the caller calls again with the next page's room.
    band = std::move(rest);
    return first;
}

} // namespace morvale
