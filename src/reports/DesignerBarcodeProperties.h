#pragma once

#include "reports/ReportDefinition.h"

#include <QWidget>

#include <functional>

class QCheckBox;
class QComboBox;
class QLabel;

namespace morvale {

class DesignerBarcodeSample;

// The designer's fields for a barcode element: its symbology, whether its value prints under it, and what
// the designer has to say about the code of the value for the data at hand (why it cannot print one, in red).
// Its value is the element's Text; font and alignment are those of the value's line.
class DesignerBarcodeProperties final : public QWidget
{
    Q_OBJECT
public:
    explicit DesignerBarcodeProperties(QWidget* parent = nullptr);

    // Shows a barcode element and its sample; hidden for any other element (null: none selected).
    void showElement(const ReportElement* element, const DesignerBarcodeSample* sample);

    std::function<void(const std::function<void(ReportElement&)>& change, const QString& description)> onChange;

private:
    QComboBox* m_symbology;
    QCheckBox* m_showText;
    QLabel* m_note;
    bool m_updating = false;
};

} // namespace morvale
