#pragma once

#include "reports/DesignerBarcodeSample.h"
#include "reports/ReportDefinition.h"

#include <QDialog>
#include <QHash>
#include <QList>
#include <QPair>
#include <QStringList>

#include <functional>
#include <optional>

class QAction;
class QGraphicsScene;
class QGraphicsView;
class QToolBar;
class QUndoStack;

namespace morvale {

class DesignerBandItem;
class DesignerDatasetMenus;
class DesignerElementItem;
class DesignerPanel;
class ReportQueryTester;

// The report designer: the bands of a report as strips on a page, elements added from the toolbar, moved
// and resized with the mouse, their text, field, font and alignment set in the panel beside the page. The
// "Table" and "Query" menus hold the report's own datasets, the "Bands" menu its bands (groups and
// sub-details among them), "Script..." the report's script; bands and elements with a script are marked.
// Every change can be undone. Saving keeps the old file as a ".bak" backup. Modal; its caption is the file
// name.
class ReportDesigner final : public QDialog
{
    Q_OBJECT
public:
    // A band index and an element index in it.
    using ElementRef = QPair<int, int>;

    // An existing report file is loaded; an empty name, or the name of a file that does not exist, opens a
    // new report that saving writes to that name. A file that exists but cannot be read opens a new report
    // too, after saying why, and saving then asks for a name so the unreadable file is not overwritten.
    // tester (may be null) reads the report's own datasets for their fields and for "Test".
    ReportDesigner(const QString& reportFile, const QStringList& datasetNames, const QStringList& dataFields,
                   QWidget* parent = nullptr, const ReportQueryTester* tester = nullptr);
    ~ReportDesigner() override;

    const ReportDefinition& report() const { return m_report; }
    const QString& fileName() const { return m_fileName; }
    QUndoStack* undoStack() const { return m_undo; }
    QGraphicsScene* scene() const { return m_scene; }
    QGraphicsView* view() const { return m_view; }
    bool isModified() const;

    // Saves to the file name (asks for one when there is none); false when nothing was written.
    bool save();
    // Saves under a new name, which becomes the file name; ".QR2" is added when the name has no extension.
    bool saveAs(const QString& fileName);
    static QString withDefaultExtension(const QString& fileName);

    // What the toolbar's element buttons do: adds an element to the selected band (the detail band when
    // none is selected), selects it and returns its place.
    ElementRef addElement(ReportElement::Kind kind);
    void deleteSelected();
    void selectElement(int band, int index);
    void selectElement(ReportBand::Kind band, int index) { selectElement(m_report.bandIndex(band), index); }
    void selectBand(int band);
    void selectBand(ReportBand::Kind band) { selectBand(m_report.bandIndex(band)); }
    QList<ElementRef> selectedElements() const;
    DesignerBandItem* bandItem(int band) const;
    DesignerBandItem* bandItem(ReportBand::Kind kind) const { return bandItem(m_report.bandIndex(kind)); }
    DesignerElementItem* elementItem(int band, int index) const;
    DesignerElementItem* elementItem(ReportBand::Kind band, int index) const
    {
        return elementItem(m_report.bandIndex(band), index);
    }
    // The band the panel shows and new elements go to: the selected one, else the detail band.
    int targetBand() const;

    // What the "Bands" menu does; each returns the new band's index.
    int addGroup(const QString& expression);
    int addSubDetail(const QString& dataset);
    void removeBandAt(int band);

    // Undoable changes of the report.
    void changeReport(const ReportDefinition& changed, const QString& description);
    void changeSelectedElements(const std::function<void(ReportElement&)>& change, const QString& description);
    void changeBand(int band, const std::function<void(ReportBand&)>& change, const QString& description);

    // The "Script..." buttons: the report's, the target band's, the one selected element's.
    void editReportScript();
    void editBandScript();
    void editElementScript();
    // A band's name in the designer: its kind, and its group expression or sub-detail dataset.
    QString bandLabel(int band) const;

    DesignerDatasetMenus* datasetMenus() const { return m_datasetMenus; }
    // The datasets a report can name: the main window's and the report's own.
    QStringList allDatasetNames() const;
    // Why a dataset of the report cannot be read, one line each; empty when all can.
    const QString& datasetProblems() const { return m_datasetProblems; }

    // Where "Save As" messages go; a message box unless a caller sets another.
    void setMessageHandler(std::function<void(const QString&)> handler) { m_message = std::move(handler); }
    // Shows a report dataset for editing (the dataset box unless a caller sets another).
    void setDatasetEditor(std::function<std::optional<ReportDataset>(const ReportDataset&)> editor)
    {
        m_datasetEditor = std::move(editor);
    }
    // Where barcode elements read the values they show: the main window's datasets (the report's own datasets
    // are read through the tester).
    void setMainWindowValues(DesignerBarcodeSample::FieldReader reader);
    // What a barcode element shows and says for the data at hand.
    DesignerBarcodeSample barcodeSample(int band, int index) const;
    // Edits a script (the script box unless a caller sets another); nothing when cancelled.
    void setScriptEditor(std::function<std::optional<QString>(const QString& title, const QString& script)> editor)
    {
        m_scriptEditor = std::move(editor);
    }

protected:
    void reject() override;

private:
    class Change;
    friend class Change;

    void buildToolBar(QToolBar* bar);
    void setReport(const ReportDefinition& report);
    void rebuildScene();
    void sceneChanged();
    void commitScene();
    void updatePanel();
    void updateCaption();
    void refreshDataFields();
    bool askSaveAs();
    void showMessage(const QString& text);
    std::optional<QString> editScript(const QString& title, const QString& script, int kind);

    QString m_fileName;
    bool m_mustAskName = false;
    ReportDefinition m_report;
    QStringList m_datasetNames;
    QStringList m_mainFields;
    QStringList m_dataFields;
    const ReportQueryTester* m_tester;
    QString m_datasetProblems;
    QList<ReportDataset> m_fieldsReadFor;
    QHash<QString, QPair<QStringList, QVariantList>> m_firstRows; // report datasets by lower-case name
    DesignerBarcodeSample::FieldReader m_mainWindowValues;
    QUndoStack* m_undo = nullptr;
    QGraphicsScene* m_scene = nullptr;
    QGraphicsView* m_view = nullptr;
    bool m_rebuilding = false;
    bool m_commitQueued = false;
    std::function<void(const QString&)> m_message;
    std::function<std::optional<ReportDataset>(const ReportDataset&)> m_datasetEditor;
    std::function<std::optional<QString>(const QString&, const QString&)> m_scriptEditor;

    QAction* m_saveAction = nullptr;
    QAction* m_deleteAction = nullptr;
    DesignerDatasetMenus* m_datasetMenus = nullptr;

    DesignerPanel* m_panel = nullptr;
};

} // namespace morvale
