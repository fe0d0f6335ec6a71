#pragma once

#include <QObject>

namespace morvale {

class DataGrid;
struct MainWindowUi;

// Which of the main window's commands may run now, and their items and buttons enabled to match.
//
// The kit commands (Check Out, Check In, the four location items, Choose Alternate, Show Picture and the
// report items that print or preview a kit) act on the master grid's current program. While the master
// grid's current row is a group row, that program is a row the user does not see marked, perhaps inside a
// collapsed group: the commands then act on nothing and are disabled, and the kit grid, whose lines
// belong to that program, is shown disabled too. While the kit grid's current row is a group row, the
// kit-line commands (Choose Alternate, Show Picture) are disabled the same way. Read-only mode keeps
// Check Out and Check In disabled.
class CommandAvailability final : public QObject
{
    Q_OBJECT
public:
    CommandAvailability(MainWindowUi& ui, DataGrid& masterGrid, DataGrid& kitGrid, QObject* parent = nullptr);

    void setReadOnly(bool on);
    // A program row is current in the master grid.
    bool kitCommandsAllowed() const;
    // And no group row is current in the kit grid.
    bool kitLineCommandsAllowed() const;

private:
    void update();

    MainWindowUi& m_ui;
    DataGrid& m_masterGrid;
    DataGrid& m_kitGrid;
    bool m_readOnly = false;
};

} // namespace morvale
