/*
 * Computes where a label lies on the paper, and checks that a label layout fits the paper, naming
 * the first rule it breaks.
 */
#include "reports/LabelSheet.h"

#include <QLocale>

#include <algorithm>

namespace morvale {

namespace {

constexpr double kEpsilon = 1e-6;

QString mm(double value)
{
    // Uses the C locale, so sizes in the messages always use a decimal point.
    return QLocale::c().toString(value, 'g', 6) + QStringLiteral(" mm");
}

} // namespace

QRectF LabelSheet::cell(int index, const QMarginsF& margins) const
{
    const int column = across > 0 ? index % across : 0;
    // Rows wrap by down, so an index past one sheet lands where it would on the next: with 3
    // across and 2 down, index 7 is column 1 of row 0.
    const int row = across > 0 ? (index / across) % std::max(down, 1) : 0;
    return QRectF(margins.left() + column * (width + gapAcross), margins.top() + row * (height + gapDown), width,
                  height);
}

QString LabelSheet::problem(const QSizeF& paper, const QMarginsF& margins) const
{
    if (!isOn())
        return {};
    if (across < 1 || across > kMostAcross || down < 1 || down > kMostDown)
        return QStringLiteral("a label sheet holds 1 to %1 labels across and 1 to %2 down")
            .arg(kMostAcross)
            .arg(kMostDown);
    if (width <= 0 || height <= 0)
        return QStringLiteral("a label needs a width and a height");
    if (gapAcross < 0 || gapDown < 0)
        return QStringLiteral("the gaps between labels cannot be less than 0");
    // Only the left margin counts: 10 mm left with 3 labels of 60 and gaps of 5 needs 10 + 180 +
    // 10 = 200 mm.
    const double needWidth = margins.left() + across * width + (across - 1) * gapAcross;
    if (needWidth > paper.width() + kEpsilon)
        return QStringLiteral("%1 label(s) of %2 across need %3 from the paper's left edge, but the paper is only "
                              "%4 wide")
            .arg(across)
            .arg(mm(width), mm(needWidth), mm(paper.width()));
    const double needHeight = margins.top() + down * height + (down - 1) * gapDown;
    if (needHeight > paper.height() + kEpsilon)
        return QStringLiteral("%1 row(s) of labels %2 high need %3 from the paper's top edge, but the paper is only "
                              "%4 high")
            .arg(down)
            .arg(mm(height), mm(needHeight), mm(paper.height()));
    return {};
}

} // namespace morvale
