/*
 * Computes new places and sizes for a group of element rectangles and returns them as a changed
 * copy in the caller's order. arranged takes the rectangles and a How. all, caption and objectName
 * give each How, its text and its object name. Computed edges are rounded with tenth. Spacing goes
 * through distributed, which sorts by position but writes each result back to the rectangle's own
 * slot.
 */
#include "reports/DesignerArrange.h"

#include <QObject>

#include <algorithm>
#include <cmath>
#include <numeric>

namespace morvale {

namespace {

// Rounds to one decimal: 12.34 becomes 123.4, rounds to 123 and comes back as 12.3.
double tenth(double mm)
{
    return std::round(mm * 10) / 10;
}

// Divides by one less than the count, so it needs at least two rectangles; arranged only calls it
// with three or more. Indices are sorted stably by leading edge, so ties keep list order.
QList<QRectF> distributed(QList<QRectF> rects, bool across)
{
    auto start = [across](const QRectF& r) { return across ? r.left() : r.top(); };
    auto length = [across](const QRectF& r) { return across ? r.width() : r.height(); };
    QList<int> order(rects.size());
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return start(rects[a]) < start(rects[b]); });
    const QRectF& first = rects[order.first()];
    const QRectF& last = rects[order.last()];
    double lengths = 0;
    for (int i : order)
        lengths += length(rects[i]);
    // Example across: lefts 0, 50 and 15, each 10 wide, give order 0, 2, 1, lengths 30, span 60
    // and gap (60 - 30) / 2 = 15, so the middle one moves to 0 + 10 + 15 = 25.
    const double span = start(last) + length(last) - start(first);
    const double gap = (span - lengths) / double(order.size() - 1);
    double at = start(first);
    for (int i : std::as_const(order)) {
        QRectF& r = rects[i];
        // Only the ones between the ends move. They move to the rounded position, while at keeps
        // counting unrounded so rounding does not add up along the row.
        if (i != order.first() && i != order.last()) {
            if (across)
                r.moveLeft(tenth(at));
            else
                r.moveTop(tenth(at));
        }
        at += length(r) + gap;
    }
    return rects;
}

} // namespace

QList<DesignerArrange::How> DesignerArrange::all()
{
    return {How::AlignLeft, How::AlignRight, How::AlignTop, How::AlignBottom, How::SameWidth, How::SameHeight,
            How::DistributeAcross, How::DistributeDown};
}

QString DesignerArrange::caption(How how)
{
    switch (how) {
    case How::AlignLeft: return QObject::tr("Align Left Edges");
    case How::AlignRight: return QObject::tr("Align Right Edges");
    case How::AlignTop: return QObject::tr("Align Top Edges");
    case How::AlignBottom: return QObject::tr("Align Bottom Edges");
    case How::SameWidth: return QObject::tr("Same Width");
    case How::SameHeight: return QObject::tr("Same Height");
    case How::DistributeAcross: return QObject::tr("Space Evenly Across");
    case How::DistributeDown: return QObject::tr("Space Evenly Down");
    }
    return {};
}

QString DesignerArrange::objectName(How how)
{
    switch (how) {
    case How::AlignLeft: return QStringLiteral("AlignLeftAction");
    case How::AlignRight: return QStringLiteral("AlignRightAction");
    case How::AlignTop: return QStringLiteral("AlignTopAction");
    case How::AlignBottom: return QStringLiteral("AlignBottomAction");
    case How::SameWidth: return QStringLiteral("SameWidthAction");
    case How::SameHeight: return QStringLiteral("SameHeightAction");
    case How::DistributeAcross: return QStringLiteral("DistributeAcrossAction");
    case How::DistributeDown: return QStringLiteral("DistributeDownAction");
    }
    return {};
}

int DesignerArrange::minimumCount(How how)
{
    // Distributing needs a middle element to move, so it takes three.
    return how == How::DistributeAcross || how == How::DistributeDown ? 3 : 2;
}

QList<QRectF> DesignerArrange::arranged(const QList<QRectF>& rects, How how)
{
    if (rects.size() < minimumCount(how))
        return rects;
    QList<QRectF> result = rects;
    auto edge = [&](auto pick, bool lowest) {
        double value = pick(rects.first());
        for (const QRectF& r : rects)
            value = lowest ? std::min(value, pick(r)) : std::max(value, pick(r));
        return value;
    };
    switch (how) {
    case How::AlignLeft: {
        const double left = edge([](const QRectF& r) { return r.left(); }, true);
        for (QRectF& r : result)
            r.moveLeft(left);
        break;
    }
    case How::AlignRight: {
        // The far edge is the largest left + width, and each rectangle is moved so its own far
        // edge meets it: lefts 10 and 40 with widths 25.3 and 12 give 52, so the first moves to
        // 26.7.
        const double right = edge([](const QRectF& r) { return r.left() + r.width(); }, false);
        for (QRectF& r : result)
            r.moveLeft(tenth(right - r.width()));
        break;
    }
    case How::AlignTop: {
        const double top = edge([](const QRectF& r) { return r.top(); }, true);
        for (QRectF& r : result)
            r.moveTop(top);
        break;
    }
    case How::AlignBottom: {
        const double bottom = edge([](const QRectF& r) { return r.top() + r.height(); }, false);
        for (QRectF& r : result)
            r.moveTop(tenth(bottom - r.height()));
        break;
    }
    // setWidth keeps the left edge. The first rectangle's size is the one copied, so the first
    // rectangle stays as it is.
    case How::SameWidth:
        for (QRectF& r : result)
            r.setWidth(rects.first().width());
        break;
    case How::SameHeight:
        for (QRectF& r : result)
            r.setHeight(rects.first().height());
        break;
    case How::DistributeAcross: return distributed(rects, true);
    case How::DistributeDown: return distributed(rects, false);
    }
    return result;
}

} // namespace morvale
