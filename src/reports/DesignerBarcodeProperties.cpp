/*
 * Shows the selected element's barcode settings and sends each change through onChange, as a
 * function on ReportElement with a description. showElement hides the whole widget unless the
 * element is a barcode. It fills the fields and the note from the element and a
 * DesignerBarcodeSample, with m_updating raised so that filling sends no edits.
 */
#include "reports/DesignerBarcodeProperties.h"

#include "reports/DesignerBarcodeSample.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QLabel>

namespace morvale {

DesignerBarcodeProperties::DesignerBarcodeProperties(QWidget* parent)
    : QWidget(parent),
      m_symbology(new QComboBox(this)),
      m_showText(new QCheckBox(tr("Print the value under the code"), this)),
      m_note(new QLabel(this))
{
    auto* form = new QFormLayout(this);
    form->setContentsMargins(0, 0, 0, 0);
    m_symbology->setObjectName(QStringLiteral("SymbologyCombo"));
    // Each entry carries its enum value as data, so showElement selects by value with findData.
    for (int i = 0; i < kSymbologyCount; ++i)
        m_symbology->addItem(symbologyCaption(ReportElement::Symbology(i)), i);
    m_symbology->setToolTip(tr("Code 128: letters, digits and signs in a line of bars; QR Code and Data Matrix: "
                               "any text in a square"));
    m_showText->setObjectName(QStringLiteral("ShowBarcodeTextCheck"));
    m_note->setObjectName(QStringLiteral("BarcodeNoteLabel"));
    m_note->setWordWrap(true);
    m_note->setTextInteractionFlags(Qt::TextSelectableByMouse);
    form->addRow(tr("Barcode:"), m_symbology);
    form->addRow(QString(), m_showText);
    form->addRow(m_note);

    connect(m_symbology, &QComboBox::currentIndexChanged, this, [this] {
        if (m_updating || !onChange)
            return;
        const auto symbology = ReportElement::Symbology(m_symbology->currentData().toInt());
        // The kind is checked when the edit is applied, so only barcode elements change; any other
        // element it reaches stays as it is.
        onChange([symbology](ReportElement& e) {
            if (e.kind == ReportElement::Kind::Barcode)
                e.symbology = symbology;
        }, tr("Barcode symbology"));
    });
    connect(m_showText, &QCheckBox::toggled, this, [this](bool on) {
        if (m_updating || !onChange)
            return;
        onChange([on](ReportElement& e) {
            if (e.kind == ReportElement::Kind::Barcode)
                e.showText = on;
        }, tr("Barcode text"));
    });
}

void DesignerBarcodeProperties::showElement(const ReportElement* element, const DesignerBarcodeSample* sample)
{
    m_updating = true;
    const bool barcode = element != nullptr && element->kind == ReportElement::Kind::Barcode;
    // The fields are refreshed only for a barcode; otherwise they keep their last values while
    // hidden.
    setVisible(barcode);
    if (barcode) {
        // findData gives -1 for a value with no entry, which leaves nothing selected.
        m_symbology->setCurrentIndex(m_symbology->findData(int(element->symbology)));
        m_showText->setChecked(element->showText);
        // The note is red when the sample's state is Problem and grey otherwise. With no sample
        // the note is empty.
        const bool problem = sample != nullptr && sample->state() == DesignerBarcodeSample::State::Problem;
        m_note->setText(sample != nullptr ? sample->note() : QString());
        m_note->setStyleSheet(problem ? QStringLiteral("color: #b00000") : QStringLiteral("color: #505060"));
    }
    m_updating = false;
}

} // namespace morvale
