#pragma once

#include "reports/DesignerArrange.h"

#include <QKeySequence>
#include <QList>
#include <QObject>

class QAction;
class QComboBox;
class QMenu;
class QMenuBar;
class QToolBar;

namespace morvale {

class DesignerView;
class ReportDesigner;

// The designer's commands: its menu bar (File, Edit, Insert, Arrange, View, Bands, Table, Query) and the
// tool bar with the ones used most, their keys, and which of them can be used at the moment.
class DesignerActions final : public QObject
{
    Q_OBJECT
public:
    DesignerActions(ReportDesigner& designer, DesignerView& view);

    QMenuBar* menuBar() const { return m_menuBar; }
    QToolBar* toolBar() const { return m_toolBar; }
    // Enables what fits the selection and the clipboard, and shows the grid as it is set.
    void update();
    void setPreviewEnabled(bool on);

private:
    QAction* action(const QString& name, const QString& text, const QKeySequence& key = {});
    void buildFileMenu();
    void buildEditMenu();
    void buildInsertMenu();
    void buildArrangeMenu();
    void buildViewMenu();
    void buildToolBar();
    void showZoom();

    ReportDesigner& m_designer;
    DesignerView& m_view;
    QMenuBar* m_menuBar;
    QToolBar* m_toolBar;
    QList<QAction*> m_insert;
    QList<QPair<DesignerArrange::How, QAction*>> m_arrange;
    QAction* m_save = nullptr;
    QAction* m_preview = nullptr;
    QAction* m_undo = nullptr;
    QAction* m_redo = nullptr;
    QAction* m_cut = nullptr;
    QAction* m_copy = nullptr;
    QAction* m_paste = nullptr;
    QAction* m_duplicate = nullptr;
    QAction* m_delete = nullptr;
    QAction* m_script = nullptr;
    QAction* m_gridOn = nullptr;
    QList<QAction*> m_gridSizes;
    QComboBox* m_zoomBox = nullptr;
    QComboBox* m_gridSizeBox = nullptr;
};

} // namespace morvale
