#include "reports/ReportDesigner.h"

#include "reports/DesignerItems.h"
#include "reports/ReportFile.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontComboBox>
#include <QFormLayout>
#include <QGraphicsScene>
#include <QGraphicsView>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMessageBox>
#include <QSplitter>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QUndoCommand>
#include <QUndoStack>
#include <QVBoxLayout>

#include <algorithm>

namespace morvale {

namespace {

constexpr double kBandGap = 6.0; // scene units between band strips, so each lower edge can be grabbed
const QList<ReportBand::Kind> kBandKinds{ReportBand::Kind::Title,  ReportBand::Kind::PageHeader,
                                         ReportBand::Kind::ColumnHeader, ReportBand::Kind::Detail,
                                         ReportBand::Kind::Summary, ReportBand::Kind::PageFooter};

bool hasFont(ReportElement::Kind kind)
{
    return kind == ReportElement::Kind::Text || kind == ReportElement::Kind::Field
           || kind == ReportElement::Kind::System;
}

} // namespace

// One undoable step: the report before and after it.
class ReportDesigner::Change final : public QUndoCommand
{
public:
    Change(ReportDesigner& designer, ReportDefinition before, ReportDefinition after, const QString& text)
        : QUndoCommand(text), m_designer(designer), m_before(std::move(before)), m_after(std::move(after))
    {
    }
    void redo() override { m_designer.setReport(m_after); }
    void undo() override { m_designer.setReport(m_before); }

private:
    ReportDesigner& m_designer;
    ReportDefinition m_before;
    ReportDefinition m_after;
};

ReportDesigner::ReportDesigner(const QString& reportFile, const QStringList& datasetNames,
                               const QStringList& dataFields, QWidget* parent)
    : QDialog(parent),
      m_fileName(reportFile),
      m_datasetNames(datasetNames),
      m_dataFields(dataFields),
      m_undo(new QUndoStack(this)),
      m_scene(new QGraphicsScene(this))
{
    setObjectName(QStringLiteral("ReportDesigner"));
    setModal(true);
    setWindowFlag(Qt::WindowMaximizeButtonHint);
    setSizeGripEnabled(true);

    QString loadError;
    if (!reportFile.isEmpty() && QFileInfo::exists(reportFile)) {
        if (!ReportFile::load(reportFile, &m_report, &loadError)) {
            m_report = ReportDefinition::newReport();
            m_mustAskName = true;
        }
    } else {
        m_report = ReportDefinition::newReport();
    }
    std::sort(m_dataFields.begin(), m_dataFields.end(),
              [](const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) < 0; });

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* bar = new QToolBar(this);
    bar->setObjectName(QStringLiteral("DesignerToolBar"));
    buildToolBar(bar);
    layout->addWidget(bar);

    auto* splitter = new QSplitter(Qt::Horizontal, this);
    m_view = new QGraphicsView(m_scene, splitter);
    m_view->setObjectName(QStringLiteral("DesignerView"));
    m_view->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_view->setBackgroundBrush(QColor(0xd8, 0xd8, 0xd8));
    m_view->setDragMode(QGraphicsView::RubberBandDrag);
    splitter->addWidget(m_view);
    splitter->addWidget(buildPanel());
    splitter->setStretchFactor(0, 1);
    splitter->setSizes({900, 360});
    layout->addWidget(splitter, 1);

    connect(m_scene, &QGraphicsScene::selectionChanged, this, [this] {
        if (!m_rebuilding)
            updatePanel();
    });
    connect(m_undo, &QUndoStack::cleanChanged, this, [this] { updateCaption(); });

    rebuildScene();
    updateCaption();
    resize(1100, 760);

    if (!loadError.isEmpty()) {
        // Said once the window shows, so the message has the designer as its parent.
        QTimer::singleShot(0, this, [this, loadError] {
            showMessage(tr("The report \"%1\" cannot be read (%2). A new report is opened instead.")
                            .arg(m_fileName, loadError));
        });
    }
}

ReportDesigner::~ReportDesigner()
{
    // Items call back into the designer; they go before its members do.
    m_rebuilding = true;
    m_scene->clear();
}

void ReportDesigner::buildToolBar(QToolBar* bar)
{
    bar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    auto add = [this, bar](const QString& name, const QString& text, const QKeySequence& key, auto slot) {
        QAction* action = bar->addAction(text);
        action->setObjectName(name);
        action->setShortcut(key);
        connect(action, &QAction::triggered, this, slot);
        return action;
    };
    m_saveAction = add(QStringLiteral("SaveAction"), tr("Save"), QKeySequence::Save, [this] { save(); });
    add(QStringLiteral("SaveAsAction"), tr("Save As..."), QKeySequence::SaveAs, [this] { askSaveAs(); });
    bar->addSeparator();
    QAction* undo = m_undo->createUndoAction(this, tr("Undo"));
    undo->setObjectName(QStringLiteral("UndoAction"));
    undo->setShortcut(QKeySequence::Undo);
    bar->addAction(undo);
    QAction* redo = m_undo->createRedoAction(this, tr("Redo"));
    redo->setObjectName(QStringLiteral("RedoAction"));
    redo->setShortcut(QKeySequence::Redo);
    bar->addAction(redo);
    bar->addSeparator();
    const QList<QPair<ReportElement::Kind, QString>> kinds{
        {ReportElement::Kind::Text, tr("Text")},         {ReportElement::Kind::Field, tr("Field")},
        {ReportElement::Kind::System, tr("System")},     {ReportElement::Kind::HorizontalLine, tr("Line")},
        {ReportElement::Kind::VerticalLine, tr("Vertical Line")}, {ReportElement::Kind::Box, tr("Box")},
        {ReportElement::Kind::Picture, tr("Picture")}};
    for (const auto& [kind, text] : kinds) {
        QString name = elementKindName(kind);
        name[0] = name[0].toUpper();
        add(QStringLiteral("Add%1Action").arg(name), text, QKeySequence(), [this, kind] { addElement(kind); });
    }
    bar->addSeparator();
    m_deleteAction = add(QStringLiteral("DeleteAction"), tr("Delete"), QKeySequence::Delete,
                         [this] { deleteSelected(); });

    auto* bandMenu = new QMenu(tr("Bands"), this);
    bandMenu->setObjectName(QStringLiteral("BandMenu"));
    for (ReportBand::Kind kind : kBandKinds) {
        QAction* action = bandMenu->addAction(bandCaption(kind));
        action->setObjectName(QStringLiteral("Band_%1").arg(bandKindName(kind)));
        action->setCheckable(true);
        connect(action, &QAction::triggered, this, [this, kind](bool on) {
            ReportDefinition changed = m_report;
            if (on)
                changed.addBand(kind, 10);
            else
                changed.removeBand(kind);
            changeReport(changed, on ? tr("Add band") : tr("Remove band"));
        });
        m_bandActions.append(action);
    }
    auto* bandButton = new QToolButton(bar);
    bandButton->setObjectName(QStringLiteral("BandButton"));
    bandButton->setText(tr("Bands"));
    bandButton->setMenu(bandMenu);
    bandButton->setPopupMode(QToolButton::InstantPopup);
    bar->addWidget(bandButton);
}

QWidget* ReportDesigner::buildPanel()
{
    auto* panel = new QWidget(this);
    panel->setObjectName(QStringLiteral("PropertyPanel"));
    auto* layout = new QVBoxLayout(panel);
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
    for (QPageSize::PageSizeId id : reportPageSizes())
        m_pageSizeCombo->addItem(QPageSize::name(id), int(id));
    reportForm->addRow(tr("Paper:"), m_pageSizeCombo);
    m_orientationCombo = new QComboBox(reportGroup);
    m_orientationCombo->setObjectName(QStringLiteral("OrientationCombo"));
    m_orientationCombo->addItem(tr("Portrait"), int(QPageLayout::Portrait));
    m_orientationCombo->addItem(tr("Landscape"), int(QPageLayout::Landscape));
    reportForm->addRow(tr("Orientation:"), m_orientationCombo);
    auto* margins = new QHBoxLayout;
    for (const QString& side : {QStringLiteral("Left"), QStringLiteral("Top"), QStringLiteral("Right"),
                                QStringLiteral("Bottom")}) {
        QDoubleSpinBox* box = spin(QStringLiteral("Margin%1Spin").arg(side), 0, 100, 1);
        box->setToolTip(side);
        margins->addWidget(box);
        m_marginSpins.append(box);
    }
    reportForm->addRow(tr("Margins (mm):"), margins);
    layout->addWidget(reportGroup);

    m_bandGroup = new QGroupBox(tr("Band"), panel);
    auto* bandForm = new QFormLayout(m_bandGroup);
    m_bandHeightSpin = spin(QStringLiteral("BandHeightSpin"), 0, 500, 1);
    bandForm->addRow(tr("Height (mm):"), m_bandHeightSpin);
    layout->addWidget(m_bandGroup);

    m_elementGroup = new QGroupBox(tr("Element"), panel);
    auto* elementForm = new QFormLayout(m_elementGroup);
    m_textEdit = new QLineEdit(m_elementGroup);
    m_textEdit->setObjectName(QStringLiteral("TextEdit"));
    elementForm->addRow(tr("Text / file:"), m_textEdit);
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
        QDoubleSpinBox* box = spin(QStringLiteral("Element%1Spin").arg(part), 0, 1000, 0.5);
        box->setToolTip(part);
        geometry->addWidget(box);
        m_geometrySpins.append(box);
    }
    elementForm->addRow(tr("Place (mm):"), geometry);
    layout->addWidget(m_elementGroup);

    layout->addWidget(new QLabel(tr("Data fields (double-click adds one):"), panel));
    m_dataFieldList = new QListWidget(panel);
    m_dataFieldList->setObjectName(QStringLiteral("DataFieldList"));
    m_dataFieldList->addItems(m_dataFields);
    layout->addWidget(m_dataFieldList, 1);

    // Panel edits become undoable changes of the selected elements or the report.
    connect(m_datasetCombo, &QComboBox::currentIndexChanged, this, [this] {
        if (m_updatingPanel)
            return;
        ReportDefinition changed = m_report;
        changed.dataset = m_datasetCombo->currentData().toString();
        changeReport(changed, tr("Detail dataset"));
    });
    connect(m_pageSizeCombo, &QComboBox::currentIndexChanged, this, [this] {
        if (m_updatingPanel)
            return;
        ReportDefinition changed = m_report;
        changed.pageSize = QPageSize::PageSizeId(m_pageSizeCombo->currentData().toInt());
        changeReport(changed, tr("Paper"));
    });
    connect(m_orientationCombo, &QComboBox::currentIndexChanged, this, [this] {
        if (m_updatingPanel)
            return;
        ReportDefinition changed = m_report;
        changed.orientation = QPageLayout::Orientation(m_orientationCombo->currentData().toInt());
        changeReport(changed, tr("Orientation"));
    });
    for (QDoubleSpinBox* box : std::as_const(m_marginSpins)) {
        connect(box, &QDoubleSpinBox::valueChanged, this, [this] {
            if (m_updatingPanel)
                return;
            ReportDefinition changed = m_report;
            changed.margins = QMarginsF(m_marginSpins[0]->value(), m_marginSpins[1]->value(),
                                        m_marginSpins[2]->value(), m_marginSpins[3]->value());
            const QSizeF paper = changed.paperSize();
            if (changed.margins.left() + changed.margins.right() >= paper.width()
                || changed.margins.top() + changed.margins.bottom() >= paper.height()) {
                updatePanel();
                return;
            }
            changeReport(changed, tr("Margins"));
        });
    }
    connect(m_bandHeightSpin, &QDoubleSpinBox::valueChanged, this, [this](double height) {
        if (m_updatingPanel)
            return;
        ReportDefinition changed = m_report;
        if (ReportBand* band = changed.band(targetBand())) {
            band->height = height;
            changeReport(changed, tr("Band height"));
        }
    });
    connect(m_textEdit, &QLineEdit::editingFinished, this, [this] {
        if (m_updatingPanel)
            return;
        const QString text = m_textEdit->text();
        changeSelectedElements([text](ReportElement& e) {
            if (e.kind == ReportElement::Kind::Text) {
                e.text = text;
            } else if (e.kind == ReportElement::Kind::Picture) {
                e.text = text;
                e.field.clear();
            }
        }, tr("Text"));
    });
    connect(m_systemCombo, &QComboBox::currentIndexChanged, this, [this] {
        const auto value = ReportElement::SystemValue(m_systemCombo->currentData().toInt());
        changeSelectedElements([value](ReportElement& e) {
            if (e.kind == ReportElement::Kind::System)
                e.system = value;
        }, tr("System value"));
    });
    connect(m_fontCombo, &QFontComboBox::currentFontChanged, this, [this](const QFont& font) {
        changeSelectedElements([family = font.family()](ReportElement& e) {
            if (hasFont(e.kind))
                e.fontFamily = family;
        }, tr("Font"));
    });
    connect(m_fontSizeSpin, &QDoubleSpinBox::valueChanged, this, [this](double size) {
        changeSelectedElements([size](ReportElement& e) {
            if (hasFont(e.kind))
                e.fontSize = size;
        }, tr("Font size"));
    });
    connect(m_boldCheck, &QCheckBox::toggled, this, [this](bool on) {
        changeSelectedElements([on](ReportElement& e) { e.bold = on; }, tr("Bold"));
    });
    connect(m_italicCheck, &QCheckBox::toggled, this, [this](bool on) {
        changeSelectedElements([on](ReportElement& e) { e.italic = on; }, tr("Italic"));
    });
    connect(m_alignmentCombo, &QComboBox::currentIndexChanged, this, [this] {
        const auto alignment = Qt::Alignment(m_alignmentCombo->currentData().toInt());
        changeSelectedElements([alignment](ReportElement& e) { e.alignment = alignment; }, tr("Alignment"));
    });
    for (QDoubleSpinBox* box : std::as_const(m_geometrySpins)) {
        connect(box, &QDoubleSpinBox::valueChanged, this, [this] {
            const QRectF rect(m_geometrySpins[0]->value(), m_geometrySpins[1]->value(),
                              std::max(m_geometrySpins[2]->value(), 1.0), std::max(m_geometrySpins[3]->value(), 1.0));
            changeSelectedElements([rect](ReportElement& e) { e.rect = rect; }, tr("Place"));
        });
    }
    connect(m_dataFieldList, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) {
        const QString field = item->text();
        changeSelectedElements([field](ReportElement& e) {
            if (e.kind == ReportElement::Kind::Field || e.kind == ReportElement::Kind::Picture)
                e.field = field;
        }, tr("Data field"));
    });
    connect(m_dataFieldList, &QListWidget::itemDoubleClicked, this,
            [this] { addElement(ReportElement::Kind::Field); });
    return panel;
}

bool ReportDesigner::isModified() const
{
    return !m_undo->isClean();
}

void ReportDesigner::setReport(const ReportDefinition& report)
{
    m_report = report;
    rebuildScene();
}

void ReportDesigner::changeReport(const ReportDefinition& changed, const QString& description)
{
    if (changed == m_report)
        return;
    m_undo->push(new Change(*this, m_report, changed, description));
}

void ReportDesigner::changeSelectedElements(const std::function<void(ReportElement&)>& change,
                                            const QString& description)
{
    if (m_updatingPanel)
        return;
    ReportDefinition changed = m_report;
    for (const auto& [kind, index] : selectedElements()) {
        ReportBand* band = changed.band(kind);
        if (band != nullptr && index < band->elements.size())
            change(band->elements[index]);
    }
    changeReport(changed, description);
}

void ReportDesigner::rebuildScene()
{
    const QList<QPair<ReportBand::Kind, int>> selectedParts = selectedElements();
    QList<ReportBand::Kind> selectedBands;
    for (QGraphicsItem* item : m_scene->selectedItems()) {
        if (auto* band = qgraphicsitem_cast<DesignerBandItem*>(item))
            selectedBands.append(band->kind());
    }

    m_rebuilding = true;
    m_scene->clear();
    const double width = m_report.contentRect().width();
    double y = 0;
    for (const ReportBand& band : std::as_const(m_report.bands)) {
        auto* bandItem = new DesignerBandItem(band.kind, width, band.height, [this] { sceneChanged(); });
        bandItem->setPos(0, y);
        m_scene->addItem(bandItem);
        for (int i = 0; i < band.elements.size(); ++i) {
            auto* element = new DesignerElementItem(band.elements[i], i, [this] { sceneChanged(); });
            element->setParentItem(bandItem);
            element->setSelected(selectedParts.contains(qMakePair(band.kind, i)));
        }
        bandItem->setSelected(selectedBands.contains(band.kind));
        y += band.height * kDesignerScale + kBandGap;
    }
    m_scene->setSceneRect(QRectF(-kDesignerGutter, -10, width * kDesignerScale + kDesignerGutter + 10,
                                 std::max(y, 1.0) + 20));
    m_rebuilding = false;

    for (qsizetype i = 0; i < m_bandActions.size(); ++i)
        m_bandActions[i]->setChecked(m_report.band(kBandKinds.at(i)) != nullptr);
    updatePanel();
}

void ReportDesigner::sceneChanged()
{
    // Called from inside an item's mouse handler: the scene is rebuilt only after that handler returns.
    if (m_commitQueued || m_rebuilding)
        return;
    m_commitQueued = true;
    QTimer::singleShot(0, this, [this] { commitScene(); });
}

void ReportDesigner::commitScene()
{
    m_commitQueued = false;
    ReportDefinition changed = m_report;
    for (QGraphicsItem* item : m_scene->items()) {
        if (auto* bandItem = qgraphicsitem_cast<DesignerBandItem*>(item)) {
            if (ReportBand* band = changed.band(bandItem->kind()))
                band->height = std::round(bandItem->heightMm() * 10) / 10;
        } else if (auto* elementItem = qgraphicsitem_cast<DesignerElementItem*>(item)) {
            ReportBand* band = elementItem->band() ? changed.band(elementItem->band()->kind()) : nullptr;
            if (band != nullptr && elementItem->index() < band->elements.size()) {
                QRectF r = elementItem->element().rect;
                r = QRectF(std::round(r.x() * 10) / 10, std::round(r.y() * 10) / 10,
                           std::round(r.width() * 10) / 10, std::round(r.height() * 10) / 10);
                band->elements[elementItem->index()].rect = r;
            }
        }
    }
    if (changed == m_report)
        rebuildScene(); // puts a dragged item back where the report has it
    else
        changeReport(changed, tr("Move"));
}

QList<QPair<ReportBand::Kind, int>> ReportDesigner::selectedElements() const
{
    QList<QPair<ReportBand::Kind, int>> selected;
    for (QGraphicsItem* item : m_scene->selectedItems()) {
        auto* element = qgraphicsitem_cast<DesignerElementItem*>(item);
        if (element != nullptr && element->band() != nullptr)
            selected.append({element->band()->kind(), element->index()});
    }
    std::sort(selected.begin(), selected.end(), [](const auto& a, const auto& b) {
        return int(a.first) != int(b.first) ? int(a.first) < int(b.first) : a.second < b.second;
    });
    return selected;
}

DesignerBandItem* ReportDesigner::bandItem(ReportBand::Kind kind) const
{
    for (QGraphicsItem* item : m_scene->items()) {
        auto* band = qgraphicsitem_cast<DesignerBandItem*>(item);
        if (band != nullptr && band->kind() == kind)
            return band;
    }
    return nullptr;
}

DesignerElementItem* ReportDesigner::elementItem(ReportBand::Kind band, int index) const
{
    DesignerBandItem* strip = bandItem(band);
    if (strip == nullptr)
        return nullptr;
    for (QGraphicsItem* child : strip->childItems()) {
        auto* element = qgraphicsitem_cast<DesignerElementItem*>(child);
        if (element != nullptr && element->index() == index)
            return element;
    }
    return nullptr;
}

void ReportDesigner::selectElement(ReportBand::Kind band, int index)
{
    m_scene->clearSelection();
    if (DesignerElementItem* item = elementItem(band, index))
        item->setSelected(true);
}

void ReportDesigner::selectBand(ReportBand::Kind band)
{
    m_scene->clearSelection();
    if (DesignerBandItem* item = bandItem(band))
        item->setSelected(true);
}

ReportBand::Kind ReportDesigner::targetBand() const
{
    const auto elements = selectedElements();
    if (!elements.isEmpty())
        return elements.first().first;
    for (QGraphicsItem* item : m_scene->selectedItems()) {
        if (auto* band = qgraphicsitem_cast<DesignerBandItem*>(item))
            return band->kind();
    }
    if (m_report.band(ReportBand::Kind::Detail) != nullptr || m_report.bands.isEmpty())
        return ReportBand::Kind::Detail;
    return m_report.bands.first().kind;
}

QString ReportDesigner::chosenDataField() const
{
    if (QListWidgetItem* item = m_dataFieldList->currentItem())
        return item->text();
    return m_dataFields.value(0);
}

QPair<ReportBand::Kind, int> ReportDesigner::addElement(ReportElement::Kind kind)
{
    ReportDefinition changed = m_report;
    const ReportBand::Kind bandKind = targetBand();
    ReportBand& band = changed.addBand(bandKind, 10);
    const double width = changed.contentRect().width();

    ReportElement element;
    element.kind = kind;
    QSizeF size(40, 5);
    switch (kind) {
    case ReportElement::Kind::Text: element.text = tr("Text"); break;
    case ReportElement::Kind::Field: element.field = chosenDataField(); break;
    case ReportElement::Kind::System: size = QSizeF(25, 5); break;
    case ReportElement::Kind::HorizontalLine: size = QSizeF(width - 4, 2); break;
    case ReportElement::Kind::VerticalLine: size = QSizeF(2, band.height); break;
    case ReportElement::Kind::Box: size = QSizeF(40, 10); break;
    case ReportElement::Kind::Picture: size = QSizeF(30, 20); break;
    }
    // New elements go below the others, inside the band.
    double y = 0;
    for (const ReportElement& other : std::as_const(band.elements))
        y = std::max(y, other.rect.bottom());
    size.setHeight(std::max(1.0, std::min(size.height(), band.height)));
    if (y + size.height() > band.height)
        y = 0;
    element.rect = QRectF(QPointF(2, y), size);
    band.elements.append(element);
    const int index = int(band.elements.size()) - 1;
    changeReport(changed, tr("Add %1").arg(elementKindName(kind)));
    selectElement(bandKind, index);
    if (kind == ReportElement::Kind::Text || kind == ReportElement::Kind::Picture) {
        m_textEdit->setFocus();
        m_textEdit->selectAll();
    }
    return {bandKind, index};
}

void ReportDesigner::deleteSelected()
{
    const auto selected = selectedElements();
    if (selected.isEmpty())
        return;
    ReportDefinition changed = m_report;
    for (auto it = selected.crbegin(); it != selected.crend(); ++it) {
        if (ReportBand* band = changed.band(it->first))
            band->elements.removeAt(it->second);
    }
    m_scene->clearSelection();
    changeReport(changed, tr("Delete"));
}

void ReportDesigner::updatePanel()
{
    m_updatingPanel = true;
    m_datasetCombo->clear();
    m_datasetCombo->addItem(tr("(none: the detail band prints once)"), QString());
    for (const QString& name : std::as_const(m_datasetNames))
        m_datasetCombo->addItem(name, name);
    int datasetIndex = m_datasetCombo->findData(m_report.dataset);
    if (datasetIndex < 0) {
        // A dataset this back end does not have: kept, and printed with no rows.
        m_datasetCombo->addItem(tr("%1 (not available)").arg(m_report.dataset), m_report.dataset);
        datasetIndex = m_datasetCombo->count() - 1;
    }
    m_datasetCombo->setCurrentIndex(datasetIndex);
    m_pageSizeCombo->setCurrentIndex(m_pageSizeCombo->findData(int(m_report.pageSize)));
    m_orientationCombo->setCurrentIndex(m_orientationCombo->findData(int(m_report.orientation)));
    m_marginSpins[0]->setValue(m_report.margins.left());
    m_marginSpins[1]->setValue(m_report.margins.top());
    m_marginSpins[2]->setValue(m_report.margins.right());
    m_marginSpins[3]->setValue(m_report.margins.bottom());

    const ReportBand* band = m_report.band(targetBand());
    m_bandGroup->setEnabled(band != nullptr);
    m_bandGroup->setTitle(band ? tr("Band: %1").arg(bandCaption(band->kind)) : tr("Band"));
    m_bandHeightSpin->setValue(band ? band->height : 0);

    const auto selected = selectedElements();
    m_elementGroup->setEnabled(!selected.isEmpty());
    m_deleteAction->setEnabled(!selected.isEmpty());
    if (!selected.isEmpty()) {
        const ReportBand* owner = m_report.band(selected.first().first);
        const ReportElement& e = owner->elements.at(selected.first().second);
        m_textEdit->setText(e.kind == ReportElement::Kind::Field ? e.field : e.text);
        m_textEdit->setEnabled(e.kind == ReportElement::Kind::Text || e.kind == ReportElement::Kind::Picture);
        m_systemCombo->setCurrentIndex(m_systemCombo->findData(int(e.system)));
        m_systemCombo->setEnabled(e.kind == ReportElement::Kind::System);
        m_fontCombo->setCurrentFont(QFont(e.fontFamily.isEmpty() ? font().family() : e.fontFamily));
        m_fontSizeSpin->setValue(e.fontSize);
        m_boldCheck->setChecked(e.bold);
        m_italicCheck->setChecked(e.italic);
        m_alignmentCombo->setCurrentIndex(m_alignmentCombo->findData(int(e.alignment & Qt::AlignHorizontal_Mask)));
        for (QWidget* w : std::initializer_list<QWidget*>{m_fontCombo, m_fontSizeSpin, m_boldCheck, m_italicCheck,
                                                          m_alignmentCombo})
            w->setEnabled(hasFont(e.kind));
        const QList<double> place{e.rect.x(), e.rect.y(), e.rect.width(), e.rect.height()};
        for (int i = 0; i < 4; ++i)
            m_geometrySpins[i]->setValue(place[i]);
        const QList<QListWidgetItem*> found = m_dataFieldList->findItems(e.field, Qt::MatchFixedString);
        if (!e.field.isEmpty() && !found.isEmpty())
            m_dataFieldList->setCurrentItem(found.first());
    } else {
        m_textEdit->clear();
    }
    m_updatingPanel = false;
}

void ReportDesigner::updateCaption()
{
    setWindowTitle(m_fileName.isEmpty() ? tr("Untitled") : m_fileName);
}

QString ReportDesigner::withDefaultExtension(const QString& fileName)
{
    return QFileInfo(fileName).suffix().isEmpty() ? fileName + QStringLiteral(".QR2") : fileName;
}

bool ReportDesigner::save()
{
    if (m_fileName.isEmpty() || m_mustAskName)
        return askSaveAs();
    QString error;
    if (!ReportFile::save(m_fileName, m_report, true, &error)) {
        showMessage(error);
        return false;
    }
    m_undo->setClean();
    return true;
}

bool ReportDesigner::saveAs(const QString& fileName)
{
    const QString target = withDefaultExtension(fileName);
    QString error;
    if (!ReportFile::save(target, m_report, true, &error)) {
        showMessage(error);
        return false;
    }
    m_fileName = target;
    m_mustAskName = false;
    m_undo->setClean();
    updateCaption();
    return true;
}

bool ReportDesigner::askSaveAs()
{
    QFileDialog dialog(this, tr("Save Report As"), m_fileName.isEmpty() ? QString() : QFileInfo(m_fileName).path());
    dialog.setObjectName(QStringLiteral("SaveReportDialog"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setNameFilter(tr("Reports (*.QR2)"));
    dialog.setDefaultSuffix(QStringLiteral("QR2"));
    if (!m_fileName.isEmpty())
        dialog.selectFile(QFileInfo(m_fileName).fileName());
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return false;
    return saveAs(dialog.selectedFiles().constFirst());
}

void ReportDesigner::showMessage(const QString& text)
{
    if (m_message)
        m_message(text);
    else
        QMessageBox::warning(this, tr("Report Designer"), text);
}

void ReportDesigner::reject()
{
    if (isModified()) {
        const auto answer = QMessageBox::question(this, tr("Report Designer"),
                                                  tr("Save the changes to the report?"),
                                                  QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
        if (answer == QMessageBox::Cancel || (answer == QMessageBox::Yes && !save()))
            return;
    }
    QDialog::reject();
}

} // namespace morvale
