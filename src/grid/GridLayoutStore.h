#pragma once

#include <QString>

namespace morvale {

class DataGrid;
class GridState;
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
    static void store(const GridState& state, IniFile& ini, const QString& formName, const QString& viewName);

    // Applies every layout key found for the view; missing keys and sections leave the state as it is. A
    // column section naming a column the state lacks adds a column of that name. A missing file changes
    // nothing. Unreadable values (not a number, a width of 0 or less, an alignment or sort order that is no
    // such thing, a negative index) are skipped and the rest of the section still applies. Returns whether
    // the file had any section of the view.
    static bool restore(GridState& state, const IniFile& ini, const QString& formName, const QString& viewName);

    // The same for a grid's layout; a column the grid lacks is added to it empty and unbound.
    static void store(const DataGrid& grid, IniFile& ini, const QString& formName);
    static bool restore(DataGrid& grid, const IniFile& ini, const QString& formName);
};

} // namespace morvale
