#pragma once

#include "grid/GridColumn.h"

#include <QVector>

class QWidget;

namespace morvale {

class DataGrid;

// The designed grids of the main window: the master grid `cxGrid1` (view `cxGrid1DBTableView1`, the part
// programs) and the kit grid `cxGrid2` (view `cxGrid2DBTableView1`, the kit lines), with their columns in
// designed order.
class MainGrids final
{
public:
    MainGrids() = delete;

    static constexpr auto kFormName = "Form1";

    static QVector<GridColumn> masterColumns();
    static QVector<GridColumn> kitColumns();
    static QVector<StatusItem> masterStatusItems(); // the "AT" column
    static QVector<StatusItem> kitStatusItems();    // the "Kit" column

    static DataGrid* createMasterGrid(QWidget* parent);
    static DataGrid* createKitGrid(QWidget* parent);
};

} // namespace morvale
