#pragma once

#include "reports/ReportPage.h"

namespace morvale {

// Grows a band to its text and cuts it where a page ends.
class BandLayout final
{
public:
    BandLayout() = delete;

    // items hold their designed places (from the band's top) and, for text, their lines. A text of several
    // lines taller than its place grows downwards; everything that starts below its designed bottom moves down
    // by as much,
    // and the band grows by the most any element grew or moved. Boxes and vertical lines that reach the band's
    // bottom stretch with it.
    static LaidOutBand arrange(double designedHeight, QList<ReportItem> items);

    // Takes from band the part that fits in room and returns it; what is left stays in band, moved up.
    // A text is cut between its lines, a picture or a code is never cut (it goes to the next part whole), a box
    // or a line is cut where the part ends. When nothing would fit and force is set (room is a whole page), the
    // first line or picture goes into the part anyway, so a band taller than a page still prints.
    static LaidOutBand takeFitting(LaidOutBand& band, double room, bool force);
};

} // namespace morvale
