#pragma once

#include "reports/DesignerBarcodeSample.h"
#include "reports/DesignerArrange.h"
#include "reports/DesignerEditing.h"
#include "reports/DesignerGrid.h"
#include "reports/ReportDefinition.h"

#include <QDialog>
#include <QHash>
#include <QList>
#include <QPair>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

class QGraphicsScene;
class QUndoStack;

namespace morvale {

class DesignerActions;
class DesignerBandItem;
class DesignerDatasetMenus;
class DesignerDocument;
class DesignerElementItem;
class DesignerPanel;
class DesignerPrompt;
class DesignerScene;
class DesignerView;
class ReportQueryTester;

// The report designer: the bands of a report as strips on a sheet of paper, zoomed and measured by rulers;
// elements added from the Insert menu or dragged from the data-field list, moved and resized with the mouse
// (also into another band) or the arrow keys, snapped to a grid, lined up, copied and pasted; their text,
// field, font, colours and place set in the panel beside the page. The "Table" and "Query" menus hold the
// report's own datasets, the "Bands" menu its bands (groups and sub-details among them), "Report Script..."
// the report's script; bands and elements with a script are marked. "Preview" runs the report as it stands,
// unsaved. Every change can be undone. Saving keeps the old file as a ".bak" backup. Modal; its caption is
// the file name.
class ReportDesigner final : public QDialog
{
    Q_OBJECT
public:
    // A band index and an element index in it.
    using ElementRef = DesignerElementRef;
    // Runs a report and shows its preview over the designer; throws AppError when the report cannot run.
    using PreviewRunner = std::function<void(const ReportDefinition& report, const QString& title)>;

    // An existing report file is loaded; an empty name, or the name of a file that does not exist, opens a
    // new report that saving writes to that name. A file that exists but cannot be read opens a new report
    // too, after saying why, and saving then asks for a name so the unreadable file is not overwritten.
    // tester (may be null) reads the report's own datasets for their fields and for "Test".
    ReportDesigner(const QString& reportFile, const QStringList& datasetNames, const QStringList& dataFields,
                   QWidget* parent = nullptr, const ReportQueryTester* tester = nullptr);
    ~ReportDesigner() override;

    const ReportDefinition& report() const { return m_report; }
    const QString& fileName() const;
    // The caption for the file as it was handed in ("Kit.qr2" rather than its full path); it holds until
    // another file is opened or saved.
    void setDisplayName(const QString& name);
    // Where the open and save boxes start for a report without a file: the user data folder. A file chosen
    // in that folder is named without it in the caption.
    void setReportFolder(const QString& folder);
    QUndoStack* undoStack() const { return m_undo; }
    QGraphicsScene* scene() const;
    DesignerView* view() const { return m_view; }
    bool isModified() const;

    // Where the designer's questions and file boxes go (not owned); null: its own boxes.
    void setPrompt(DesignerPrompt* prompt);
    DesignerPrompt& prompt() const;
    // "Preview": disabled until a runner is set.
    void setPreviewRunner(PreviewRunner runner);
    void preview();

    const DesignerGrid& grid() const { return m_grid; }
    void setGrid(const DesignerGrid& grid);

    // "New" and "Open...": each first offers to save the changes; false when nothing was changed (cancelled,
    // or the file cannot be read, which is said and leaves the designer as it was).
    bool newReport();
    bool askOpen();
    bool openFile(const QString& fileName);
    // Saves to the file name (asks for one when there is none); false when nothing was written.
    bool save();
    // Saves under a new name, which becomes the file name; ".QR2" is added when the name has no extension.
    bool saveAs(const QString& fileName);
    // "Save As...": asks for the name, then saves.
    bool askSaveAs();

    // What the Insert menu does: adds an element to the selected band (the detail band when none is
    // selected), selects it and returns its place.
    ElementRef addElement(ReportElement::Kind kind);
    // A data field dropped on the page: a field element bound to it where it was dropped, in the band under
    // that point; {-1, -1} when no band is there.
    ElementRef dropField(const QPointF& scenePos, const QString& field);
    // The band under a point of the scene, or -1.
    int bandAt(const QPointF& scenePos) const;
    void deleteSelected();
    void copySelected();
    void cutSelected();
    // Pastes the elements on the clipboard into the target band; beside the originals when they would cover
    // them.
    void paste();
    // Copies of the selected elements in their bands, beside them; the clipboard is left alone.
    void duplicateSelected();
    // Moves the selected elements by one grid step, or a tenth of a millimetre when fine; false when none
    // is selected. Steps made one after another on the same elements are undone together.
    bool nudgeSelected(int dx, int dy, bool fine);
    void arrangeSelected(DesignerArrange::How how);

    void selectElement(int band, int index);
    void selectElement(ReportBand::Kind band, int index) { selectElement(m_report.bandIndex(band), index); }
    void selectElements(const QList<ElementRef>& elements);
    void selectAll();
    void selectBand(int band);
    void selectBand(ReportBand::Kind band) { selectBand(m_report.bandIndex(band)); }
    // In band order, then element order; the first is the one the panel shows.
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
    // targetBand() of report, where a new detail band is added when the report has no band yet.
    int targetBandIn(ReportDefinition& report) const;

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

    // Closing (the close box, Escape, File > Close): offers to save the changes first; stays open on Cancel
    // or when the save fails.
    void reject() override;

private:
    class Change;
    friend class Change;
    friend class DesignerActions;

    void setReport(const ReportDefinition& report, const std::optional<QList<ElementRef>>& selection);
    void applyEdit(const DesignerEdit& edit, const QString& description, int mergeKey = -1);
    void rebuildScene(const std::optional<QList<ElementRef>>& selection = std::nullopt);
    void commitScene();
    void updatePanel();
    void refreshDataFields();
    std::optional<QString> editScript(const QString& title, const QString& script, int kind);

    ReportDefinition m_report;
    QStringList m_datasetNames;
    QStringList m_mainFields;
    QStringList m_dataFields;
    const ReportQueryTester* m_tester;
    QString m_datasetProblems;
    QList<ReportDataset> m_fieldsReadFor;
    QHash<QString, QPair<QStringList, QVariantList>> m_firstRows; // report datasets by lower-case name
    DesignerBarcodeSample::FieldReader m_mainWindowValues;
    DesignerGrid m_grid;
    QUndoStack* m_undo = nullptr;
    DesignerScene* m_scene = nullptr;
    DesignerView* m_view = nullptr;
    std::unique_ptr<DesignerPrompt> m_ownPrompt;
    DesignerPrompt* m_prompt = nullptr;
    PreviewRunner m_previewRunner;
    std::function<std::optional<ReportDataset>(const ReportDataset&)> m_datasetEditor;
    std::function<std::optional<QString>(const QString&, const QString&)> m_scriptEditor;

    std::unique_ptr<DesignerDocument> m_document;
    DesignerActions* m_actions = nullptr;
    DesignerDatasetMenus* m_datasetMenus = nullptr;
    DesignerPanel* m_panel = nullptr;
};

} // namespace morvale
