#pragma once

#include <QList>
#include <QRectF>
#include <QString>

namespace morvale {

// Lining up the places of several elements (millimetres in their bands). The edges go to the outermost
// edge of the group: left to the leftmost, bottom to the lowest. Same width and height take the first
// element's, the one the designer's panel shows. Distributing keeps the first and the last in place (by
// their left or top edge) and puts equal gaps between the others.
class DesignerArrange final
{
public:
    enum class How { AlignLeft, AlignRight, AlignTop, AlignBottom, SameWidth, SameHeight, DistributeAcross,
                     DistributeDown };

    DesignerArrange() = delete;

    static QList<How> all();
    static QString caption(How how);
    static QString objectName(How how);
    // How many elements it takes: 2, and 3 to distribute.
    static int minimumCount(How how);
    // The rectangles arranged; fewer than minimumCount come back as they are.
    static QList<QRectF> arranged(const QList<QRectF>& rects, How how);
};

} // namespace morvale
