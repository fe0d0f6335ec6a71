/*
 * Reads and writes the main window's part of an IniFile. restoreLayouts loads both grid layouts
 * under the form name; save writes section Morvale's four geometry keys, then both grid layouts
 * and, when given, the alternates window's layout.
 */
#include "mainwindow/MainWindowStore.h"

#include "config/IniFile.h"
#include "grid/GridLayoutStore.h"
#include "library/TGageChoice.h"
#include "mainwindow/MainGrids.h"

#include <QFileInfo>

namespace morvale {

bool MainWindowStore::restoreLayouts(DataGrid& masterGrid, DataGrid& kitGrid, const QString& iniPath)
{
    // Checked before opening, so a missing file returns false and leaves both grids as they were.
    if (!QFileInfo::exists(iniPath))
        return false;
    const IniFile file(iniPath);
    GridLayoutStore::restore(masterGrid, file, QLatin1String(MainGrids::kFormName));
    GridLayoutStore::restore(kitGrid, file, QLatin1String(MainGrids::kFormName));
    return true;
}

void MainWindowStore::save(const QString& iniPath, const Geometry& geometry, const DataGrid& masterGrid,
                           const DataGrid& kitGrid, const TGageChoice* alternates)
{
    IniFile file(iniPath);
    const QString section = QStringLiteral("Morvale");
    file.writeInteger(section, QStringLiteral("Height"), geometry.height);
    file.writeInteger(section, QStringLiteral("Width"), geometry.width);
    file.writeInteger(section, QStringLiteral("Splitter"), geometry.splitter);
    file.writeInteger(section, QStringLiteral("FindIndex"), geometry.findIndex);
    // Both layouts are stored under the same form name that restoreLayouts reads, so a saved file
    // can be restored the same way.
    GridLayoutStore::store(masterGrid, file, QLatin1String(MainGrids::kFormName));
    GridLayoutStore::store(kitGrid, file, QLatin1String(MainGrids::kFormName));
    if (alternates)
        alternates->storeLayout(file);
}

} // namespace morvale
