#pragma once

#include "grid/GridColumn.h"

#include <QString>

namespace morvale {

// What a user may change of one grid column and what a layout keeps of it. The width is remembered while
// the column is hidden, for when it is shown again.
struct GridColumnState
{
    static constexpr int DefaultWidth = 64;

    QString componentName;
    int width = DefaultWidth;
    bool visible = true;
    AlignmentHorz alignment = AlignmentHorz::Left;
    SortOrder sortOrder = SortOrder::None;
    bool wasVisibleBeforeGrouping = true;
};

} // namespace morvale
