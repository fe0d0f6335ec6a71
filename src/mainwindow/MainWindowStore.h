#pragma once

#include <QString>

namespace morvale {

class DataGrid;
class TGageChoice;

// What the main window keeps in Morvale.ini besides the settings: the layouts of its two grids, read at
// the start (from the user's file) and by Reset Columns (from the default-layout copy beside the program),
// and the close-time save of the geometry, the Find Gage choice and the three grid layouts. Errors of the
// file are thrown (AppError); every other section and key of the file is kept.
class MainWindowStore final
{
public:
    MainWindowStore() = delete;

    // The values of section "Morvale" that the close writes.
    struct Geometry
    {
        int height = 0;
        int width = 0;
        int splitter = 0;
        int findIndex = -1;
    };

    // The master view's layout, then the kit view's; false (nothing changes) when the file is not there.
    static bool restoreLayouts(DataGrid& masterGrid, DataGrid& kitGrid, const QString& iniPath);
    // alternates may be null: its layout is then not written.
    static void save(const QString& iniPath, const Geometry& geometry, const DataGrid& masterGrid,
                     const DataGrid& kitGrid, const TGageChoice* alternates);
};

} // namespace morvale
