#pragma once

#include <QString>

namespace morvale {

class DataGrid;
class IniFile;

// Keeps a grid view's layout in the configuration file: one section for the view
// ("<form>.<view>: TcxGridDBTableView") and one per column ("<form>.<view>/<column>: TcxGridDBColumn"), each
// starting with a line holding only "=", keys in a fixed order. The view's filter is not part of it.
class GridLayoutStore final
{
public:
    static QString viewSection(const QString& formName, const QString& viewName);
    static QString columnSection(const QString& formName, const QString& viewName, const QString& columnName);

    // Writes the view's section and a section per column (in the order the columns are shown), replacing
    // those keys and leaving every other section and key of the file as it is.
    static void store(const DataGrid& grid, IniFile& ini, const QString& formName);

    // Applies every layout key found for the view; missing keys and sections leave the view as it is. A
    // column section naming a column the view lacks adds an empty, unbound column. A missing file changes
    // nothing. Unreadable values are skipped. Returns whether the file had any section of the view.
    static bool restore(DataGrid& grid, const IniFile& ini, const QString& formName);
};

} // namespace morvale
