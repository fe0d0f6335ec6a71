#pragma once

#include <QList>
#include <QStringList>
#include <QWidget>

#include <functional>

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QFontComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;

namespace morvale {

class DesignerBandProperties;
class DesignerBarcodeProperties;
class DesignerElementProperties;
class DesignerLabelProperties;
class DesignerFieldList;
class ReportDesigner;
struct ReportDefinition;
struct ReportElement;

// The panel beside the designer's page: the report's detail dataset, paper and margins; the selected band's
// height and properties; the selected element's text, font, alignment, place and properties; and the list of
// data fields, which can be dragged onto a band. Every edit becomes an undoable change of the designer's
// report. With several elements selected the panel shows the first; an edit applies to each of them, and a
// place box moves or sizes each by the difference typed, not onto one another.
class DesignerPanel final : public QWidget
{
    Q_OBJECT
public:
    explicit DesignerPanel(ReportDesigner& designer);

    // Shows the report, the selected band and the selected element as they are now.
    void update();
    void setDataFields(const QStringList& fields);
    // The field a new field element is bound to: the one chosen in the list, else the first.
    QString chosenDataField() const;
    void focusText();

private:
    void connectPanel();
    void changeElements(const std::function<void(ReportElement&)>& change, const QString& description);
    // A change of paper, margins or labels that leaves no room for the labels is refused and said.
    bool labelsFit(const ReportDefinition& changed);

    ReportDesigner& m_designer;
    QStringList m_dataFields;
    bool m_updating = false;
    QComboBox* m_datasetCombo = nullptr;
    QComboBox* m_pageSizeCombo = nullptr;
    QComboBox* m_orientationCombo = nullptr;
    QList<QDoubleSpinBox*> m_marginSpins;
    QLabel* m_problemLabel = nullptr;
    DesignerLabelProperties* m_labelProperties = nullptr;
    QString m_labelProblem;
    QGroupBox* m_bandGroup = nullptr;
    QDoubleSpinBox* m_bandHeightSpin = nullptr;
    DesignerBandProperties* m_bandProperties = nullptr;
    QGroupBox* m_elementGroup = nullptr;
    QLineEdit* m_textEdit = nullptr;
    DesignerBarcodeProperties* m_barcodeProperties = nullptr;
    QComboBox* m_systemCombo = nullptr;
    QFontComboBox* m_fontCombo = nullptr;
    QDoubleSpinBox* m_fontSizeSpin = nullptr;
    QCheckBox* m_boldCheck = nullptr;
    QCheckBox* m_italicCheck = nullptr;
    QComboBox* m_alignmentCombo = nullptr;
    QList<QDoubleSpinBox*> m_geometrySpins;
    DesignerElementProperties* m_elementProperties = nullptr;
    DesignerFieldList* m_dataFieldList = nullptr;
};

} // namespace morvale
