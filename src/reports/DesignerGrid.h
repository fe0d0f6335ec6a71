#pragma once

#include <QList>

#include <cmath>

namespace morvale {

// The designer's grid: drawn on the bands and snapped to when on. Its size is also the step of the arrow
// keys, on or off. Millimetres from each band's top-left corner.
struct DesignerGrid
{
    bool on = true;
    double size = 2.0;

    // The sizes offered.
    static QList<double> sizes() { return {1.0, 2.0, 2.5, 5.0, 10.0}; }

    // A length snapped to the grid when it is on, to a tenth of a millimetre when not.
    double snap(double mm) const
    {
        if (on && size > 0)
            return std::round(mm / size) * size;
        return std::round(mm * 10) / 10;
    }
    bool operator==(const DesignerGrid&) const = default;
};

} // namespace morvale
