/*
 * Builds the two main-window grids from fixed column lists. Each column's component name is the
 * view name plus the field, and each status column carries a table of status value, caption and
 * picture. createMasterGrid and createKitGrid each make a DataGrid, give it its columns and set
 * sorting, grouping and a zero minimum height. Only the master grid allows grouping and sorts by
 * displayed text.
 */
#include "mainwindow/MainGrids.h"

#include "data/KitStatus.h"
#include "grid/DataGrid.h"
#include "ui/StatusImages.h"

namespace morvale {

namespace {

// For example, view cxGrid2DBTableView1 and field GageSN give component cxGrid2DBTableView1GageSN;
// an empty caption falls back to the field, so that header reads GageSN.
GridColumn column(const QString& view, const QString& field, const QString& caption, int width)
{
    GridColumn c;
    c.componentName = view + field;
    c.fieldName = field;
    c.caption = caption.isEmpty() ? field : caption;
    c.width = width;
    return c;
}

// MainGrids is not a QObject and has no tr of its own, so the text is translated in QObject's
// context.
QString tr(const char* text)
{
    return QObject::tr(text);
}

} // namespace

// Five statuses; USED, Not In Library, Calibration and PERMANENT are only in the kit list.
QVector<StatusItem> MainGrids::masterStatusItems()
{
    return {
        {ksNoKit, tr("NO KIT"), StatusImages::House},
        {ksMachine, tr("MACHINE"), StatusImages::MachinePin},
        {ksMachineIncomplete, tr("MACHINE INCOMPLETE"), StatusImages::MachineIncompletePin},
        {ksCrib, tr("CRIB"), StatusImages::CribTray},
        {ksCribIncomplete, tr("CRIB INCOMPLETE"), StatusImages::CribIncompleteTray},
    };
}

QVector<StatusItem> MainGrids::kitStatusItems()
{
    // 17 reads "CRIB COMPLETE" here, unlike the master grid's "CRIB INCOMPLETE"; the picture is the same.
    return {
        {ksNoKit, tr("NO KIT"), StatusImages::House},
        {ksMachine, tr("MACHINE"), StatusImages::MachinePin},
        {ksUsed, tr("USED"), StatusImages::UsedArrow},
        {ksNotInLibrary, tr("Not In Library"), StatusImages::Question},
        {ksCalibration, tr("Calibration"), StatusImages::Wrench},
        {ksCrib, tr("CRIB"), StatusImages::CribTray},
        {ksCribIncomplete, tr("CRIB COMPLETE"), StatusImages::CribIncompleteTray},
        {ksPermanent, tr("PERMANENT"), StatusImages::PermanentGear},
    };
}

QVector<GridColumn> MainGrids::masterColumns()
{
    const QString view = QStringLiteral("cxGrid1DBTableView1");
    // The master view's widths are ours: wide enough for the shop's part numbers and descriptions.
    GridColumn at = column(view, QStringLiteral("P_CHECKED_OUT"), tr("AT"), 46);
    // AT is the only master column with a status table and is left out of the quick list; AT and
    // Machine are the two columns with a filter drop-down.
    at.statusItems = masterStatusItems();
    at.headerAlignment = Qt::AlignHCenter;
    at.inQuickList = false;
    at.hasFilterDropDown = true;

    // Only the first four master columns centre their headers; the rest keep the default
    // alignment.
    GridColumn partNumber = column(view, QStringLiteral("P_PART_NUMBER"), tr("Part #"), 110);
    partNumber.headerAlignment = Qt::AlignHCenter;
    GridColumn operation = column(view, QStringLiteral("P_OPERATION"), tr("OP"), 40);
    operation.headerAlignment = Qt::AlignHCenter;
    GridColumn description = column(view, QStringLiteral("P_PART_DESCRIPTION"), tr("Description"), 170);
    description.headerAlignment = Qt::AlignHCenter;
    GridColumn machine = column(view, QStringLiteral("T_MACHINE"), tr("Machine"), 150);
    machine.hasFilterDropDown = true;

    // This is the designed order; P_FIG_CODE and P_ID show their field names as captions.
    return {
        at,
        partNumber,
        operation,
        description,
        machine,
        column(view, QStringLiteral("P_OP_DESCRIPTION"), tr("Op Descrip"), 140),
        column(view, QStringLiteral("P_FIG_CODE"), QString(), 80),
        column(view, QStringLiteral("P_ID"), QString(), 60),
    };
}

QVector<GridColumn> MainGrids::kitColumns()
{
    const QString view = QStringLiteral("cxGrid2DBTableView1");
    GridColumn kit = column(view, QStringLiteral("CheckedOut"), tr("Kit"), 46);
    kit.statusItems = kitStatusItems();
    kit.headerAlignment = Qt::AlignHCenter;
    // Kit centres its cells as well as its header, whereas the master's AT centres only the
    // header.
    kit.alignmentHorz = AlignmentHorz::Center;

    // The component name is built from T_Link, giving cxGrid2DBTableView1T_Link, while the field
    // is then set to T_LINK, so the two differ in case.
    GridColumn link = column(view, QStringLiteral("T_Link"), QStringLiteral("T_LINK"), 60);
    link.fieldName = QStringLiteral("T_LINK");

    // Eight of these twelve columns show their field name as caption.
    return {
        kit,
        column(view, QStringLiteral("GageSN"), QString(), 81),
        column(view, QStringLiteral("Suffix"), QString(), 49),
        column(view, QStringLiteral("GageLocation"), tr("Location"), 106),
        column(view, QStringLiteral("GageDescription"), tr("Description"), 210),
        column(view, QStringLiteral("PictureLink"), QString(), 140),
        column(view, QStringLiteral("S_COUNTER"), QString(), 70),
        column(view, QStringLiteral("S_ID"), QString(), 50),
        column(view, QStringLiteral("S_NUMBER"), QString(), 70),
        column(view, QStringLiteral("Category"), QString(), 90),
        link,
        column(view, QStringLiteral("Machine"), QString(), 100),
    };
}

} // namespace morvale

namespace morvale {

DataGrid* MainGrids::createMasterGrid(QWidget* parent)
{
    // The view name is the same string masterColumns uses as its component prefix.
    auto* grid = new DataGrid(QStringLiteral("cxGrid1"), QStringLiteral("cxGrid1DBTableView1"), parent);
    grid->setColumns(masterColumns());
    // The "AT" column sorts by its descriptions, like every column here: by the text shown.
    grid->setSortByDisplayText(true);
    grid->setGroupingAllowed(true);
    // A zero minimum means the panel's layout can give the grid any height down to 0.
    grid->setMinimumHeight(0);
    return grid;
}

DataGrid* MainGrids::createKitGrid(QWidget* parent)
{
    auto* grid = new DataGrid(QStringLiteral("cxGrid2"), QStringLiteral("cxGrid2DBTableView1"), parent);
    grid->setColumns(kitColumns());
    // The kit grid sorts by stored values and allows no grouping.
    grid->setSortByDisplayText(false);
    grid->setGroupingAllowed(false);
    grid->setMinimumHeight(0);
    return grid;
}

} // namespace morvale
