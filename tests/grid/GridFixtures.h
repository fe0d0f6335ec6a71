/*
 * Builds the column designs of the master grid (part programs) and the kit grid (kit lines) that
 * the benchmark and screenshot tools pass to DataGrid::setColumns. Each column's component name is
 * its view name followed by the field name. Its caption falls back to the field name when none is
 * given. The status columns, AT on the master grid and Kit on the kit grid, carry lists of status
 * items that pair stored status numbers with captions.
 */
#pragma once

#include "grid/GridColumn.h"

#include <QVector>

// Grid column designs as the main window's two grids use them.
namespace morvale::test {

inline QVector<StatusItem> masterStatusItems()
{
    // Each entry gives a stored status number, its caption and one more number. Statuses 0, 1, 10,
    // 16 and 17 are the values bench_grid and grid_screenshot give P_CHECKED_OUT.
    return {{0, QStringLiteral("NO KIT"), 4},
            {1, QStringLiteral("MACHINE"), 9},
            {10, QStringLiteral("MACHINE INCOMPLETE"), 14},
            {16, QStringLiteral("CRIB"), 16},
            {17, QStringLiteral("CRIB INCOMPLETE"), 17}};
}

inline QVector<StatusItem> kitStatusItems()
{
    // Kit statuses share 0, 1 and 16 with the master list and add 2, 6, 15 and 18, but have no
    // entry for 10. 17 is captioned CRIB COMPLETE here but CRIB INCOMPLETE on the master list.
    return {{0, QStringLiteral("NO KIT"), 4},          {1, QStringLiteral("MACHINE"), 9},
            {2, QStringLiteral("USED"), 7},            {6, QStringLiteral("Not In Library"), 6},
            {15, QStringLiteral("Calibration"), 15},   {16, QStringLiteral("CRIB"), 16},
            {17, QStringLiteral("CRIB COMPLETE"), 17}, {18, QStringLiteral("PERMANENT"), 18}};
}

inline GridColumn gridColumn(const QString& component, const QString& field, const QString& caption)
{
    GridColumn c;
    c.componentName = component;
    c.fieldName = field;
    // An empty caption shows the field name, so a P_ID column given no caption is captioned P_ID.
    c.caption = caption.isEmpty() ? field : caption;
    return c;
}

inline QVector<GridColumn> masterColumns()
{
    // This view name prefixes every master component name, e.g. cxGrid1DBTableView1P_ID, the form
    // bench_grid uses to address columns.
    const QString v = QStringLiteral("cxGrid1DBTableView1");
    GridColumn at = gridColumn(v + QStringLiteral("P_CHECKED_OUT"), QStringLiteral("P_CHECKED_OUT"), QStringLiteral("AT"));
    at.statusItems = masterStatusItems();
    at.headerAlignment = Qt::AlignHCenter;
    // AT stays out of the quick list but offers a filter drop-down, as does Machine below.
    at.inQuickList = false;
    at.hasFilterDropDown = true;
    GridColumn part = gridColumn(v + QStringLiteral("P_PART_NUMBER"), QStringLiteral("P_PART_NUMBER"), QStringLiteral("Part #"));
    part.headerAlignment = Qt::AlignHCenter;
    GridColumn op = gridColumn(v + QStringLiteral("P_OPERATION"), QStringLiteral("P_OPERATION"), QStringLiteral("OP"));
    op.headerAlignment = Qt::AlignHCenter;
    GridColumn description = gridColumn(v + QStringLiteral("P_PART_DESCRIPTION"), QStringLiteral("P_PART_DESCRIPTION"),
                                        QStringLiteral("Description"));
    description.headerAlignment = Qt::AlignHCenter;
    GridColumn machine = gridColumn(v + QStringLiteral("T_MACHINE"), QStringLiteral("T_MACHINE"), QStringLiteral("Machine"));
    machine.hasFilterDropDown = true;
    return {at,
            part,
            op,
            description,
            machine,
            gridColumn(v + QStringLiteral("P_OP_DESCRIPTION"), QStringLiteral("P_OP_DESCRIPTION"), QStringLiteral("Op Descrip")),
            gridColumn(v + QStringLiteral("P_FIG_CODE"), QStringLiteral("P_FIG_CODE"), QString()),
            gridColumn(v + QStringLiteral("P_ID"), QStringLiteral("P_ID"), QString())};
}

inline QVector<GridColumn> kitColumns()
{
    const QString v = QStringLiteral("cxGrid2DBTableView1");
    GridColumn kit = gridColumn(v + QStringLiteral("CheckedOut"), QStringLiteral("CheckedOut"), QStringLiteral("Kit"));
    kit.statusItems = kitStatusItems();
    kit.headerAlignment = Qt::AlignHCenter;
    // Kit centres its cells as well as its header. Its width, like those of the next three
    // columns, is fixed.
    kit.alignmentHorz = AlignmentHorz::Center;
    kit.width = 46;
    GridColumn serial = gridColumn(v + QStringLiteral("GageSN"), QStringLiteral("GageSN"), QString());
    serial.width = 81;
    GridColumn suffix = gridColumn(v + QStringLiteral("Suffix"), QStringLiteral("Suffix"), QString());
    suffix.width = 49;
    GridColumn location = gridColumn(v + QStringLiteral("GageLocation"), QStringLiteral("GageLocation"), QStringLiteral("Location"));
    location.width = 106;
    return {kit,
            serial,
            suffix,
            location,
            gridColumn(v + QStringLiteral("GageDescription"), QStringLiteral("GageDescription"), QStringLiteral("Description")),
            gridColumn(v + QStringLiteral("PictureLink"), QStringLiteral("PictureLink"), QString()),
            gridColumn(v + QStringLiteral("S_COUNTER"), QStringLiteral("S_COUNTER"), QString()),
            gridColumn(v + QStringLiteral("S_ID"), QStringLiteral("S_ID"), QString()),
            gridColumn(v + QStringLiteral("S_NUMBER"), QStringLiteral("S_NUMBER"), QString()),
            gridColumn(v + QStringLiteral("Category"), QStringLiteral("Category"), QString()),
            gridColumn(v + QStringLiteral("T_Link"), QStringLiteral("T_LINK"), QString()),
            gridColumn(v + QStringLiteral("Machine"), QStringLiteral("Machine"), QString())};
}

} // namespace morvale::test
