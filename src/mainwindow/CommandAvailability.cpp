/*
 * Decides which main-window commands are enabled from three facts: whether the master grid has a
 * group row current, whether the kit grid does, and the read-only flag. The constructor,
 * setReadOnly and either grid's groupRowCurrentChanged signal all run update, so the enabled
 * states follow a change in any of the three.
 */
#include "mainwindow/CommandAvailability.h"

#include "grid/DataGrid.h"
#include "mainwindow/MainWindowUi.h"

#include <QAction>
#include <QToolButton>

namespace morvale {

CommandAvailability::CommandAvailability(MainWindowUi& ui, DataGrid& masterGrid, DataGrid& kitGrid, QObject* parent)
    : QObject(parent), m_ui(ui), m_masterGrid(masterGrid), m_kitGrid(kitGrid)
{
    connect(&m_masterGrid, &DataGrid::groupRowCurrentChanged, this, &CommandAvailability::update);
    connect(&m_kitGrid, &DataGrid::groupRowCurrentChanged, this, &CommandAvailability::update);
    // Runs once here so the items match the grids from the start, not only after the first change.
    update();
}

void CommandAvailability::setReadOnly(bool on)
{
    m_readOnly = on;
    update();
}

bool CommandAvailability::kitCommandsAllowed() const
{
    return !m_masterGrid.isGroupRowCurrent();
}

bool CommandAvailability::kitLineCommandsAllowed() const
{
    return kitCommandsAllowed() && !m_kitGrid.isGroupRowCurrent();
}

void CommandAvailability::update()
{
    const bool kit = kitCommandsAllowed();
    const bool line = kitLineCommandsAllowed();
    // Only Check Out and Check In also depend on read-only; Print Kit, the location items and the
    // report items stay enabled in read-only mode.
    m_ui.AdvToolBarButton2->setEnabled(kit && !m_readOnly);
    m_ui.AdvToolBarButton3->setEnabled(kit && !m_readOnly);
    for (QAction* item : {m_ui.CustomItem3, m_ui.CustomItem4, m_ui.CustomItem5, m_ui.CustomItem6,
                          m_ui.PrintReport1, m_ui.PreviewReport1})
        item->setEnabled(kit);
    m_ui.AdvToolBarButton4->setEnabled(kit);
    m_ui.CustomItem1->setEnabled(line);
    m_ui.CustomItem2->setEnabled(line);
    // The whole kit grid widget is disabled, not just its commands.
    m_kitGrid.setEnabled(kit);
}

} // namespace morvale
