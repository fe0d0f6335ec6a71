#pragma once

#include <QMarginsF>
#include <QRectF>
#include <QSizeF>
#include <QString>

namespace morvale {

// A sheet of labels: `across` labels side by side and `down` rows of them, each width x height millimetres,
// with gapAcross between two labels of a row and gapDown between two rows. The first label's top-left corner
// lies at the page's left and top margins; the right and bottom margins are not used. Labels fill a sheet
// across, then down. A sheet with `across` 0 is no sheet: the report prints as a list.
struct LabelSheet
{
    int across = 0;
    int down = 0;
    double width = 0;     // millimetres
    double height = 0;
    double gapAcross = 0;
    double gapDown = 0;

    bool isOn() const { return across > 0; }
    int perPage() const { return across * down; }
    // The place of label `index` (0 is the first on the sheet) on the paper, in millimetres.
    QRectF cell(int index, const QMarginsF& margins) const;
    // Why the labels cannot be printed on this paper, in plain words; empty when they can.
    QString problem(const QSizeF& paper, const QMarginsF& margins) const;

    bool operator==(const LabelSheet&) const = default;

    // Most label sheets hold far fewer; more is a damaged file.
    static constexpr int kMostAcross = 20;
    static constexpr int kMostDown = 50;
};

} // namespace morvale
