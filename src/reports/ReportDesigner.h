#pragma once

#include "reports/ReportDefinition.h"

#include <QDialog>
#include <QList>
#include <QPair>
#include <QStringList>

#include <functional>

class QAction;
class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QFontComboBox;
class QGraphicsScene;
class QGraphicsView;
class QGroupBox;
class QLineEdit;
class QListWidget;
class QToolBar;
class QUndoStack;

namespace morvale {

class DesignerBandItem;
class DesignerElementItem;

// The report designer: the bands of a report as strips on a page, elements added from the toolbar, moved
// and resized with the mouse, their text, field, font and alignment set in the panel beside the page. Every
// change can be undone. Saving keeps the old file as a ".bak" backup. Modal; its caption is the file name.
class ReportDesigner final : public QDialog
{
    Q_OBJECT
public:
    // An existing report file is loaded; an empty name, or the name of a file that does not exist, opens a
    // new report that saving writes to that name. A file that exists but cannot be read opens a new report
    // too, after saying why, and saving then asks for a name so the unreadable file is not overwritten.
    ReportDesigner(const QString& reportFile, const QStringList& datasetNames, const QStringList& dataFields,
                   QWidget* parent = nullptr);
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
    QPair<ReportBand::Kind, int> addElement(ReportElement::Kind kind);
    void deleteSelected();
    void selectElement(ReportBand::Kind band, int index);
    void selectBand(ReportBand::Kind band);
    QList<QPair<ReportBand::Kind, int>> selectedElements() const;
    DesignerBandItem* bandItem(ReportBand::Kind kind) const;
    DesignerElementItem* elementItem(ReportBand::Kind band, int index) const;

    // Undoable changes of the report.
    void changeReport(const ReportDefinition& changed, const QString& description);
    void changeSelectedElements(const std::function<void(ReportElement&)>& change, const QString& description);

    // Where "Save As" messages go; a message box unless a caller sets another.
    void setMessageHandler(std::function<void(const QString&)> handler) { m_message = std::move(handler); }

protected:
    void reject() override;

private:
    class Change;
    friend class Change;

    void buildToolBar(QToolBar* bar);
    QWidget* buildPanel();
    void setReport(const ReportDefinition& report);
    void rebuildScene();
    void sceneChanged();
    void commitScene();
    void updatePanel();
    void updateCaption();
    ReportBand::Kind targetBand() const;
    QString chosenDataField() const;
    bool askSaveAs();
    void showMessage(const QString& text);

    QString m_fileName;
    bool m_mustAskName = false;
    ReportDefinition m_report;
    QStringList m_datasetNames;
    QStringList m_dataFields;
    QUndoStack* m_undo = nullptr;
    QGraphicsScene* m_scene = nullptr;
    QGraphicsView* m_view = nullptr;
    bool m_rebuilding = false;
    bool m_updatingPanel = false;
    bool m_commitQueued = false;
    std::function<void(const QString&)> m_message;

    QAction* m_saveAction = nullptr;
    QAction* m_deleteAction = nullptr;
    QList<QAction*> m_bandActions;

    QComboBox* m_datasetCombo = nullptr;
    QComboBox* m_pageSizeCombo = nullptr;
    QComboBox* m_orientationCombo = nullptr;
    QList<QDoubleSpinBox*> m_marginSpins;
    QGroupBox* m_bandGroup = nullptr;
    QDoubleSpinBox* m_bandHeightSpin = nullptr;
    QGroupBox* m_elementGroup = nullptr;
    QLineEdit* m_textEdit = nullptr;
    QComboBox* m_systemCombo = nullptr;
    QFontComboBox* m_fontCombo = nullptr;
    QDoubleSpinBox* m_fontSizeSpin = nullptr;
    QCheckBox* m_boldCheck = nullptr;
    QCheckBox* m_italicCheck = nullptr;
    QComboBox* m_alignmentCombo = nullptr;
    QList<QDoubleSpinBox*> m_geometrySpins;
    QListWidget* m_dataFieldList = nullptr;
};

} // namespace morvale
