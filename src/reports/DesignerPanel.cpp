/*
 * Builds the designer's property panel and turns each of its edits into a call on ReportDesigner:
 * changeReport for dataset, paper, margins and labels, changeBand for the target band, and
 * changeSelectedElements through changeElements for elements. update() pulls every value back from
 * the designer's report while m_updating is set, so the signals its setters emit make no change.
 * Paper, orientation, margin and label edits are first tested by labelsFit, which refuses a change
 * that leaves the labels no room, keeps the reason for the label form and calls update() to put
 * the fields back. The constructor builds every widget before connectPanel wires them.
 */
#include "reports/DesignerPanel.h"

#include "reports/DesignerBandProperties.h"
#include "reports/DesignerBarcodeProperties.h"
#include "reports/DesignerItems.h"
#include "reports/DesignerElementProperties.h"
#include "reports/DesignerLabelProperties.h"
#include "reports/DesignerFieldList.h"
#include "reports/DesignerPrompt.h"
#include "reports/ReportDesigner.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFontComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace morvale {

namespace {

// The kinds whose font widgets update enables; only the font family and size edits check it, so
// bold, italic and alignment are set on every selected element.
bool hasFont(ReportElement::Kind kind)
{
    return kind == ReportElement::Kind::Text || kind == ReportElement::Kind::Field
           || kind == ReportElement::Kind::System || kind == ReportElement::Kind::Expression
           || kind == ReportElement::Kind::Barcode;
}

} // namespace

DesignerPanel::DesignerPanel(ReportDesigner& designer) : QWidget(&designer), m_designer(designer)
{
    QWidget* panel = this;
    setObjectName(QStringLiteral("PropertyPanel"));
    auto* layout = new QVBoxLayout(panel);
    // Every number box here shows one decimal; without keyboard tracking a typed value emits one
    // valueChanged when editing ends, so each edit is one undo step instead of one per keystroke.
    auto spin = [panel](const QString& name, double min, double max, double step) {
        auto* box = new QDoubleSpinBox(panel);
        box->setObjectName(name);
        box->setRange(min, max);
        box->setSingleStep(step);
        box->setDecimals(1);
        box->setKeyboardTracking(false);
        return box;
    };

    auto* reportGroup = new QGroupBox(tr("Report"), panel);
    auto* reportForm = new QFormLayout(reportGroup);
    m_datasetCombo = new QComboBox(reportGroup);
    m_datasetCombo->setObjectName(QStringLiteral("DatasetCombo"));
    reportForm->addRow(tr("Detail dataset:"), m_datasetCombo);
    m_pageSizeCombo = new QComboBox(reportGroup);
    m_pageSizeCombo->setObjectName(QStringLiteral("PageSizeCombo"));
    // Each item carries its page size id as an int, which update finds again with findData.
    for (QPageSize::PageSizeId id : reportPageSizes())
        m_pageSizeCombo->addItem(QPageSize::name(id), int(id));
    reportForm->addRow(tr("Paper:"), m_pageSizeCombo);
    m_orientationCombo = new QComboBox(reportGroup);
    m_orientationCombo->setObjectName(QStringLiteral("OrientationCombo"));
    m_orientationCombo->addItem(tr("Portrait"), int(QPageLayout::Portrait));
    m_orientationCombo->addItem(tr("Landscape"), int(QPageLayout::Landscape));
    reportForm->addRow(tr("Orientation:"), m_orientationCombo);
    auto* margins = new QHBoxLayout;
    // Left, Top, Right, Bottom is the order QMarginsF takes, and the margin handler and update
    // rely on it when indexing m_marginSpins.
    for (const QString& side : {QStringLiteral("Left"), QStringLiteral("Top"), QStringLiteral("Right"),
                                QStringLiteral("Bottom")}) {
        QDoubleSpinBox* box = spin(QStringLiteral("Margin%1Spin").arg(side), 0, 100, 1);
        box->setToolTip(side);
        margins->addWidget(box);
        m_marginSpins.append(box);
    }
    reportForm->addRow(tr("Margins (mm):"), margins);
    m_problemLabel = new QLabel(reportGroup);
    m_problemLabel->setObjectName(QStringLiteral("DatasetProblemLabel"));
    m_problemLabel->setWordWrap(true);
    m_problemLabel->setStyleSheet(QStringLiteral("color: #b00000"));
    // Selectable so the dataset problems can be copied.
    m_problemLabel->setTextInteractionFlags(Qt::TextSelectableByMouse);
    reportForm->addRow(m_problemLabel);
    m_labelProperties = new DesignerLabelProperties(reportGroup);
    reportForm->addRow(m_labelProperties);
    layout->addWidget(reportGroup);

    m_bandGroup = new QGroupBox(tr("Band"), panel);
    auto* bandForm = new QFormLayout(m_bandGroup);
    m_bandHeightSpin = spin(QStringLiteral("BandHeightSpin"), 0, 500, 1);
    bandForm->addRow(tr("Height (mm):"), m_bandHeightSpin);
    m_bandProperties = new DesignerBandProperties(m_bandGroup);
    bandForm->addRow(m_bandProperties);
    layout->addWidget(m_bandGroup);

    m_elementGroup = new QGroupBox(tr("Element"), panel);
    auto* elementForm = new QFormLayout(m_elementGroup);
    m_textEdit = new QLineEdit(m_elementGroup);
    m_textEdit->setObjectName(QStringLiteral("TextEdit"));
    m_textEdit->setToolTip(tr("A text (expressions in braces: {PAGENUMBER}), a picture file, an expression, or the "
                             "expression a barcode encodes"));
    elementForm->addRow(tr("Text:"), m_textEdit);
    m_barcodeProperties = new DesignerBarcodeProperties(m_elementGroup);
    elementForm->addRow(m_barcodeProperties);
    m_systemCombo = new QComboBox(m_elementGroup);
    m_systemCombo->setObjectName(QStringLiteral("SystemCombo"));
    m_systemCombo->addItem(tr("Date"), int(ReportElement::SystemValue::Date));
    m_systemCombo->addItem(tr("Time"), int(ReportElement::SystemValue::Time));
    m_systemCombo->addItem(tr("Date and time"), int(ReportElement::SystemValue::DateTime));
    m_systemCombo->addItem(tr("Page number"), int(ReportElement::SystemValue::PageNumber));
    elementForm->addRow(tr("System value:"), m_systemCombo);
    m_fontCombo = new QFontComboBox(m_elementGroup);
    m_fontCombo->setObjectName(QStringLiteral("FontCombo"));
    elementForm->addRow(tr("Font:"), m_fontCombo);
    m_fontSizeSpin = spin(QStringLiteral("FontSizeSpin"), 1, 200, 1);
    elementForm->addRow(tr("Size (pt):"), m_fontSizeSpin);
    auto* styles = new QHBoxLayout;
    m_boldCheck = new QCheckBox(tr("Bold"), m_elementGroup);
    m_boldCheck->setObjectName(QStringLiteral("BoldCheck"));
    m_italicCheck = new QCheckBox(tr("Italic"), m_elementGroup);
    m_italicCheck->setObjectName(QStringLiteral("ItalicCheck"));
    styles->addWidget(m_boldCheck);
    styles->addWidget(m_italicCheck);
    elementForm->addRow(QString(), styles);
    m_alignmentCombo = new QComboBox(m_elementGroup);
    m_alignmentCombo->setObjectName(QStringLiteral("AlignmentCombo"));
    m_alignmentCombo->addItem(tr("Left"), int(Qt::AlignLeft));
    m_alignmentCombo->addItem(tr("Center"), int(Qt::AlignHCenter));
    m_alignmentCombo->addItem(tr("Right"), int(Qt::AlignRight));
    elementForm->addRow(tr("Alignment:"), m_alignmentCombo);
    auto* geometry = new QHBoxLayout;
    for (const QString& part : {QStringLiteral("X"), QStringLiteral("Y"), QStringLiteral("Width"),
                                QStringLiteral("Height")}) {
        // The geometry handler and update rely on this X, Y, Width, Height order when indexing
        // m_geometrySpins.
        QDoubleSpinBox* box = spin(QStringLiteral("Element%1Spin").arg(part), 0, 1000, 0.5);
        box->setToolTip(part);
        geometry->addWidget(box);
        m_geometrySpins.append(box);
    }
    elementForm->addRow(tr("Place (mm):"), geometry);
    m_elementProperties = new DesignerElementProperties(m_elementGroup);
    elementForm->addRow(m_elementProperties);
    layout->addWidget(m_elementGroup);

    layout->addWidget(new QLabel(tr("Data fields (drag one onto a band, or double-click):"), panel));
    m_dataFieldList = new DesignerFieldList(panel);
    m_dataFieldList->setMinimumHeight(160);
    // Stretch 1 gives the field list all the spare height in the panel.
    layout->addWidget(m_dataFieldList, 1);
    // Connected only now, once every widget the handlers read exists.
    connectPanel();
}

void DesignerPanel::connectPanel()
{
    // Panel edits become undoable changes of the selected elements, the band or the report.
    connect(m_datasetCombo, &QComboBox::currentIndexChanged, this, [this] {
        if (m_updating)
            return;
        // Each report edit copies the whole definition, changes one member and hands it to
        // changeReport, whose description names the undo step.
        ReportDefinition changed = m_designer.report();
        changed.dataset = m_datasetCombo->currentData().toString();
        m_designer.changeReport(changed, tr("Detail dataset"));
    });
    connect(m_pageSizeCombo, &QComboBox::currentIndexChanged, this, [this] {
        if (m_updating)
            return;
        ReportDefinition changed = m_designer.report();
        changed.pageSize = QPageSize::PageSizeId(m_pageSizeCombo->currentData().toInt());
        // A refused paper leaves the report as it was; labelsFit has already called update, which
        // sets the combo back.
        if (labelsFit(changed))
            m_designer.changeReport(changed, tr("Paper"));
    });
    connect(m_orientationCombo, &QComboBox::currentIndexChanged, this, [this] {
        if (m_updating)
            return;
        ReportDefinition changed = m_designer.report();
        changed.orientation = QPageLayout::Orientation(m_orientationCombo->currentData().toInt());
        if (labelsFit(changed))
            m_designer.changeReport(changed, tr("Orientation"));
    });
    for (QDoubleSpinBox* box : std::as_const(m_marginSpins)) {
        connect(box, &QDoubleSpinBox::valueChanged, this, [this] {
            if (m_updating)
                return;
            ReportDefinition changed = m_designer.report();
            // Read from all four boxes, so the change keeps the three margins not edited.
            changed.margins = QMarginsF(m_marginSpins[0]->value(), m_marginSpins[1]->value(),
                                        m_marginSpins[2]->value(), m_marginSpins[3]->value());
            const QSizeF paper = changed.paperSize();
            // Margins that use up the whole paper width or height are refused without a message:
            // update() puts the boxes back to the report's margins. With paper 210 wide, left 100
            // and right 110 sum to 210 and are refused; 100 and 109 go on to labelsFit.
            if (changed.margins.left() + changed.margins.right() >= paper.width()
                || changed.margins.top() + changed.margins.bottom() >= paper.height()) {
                update();
                return;
            }
            if (labelsFit(changed))
                m_designer.changeReport(changed, tr("Margins"));
        });
    }
    // Both the label form's switch and its fields arrive here; a refused sheet is not applied, and
    // labelsFit's update puts the form back with the reason.
    m_labelProperties->onChange = [this](const LabelSheet& sheet) {
        if (m_updating)
            return;
        ReportDefinition changed = m_designer.report();
        changed.labels = sheet;
        if (!labelsFit(changed))
            return;
        // The detail band is the label: as high as one.
        if (sheet.isOn())
            changed.addBand(ReportBand::Kind::Detail, sheet.height).height = sheet.height;
        m_designer.changeReport(changed, tr("Labels"));
    };
    // Guarded in changeElements, as every element edit is.
    m_barcodeProperties->onChange = [this](const std::function<void(ReportElement&)>& change, const QString& what) {
        changeElements(change, what);
    };
    connect(m_bandHeightSpin, &QDoubleSpinBox::valueChanged, this, [this](double height) {
        // Always applied to the designer's target band, the one update shows; update disables this
        // box for the detail band while labels are on.
        if (!m_updating)
            m_designer.changeBand(m_designer.targetBand(), [height](ReportBand& b) { b.height = height; }, tr("Band height"));
    });
    m_bandProperties->onChange = [this](const std::function<void(ReportBand&)>& change, const QString& what) {
        if (!m_updating)
            m_designer.changeBand(m_designer.targetBand(), change, what);
    };
    m_bandProperties->onEditScript = [this] { m_designer.editBandScript(); };
    m_elementProperties->onChange = [this](const std::function<void(ReportElement&)>& change, const QString& what) {
        changeElements(change, what);
    };
    m_elementProperties->onEditScript = [this] { m_designer.editElementScript(); };
    // The element form asks for colours through the designer's prompt.
    m_elementProperties->chooseColor = [this](const QColor& current) { return m_designer.prompt().color(current); };
    // editingFinished fires on Return or when focus leaves, so the text is applied once per edit,
    // not per keystroke.
    connect(m_textEdit, &QLineEdit::editingFinished, this, [this] {
        if (m_updating)
            return;
        const QString text = m_textEdit->text();
        // Which member the text fills depends on each element's kind; other kinds, such as Field
        // and System, are left alone.
        changeElements([text](ReportElement& e) {
            if (e.kind == ReportElement::Kind::Text) {
                e.text = text;
            } else if (e.kind == ReportElement::Kind::Expression || e.kind == ReportElement::Kind::Barcode) {
                e.expression = text;
            } else if (e.kind == ReportElement::Kind::Picture) {
                // A picture given a text also loses its data field.
                e.text = text;
                e.field.clear();
            }
        }, tr("Text"));
    });
    // There is no m_updating check here or in the handlers below: changeElements drops every call
    // made while update runs.
    connect(m_systemCombo, &QComboBox::currentIndexChanged, this, [this] {
        const auto value = ReportElement::SystemValue(m_systemCombo->currentData().toInt());
        changeElements([value](ReportElement& e) {
            if (e.kind == ReportElement::Kind::System)
                e.system = value;
        }, tr("System value"));
    });
    connect(m_fontCombo, &QFontComboBox::currentFontChanged, this, [this](const QFont& font) {
        // The family is copied into the change, so the change does not hold on to the signal's
        // QFont.
        changeElements([family = font.family()](ReportElement& e) {
            if (hasFont(e.kind))
                e.fontFamily = family;
        }, tr("Font"));
    });
    connect(m_fontSizeSpin, &QDoubleSpinBox::valueChanged, this, [this](double size) {
        changeElements([size](ReportElement& e) {
            if (hasFont(e.kind))
                e.fontSize = size;
        }, tr("Font size"));
    });
    connect(m_boldCheck, &QCheckBox::toggled, this, [this](bool on) {
        // Bold, italic and alignment are set on every selected element, whatever its kind.
        changeElements([on](ReportElement& e) { e.bold = on; }, tr("Bold"));
    });
    connect(m_italicCheck, &QCheckBox::toggled, this, [this](bool on) {
        changeElements([on](ReportElement& e) { e.italic = on; }, tr("Italic"));
    });
    connect(m_alignmentCombo, &QComboBox::currentIndexChanged, this, [this] {
        const auto alignment = Qt::Alignment(m_alignmentCombo->currentData().toInt());
        changeElements([alignment](ReportElement& e) { e.alignment = alignment; }, tr("Alignment"));
    });
    for (int part = 0; part < 4; ++part) {
        connect(m_geometrySpins[part], &QDoubleSpinBox::valueChanged, this, [this, part](double value) {
            // The boxes show the first selected element: each element moves or grows by what this one does.
            const auto selected = m_designer.selectedElements();
            // update sets these boxes too, so the guard comes before any arithmetic; with nothing
            // selected there is no shown element to measure against.
            if (m_updating || selected.isEmpty())
                return;
            const QRectF shown = m_designer.report().bands[selected.first().first].elements[selected.first().second].rect;
            // Each element receives the difference from the first selected element's value. For X,
            // a first element at 10 typed to 15 gives a delta of 5, so an element at 40 goes to
            // 45, while one at 2 moved by -5 stops at 0.
            const double delta = value - QList<double>{shown.x(), shown.y(), shown.width(), shown.height()}[part];
            changeElements([part, delta](ReportElement& e) {
                QRectF& r = e.rect;
                switch (part) {
                case 0: r.moveLeft(std::max(0.0, r.left() + delta)); break;
                case 1: r.moveTop(std::max(0.0, r.top() + delta)); break;
                // Width and height never drop below 1 mm, and X and Y never below 0.
                case 2: r.setWidth(std::max(1.0, r.width() + delta)); break;
                default: r.setHeight(std::max(1.0, r.height() + delta)); break;
                }
            }, tr("Place"));
        });
    }
    // A single click binds the field to every selected Field or Picture element and leaves other
    // kinds unchanged.
    connect(m_dataFieldList, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) {
        const QString field = item->text();
        changeElements([field](ReportElement& e) {
            if (e.kind == ReportElement::Kind::Field || e.kind == ReportElement::Kind::Picture)
                e.field = field;
        }, tr("Data field"));
    });
    // A double click adds a new Field element through the designer.
    connect(m_dataFieldList, &QListWidget::itemDoubleClicked, this,
            [this] { m_designer.addElement(ReportElement::Kind::Field); });
}

void DesignerPanel::update()
{
    const ReportDefinition& report = m_designer.report();
    // Held for the whole refresh so that no widget set below feeds a change back into the report.
    m_updating = true;
    // The dataset list is rebuilt each time from the designer's names; the first item's data is an
    // empty string, which a report without a dataset matches.
    m_datasetCombo->clear();
    m_datasetCombo->addItem(tr("(none: the detail band prints once)"), QString());
    for (const QString& name : m_designer.allDatasetNames())
        m_datasetCombo->addItem(name, name);
    int datasetIndex = m_datasetCombo->findData(report.dataset);
    if (datasetIndex < 0) {
        // A dataset this back end does not have: kept, and printed with no rows.
        m_datasetCombo->addItem(tr("%1 (not available)").arg(report.dataset), report.dataset);
        // The added item is the last one, so its index is count - 1.
        datasetIndex = m_datasetCombo->count() - 1;
    }
    m_datasetCombo->setCurrentIndex(datasetIndex);
    // A page size or orientation not in its list gives findData -1, which leaves the combo with no
    // current item.
    m_pageSizeCombo->setCurrentIndex(m_pageSizeCombo->findData(int(report.pageSize)));
    m_orientationCombo->setCurrentIndex(m_orientationCombo->findData(int(report.orientation)));
    m_marginSpins[0]->setValue(report.margins.left());
    m_marginSpins[1]->setValue(report.margins.top());
    m_marginSpins[2]->setValue(report.margins.right());
    m_marginSpins[3]->setValue(report.margins.bottom());
    m_problemLabel->setText(m_designer.datasetProblems());
    m_problemLabel->setVisible(!m_designer.datasetProblems().isEmpty());
    // Passes the reason from the last labelsFit, which is empty once a change has fitted.
    m_labelProperties->showSheet(report.labels, m_labelProblem);

    const int target = m_designer.targetBand();
    // A target outside the report's bands counts as no band: the group is disabled and the height
    // box shows 0.
    const ReportBand* band = target >= 0 && target < report.bands.size() ? &report.bands[target] : nullptr;
    m_bandGroup->setEnabled(band != nullptr);
    // Band labels may hold line breaks; the title replaces them with spaces.
    m_bandGroup->setTitle(band ? tr("Band: %1").arg(m_designer.bandLabel(target).replace(QLatin1Char('\n'), QLatin1Char(' ')))
                               : tr("Band"));
    m_bandHeightSpin->setValue(band ? band->height : 0);
    // A label's height is the sheet's.
    m_bandHeightSpin->setEnabled(!(band && report.labels.isOn() && band->kind == ReportBand::Kind::Detail));
    m_bandProperties->showBand(band, m_designer.allDatasetNames());

    const auto selected = m_designer.selectedElements();
    m_elementGroup->setEnabled(!selected.isEmpty());
    m_elementGroup->setTitle(selected.size() > 1 ? tr("Elements: %1 selected, the first shown").arg(selected.size())
                                                 : tr("Element"));
    if (!selected.isEmpty()) {
        // Only the first selected element is shown; its .first is the band index and .second the
        // element index within that band.
        const ReportElement& e = report.bands[selected.first().first].elements.at(selected.first().second);
        const bool expression = e.kind == ReportElement::Kind::Expression || e.kind == ReportElement::Kind::Barcode;
        // Field elements show their field name, Expression and Barcode elements their expression,
        // and the rest their text.
        m_textEdit->setText(e.kind == ReportElement::Kind::Field ? e.field : expression ? e.expression : e.text);
        m_textEdit->setEnabled(e.kind == ReportElement::Kind::Text || e.kind == ReportElement::Kind::Picture
                               || expression);
        if (e.kind == ReportElement::Kind::Barcode) {
            const auto [bandIndex, elementIndex] = selected.first();
            // The scene item has drawn the code for the data at hand; it is made again only without one.
            const DesignerElementItem* item = m_designer.elementItem(bandIndex, elementIndex);
            const DesignerBarcodeSample sample = item && item->barcodeSample()
                                                     ? *item->barcodeSample()
                                                     : m_designer.barcodeSample(bandIndex, elementIndex);
            m_barcodeProperties->showElement(&e, &sample);
        } else {
            m_barcodeProperties->showElement(&e, nullptr);
        }
        m_systemCombo->setCurrentIndex(m_systemCombo->findData(int(e.system)));
        m_systemCombo->setEnabled(e.kind == ReportElement::Kind::System);
        // An element with no family shows the panel's own font family.
        m_fontCombo->setCurrentFont(QFont(e.fontFamily.isEmpty() ? font().family() : e.fontFamily));
        m_fontSizeSpin->setValue(e.fontSize);
        m_boldCheck->setChecked(e.bold);
        m_italicCheck->setChecked(e.italic);
        // Only the horizontal bits are looked up, since the combo holds left, centre and right
        // alone: AlignLeft|AlignVCenter finds Left.
        m_alignmentCombo->setCurrentIndex(m_alignmentCombo->findData(int(e.alignment & Qt::AlignHorizontal_Mask)));
        for (QWidget* w : std::initializer_list<QWidget*>{m_fontCombo, m_fontSizeSpin, m_boldCheck, m_italicCheck,
                                                          m_alignmentCombo})
            w->setEnabled(hasFont(e.kind));
        const QList<double> place{e.rect.x(), e.rect.y(), e.rect.width(), e.rect.height()};
        for (int i = 0; i < 4; ++i)
            m_geometrySpins[i]->setValue(place[i]);
        // MatchFixedString matches regardless of case; an unbound element, or a field not in the
        // list, leaves the current item as it was.
        const QList<QListWidgetItem*> found = m_dataFieldList->findItems(e.field, Qt::MatchFixedString);
        if (!e.field.isEmpty() && !found.isEmpty())
            m_dataFieldList->setCurrentItem(found.first());
        m_elementProperties->showElement(&e);
    } else {
        // With nothing selected the group is disabled; the font, system and alignment widgets keep
        // their last values.
        m_textEdit->clear();
        m_barcodeProperties->showElement(nullptr, nullptr);
        for (QDoubleSpinBox* box : std::as_const(m_geometrySpins))
            box->setValue(0);
        m_elementProperties->showElement(nullptr);
    }
    m_updating = false;
}

void DesignerPanel::changeElements(const std::function<void(ReportElement&)>& change, const QString& description)
{
    // Showing the selection sets the fields; only the user's edits change the report.
    if (!m_updating)
        m_designer.changeSelectedElements(change, description);
}

bool DesignerPanel::labelsFit(const ReportDefinition& changed)
{
    // An empty reason means the changed paper, margins and labels fit; otherwise the reason is
    // kept in m_labelProblem for the label form, worded as "Not changed: reason."
    const QString why = changed.labels.problem(changed.paperSize(), changed.margins);
    m_labelProblem = why.isEmpty() ? QString() : tr("Not changed: %1.").arg(why);
    // On a refusal update() shows the report as it still is, so the edited widget goes back and
    // the reason appears; on success the message is only cleared, and it disappears at the next
    // update.
    if (!why.isEmpty())
        update();
    return why.isEmpty();
}

void DesignerPanel::setDataFields(const QStringList& fields)
{
    // Kept so that chosenDataField can fall back to the first field.
    m_dataFields = fields;
    // The current field is remembered across the refill and chosen again if the new list has it,
    // matched regardless of case.
    const QString current = m_dataFieldList->currentItem() ? m_dataFieldList->currentItem()->text() : QString();
    m_dataFieldList->clear();
    m_dataFieldList->addItems(fields);
    const QList<QListWidgetItem*> found = m_dataFieldList->findItems(current, Qt::MatchFixedString);
    if (!current.isEmpty() && !found.isEmpty())
        m_dataFieldList->setCurrentItem(found.first());
}

QString DesignerPanel::chosenDataField() const
{
    if (QListWidgetItem* item = m_dataFieldList->currentItem())
        return item->text();
    // value(0) gives an empty string when there are no fields.
    return m_dataFields.value(0);
}

void DesignerPanel::focusText()
{
    m_textEdit->setFocus();
    // Selecting everything lets typing replace the whole text.
    m_textEdit->selectAll();
}

} // namespace morvale
