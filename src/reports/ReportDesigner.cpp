#include "reports/ReportDesigner.h"

#include "reports/DatasetDialog.h"
#include "reports/DesignerBandMenu.h"
#include "reports/DesignerDatasetMenus.h"
#include "reports/DesignerItems.h"
#include "reports/DesignerPanel.h"
#include "reports/ReportFile.h"
#include "reports/ReportQueryTester.h"
#include "reports/ReportSettings.h"
#include "reports/ScriptEditorDialog.h"

#include <QAction>
#include <QFileDialog>
#include <QFileInfo>
#include <QGraphicsScene>
#include <QGraphicsView>
#include <QMessageBox>
#include <QScrollArea>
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

bool caseless(const QString& a, const QString& b)
{
    return a.compare(b, Qt::CaseInsensitive) < 0;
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
                               const QStringList& dataFields, QWidget* parent, const ReportQueryTester* tester)
    : QDialog(parent),
      m_fileName(reportFile),
      m_datasetNames(datasetNames),
      m_mainFields(dataFields),
      m_tester(tester),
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
    m_datasetEditor = [this](const ReportDataset& dataset) -> std::optional<ReportDataset> {
        QList<ReportDataset> others = m_report.datasets;
        others.removeIf([&](const ReportDataset& d) { return d.name.compare(dataset.name, Qt::CaseInsensitive) == 0; });
        DatasetDialog dialog(dataset, others, m_datasetNames, m_tester, this);
        if (dialog.exec() != QDialog::Accepted)
            return std::nullopt;
        return dialog.dataset();
    };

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
    auto* scroll = new QScrollArea(splitter);
    scroll->setWidgetResizable(true);
    m_panel = new DesignerPanel(*this);
    scroll->setWidget(m_panel);
    splitter->addWidget(scroll);
    splitter->setStretchFactor(0, 1);
    splitter->setSizes({820, 460});
    layout->addWidget(splitter, 1);

    connect(m_scene, &QGraphicsScene::selectionChanged, this, [this] {
        if (!m_rebuilding)
            updatePanel();
    });
    connect(m_undo, &QUndoStack::cleanChanged, this, [this] { updateCaption(); });

    refreshDataFields();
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
    const ReportSettings& settings = ReportSettings::program();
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
        {ReportElement::Kind::Expression, tr("Expression")}, {ReportElement::Kind::System, tr("System")},
        {ReportElement::Kind::HorizontalLine, tr("Line")}, {ReportElement::Kind::VerticalLine, tr("Vertical Line")},
        {ReportElement::Kind::Box, tr("Box")},           {ReportElement::Kind::Picture, tr("Picture")},
        {ReportElement::Kind::Barcode, tr("Barcode")}};
    for (const auto& [kind, text] : kinds) {
        QString name = elementKindName(kind);
        name[0] = name[0].toUpper();
        add(QStringLiteral("Add%1Action").arg(name), text, QKeySequence(), [this, kind] { addElement(kind); });
    }
    bar->addSeparator();
    m_deleteAction = add(QStringLiteral("DeleteAction"), tr("Delete"), QKeySequence::Delete,
                         [this] { deleteSelected(); });

    auto menuButton = [bar](const QString& name, QMenu* menu) {
        auto* button = new QToolButton(bar);
        button->setObjectName(name);
        button->setText(menu->title());
        button->setMenu(menu);
        button->setPopupMode(QToolButton::InstantPopup);
        bar->addWidget(button);
        return button;
    };
    auto* bandMenu = new DesignerBandMenu(*this);
    connect(bandMenu, &QMenu::aboutToShow, bandMenu, &DesignerBandMenu::update);
    menuButton(QStringLiteral("BandButton"), bandMenu)->setEnabled(settings.allowBlockEdit);

    DesignerDatasetMenus::Access access;
    access.report = [this]() -> const ReportDefinition& { return m_report; };
    access.change = [this](const ReportDefinition& changed, const QString& what) { changeReport(changed, what); };
    access.edit = [this](const ReportDataset& dataset) { return m_datasetEditor(dataset); };
    m_datasetMenus = new DesignerDatasetMenus(access, this);
    menuButton(QStringLiteral("TableButton"), m_datasetMenus->tableMenu())->setEnabled(settings.allowDatasetEdit);
    menuButton(QStringLiteral("QueryButton"), m_datasetMenus->queryMenu())
        ->setEnabled(settings.allowDatasetEdit && settings.allowSqlEdit);
    add(QStringLiteral("ReportScriptAction"), tr("Script..."), QKeySequence(), [this] { editReportScript(); })
        ->setEnabled(settings.allowScriptEdit);
}

bool ReportDesigner::isModified() const
{
    return !m_undo->isClean();
}

void ReportDesigner::setReport(const ReportDefinition& report)
{
    m_report = report;
    refreshDataFields();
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
    ReportDefinition changed = m_report;
    for (const auto& [band, index] : selectedElements()) {
        if (band >= 0 && band < changed.bands.size() && index < changed.bands[band].elements.size())
            change(changed.bands[band].elements[index]);
    }
    changeReport(changed, description);
}

void ReportDesigner::changeBand(int band, const std::function<void(ReportBand&)>& change, const QString& description)
{
    if (band < 0 || band >= m_report.bands.size())
        return;
    ReportDefinition changed = m_report;
    change(changed.bands[band]);
    changeReport(changed, description);
}

QStringList ReportDesigner::allDatasetNames() const
{
    QStringList names = m_datasetNames;
    for (const ReportDataset& d : m_report.datasets)
        names << d.name;
    return names;
}

void ReportDesigner::refreshDataFields()
{
    // The report's own datasets are read again only when they changed.
    if (m_fieldsReadFor != m_report.datasets || m_dataFields.isEmpty()) {
        m_fieldsReadFor = m_report.datasets;
        m_dataFields = m_mainFields;
        m_firstRows.clear();
        QStringList problems;
        for (const ReportDataset& d : std::as_const(m_report.datasets)) {
            if (m_tester == nullptr)
                break;
            // The first row gives barcode elements a value to show.
            const ReportQueryTester::Result result = m_tester->test(d, 1);
            if (!result.rows.isEmpty())
                m_firstRows.insert(d.name.toLower(), {result.fields, result.rows.first()});
            if (!result.error.isEmpty())
                problems << tr("%1: %2").arg(d.name, result.error);
            for (const QString& field : result.fields)
                m_dataFields << d.name + QLatin1Char('.') + field;
        }
        m_datasetProblems = problems.join(QLatin1Char('\n'));
        std::sort(m_dataFields.begin(), m_dataFields.end(), caseless);
    }
    if (m_panel != nullptr)
        m_panel->setDataFields(m_dataFields);
}

void ReportDesigner::setMainWindowValues(DesignerBarcodeSample::FieldReader reader)
{
    m_mainWindowValues = std::move(reader);
    rebuildScene();
}

DesignerBarcodeSample ReportDesigner::barcodeSample(int band, int index) const
{
    const auto read = [this](const QString& dataset, const QString& field) -> std::optional<QVariant> {
        const auto row = m_firstRows.constFind(dataset.toLower());
        if (row != m_firstRows.cend()) {
            for (qsizetype column = 0; column < row->first.size() && column < row->second.size(); ++column) {
                if (row->first.at(column).compare(field, Qt::CaseInsensitive) == 0)
                    return row->second.at(column);
            }
            return std::nullopt;
        }
        if (m_report.reportDataset(dataset) != nullptr || !m_mainWindowValues)
            return std::nullopt;
        return m_mainWindowValues(dataset, field);
    };
    return DesignerBarcodeSample::make(m_report.bands.at(band).elements.at(index), m_report.dataset, read);
}

QString ReportDesigner::bandLabel(int index) const
{
    const ReportBand& band = m_report.bands[index];
    switch (band.kind) {
    case ReportBand::Kind::GroupHeader:
    case ReportBand::Kind::GroupFooter: {
        const int level = m_report.groupLevel(index);
        const QString by = m_report.bands[m_report.groupHeaderIndex(level)].expression;
        return QStringLiteral("%1 %2\n%3").arg(bandCaption(band.kind)).arg(level + 1).arg(by);
    }
    case ReportBand::Kind::SubDetailHeader:
    case ReportBand::Kind::SubDetail:
    case ReportBand::Kind::SubDetailFooter: {
        const int sub = m_report.subDetailOf(index);
        return QStringLiteral("%1\n%2").arg(bandCaption(band.kind), sub >= 0 ? m_report.bands[sub].dataset : QString());
    }
    default:
        return bandCaption(band.kind);
    }
}

void ReportDesigner::rebuildScene()
{
    const QList<ElementRef> selectedParts = selectedElements();
    QList<int> selectedBands;
    for (QGraphicsItem* item : m_scene->selectedItems()) {
        if (auto* band = qgraphicsitem_cast<DesignerBandItem*>(item))
            selectedBands.append(band->index());
    }

    m_rebuilding = true;
    m_scene->clear();
    const bool marks = ReportSettings::program().showScriptIndicator;
    const double width = m_report.contentRect().width();
    double y = 0;
    for (int b = 0; b < m_report.bands.size(); ++b) {
        const ReportBand& band = m_report.bands[b];
        // On a label sheet the detail band is one label.
        const bool label = m_report.labels.isOn() && band.kind == ReportBand::Kind::Detail;
        auto* bandItem = new DesignerBandItem(b, band.kind, bandLabel(b), marks && !band.script.trimmed().isEmpty(),
                                              label ? m_report.labels.width : width, band.height,
                                              [this] { sceneChanged(); });
        bandItem->setPos(0, y);
        m_scene->addItem(bandItem);
        for (int i = 0; i < band.elements.size(); ++i) {
            auto* element = new DesignerElementItem(band.elements[i], i, marks, [this] { sceneChanged(); });
            if (band.elements[i].kind == ReportElement::Kind::Barcode)
                element->setBarcodeSample(barcodeSample(b, i));
            element->setParentItem(bandItem);
            element->setSelected(selectedParts.contains(qMakePair(b, i)));
        }
        bandItem->setSelected(selectedBands.contains(b));
        y += band.height * kDesignerScale + kBandGap;
    }
    m_scene->setSceneRect(QRectF(-kDesignerGutter, -10, width * kDesignerScale + kDesignerGutter + 10,
                                 std::max(y, 1.0) + 20));
    m_rebuilding = false;
    m_datasetMenus->rebuild();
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
            if (bandItem->index() < changed.bands.size())
                changed.bands[bandItem->index()].height = std::round(bandItem->heightMm() * 10) / 10;
        } else if (auto* elementItem = qgraphicsitem_cast<DesignerElementItem*>(item)) {
            const int b = elementItem->band() ? elementItem->band()->index() : -1;
            if (b >= 0 && b < changed.bands.size() && elementItem->index() < changed.bands[b].elements.size()) {
                QRectF r = elementItem->element().rect;
                r = QRectF(std::round(r.x() * 10) / 10, std::round(r.y() * 10) / 10,
                           std::round(r.width() * 10) / 10, std::round(r.height() * 10) / 10);
                changed.bands[b].elements[elementItem->index()].rect = r;
            }
        }
    }
    if (changed == m_report)
        rebuildScene(); // puts a dragged item back where the report has it
    else
        changeReport(changed, tr("Move"));
}

QList<ReportDesigner::ElementRef> ReportDesigner::selectedElements() const
{
    QList<ElementRef> selected;
    for (QGraphicsItem* item : m_scene->selectedItems()) {
        auto* element = qgraphicsitem_cast<DesignerElementItem*>(item);
        if (element != nullptr && element->band() != nullptr)
            selected.append({element->band()->index(), element->index()});
    }
    std::sort(selected.begin(), selected.end());
    return selected;
}

DesignerBandItem* ReportDesigner::bandItem(int index) const
{
    for (QGraphicsItem* item : m_scene->items()) {
        auto* band = qgraphicsitem_cast<DesignerBandItem*>(item);
        if (band != nullptr && band->index() == index)
            return band;
    }
    return nullptr;
}

DesignerElementItem* ReportDesigner::elementItem(int band, int index) const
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

void ReportDesigner::selectElement(int band, int index)
{
    m_scene->clearSelection();
    if (DesignerElementItem* item = elementItem(band, index))
        item->setSelected(true);
}

void ReportDesigner::selectBand(int band)
{
    m_scene->clearSelection();
    if (DesignerBandItem* item = bandItem(band))
        item->setSelected(true);
}

int ReportDesigner::targetBand() const
{
    const auto elements = selectedElements();
    if (!elements.isEmpty())
        return elements.first().first;
    for (QGraphicsItem* item : m_scene->selectedItems()) {
        if (auto* band = qgraphicsitem_cast<DesignerBandItem*>(item))
            return band->index();
    }
    const int detail = m_report.bandIndex(ReportBand::Kind::Detail);
    if (detail >= 0)
        return detail;
    return m_report.bands.isEmpty() ? -1 : 0;
}

ReportDesigner::ElementRef ReportDesigner::addElement(ReportElement::Kind kind)
{
    ReportDefinition changed = m_report;
    int bandIndex = targetBand();
    if (bandIndex < 0) {
        changed.addBand(ReportBand::Kind::Detail, 10);
        bandIndex = changed.bandIndex(ReportBand::Kind::Detail);
    }
    ReportBand& band = changed.bands[bandIndex];
    const bool label = changed.labels.isOn() && band.kind == ReportBand::Kind::Detail;
    const double width = label ? changed.labels.width : changed.contentRect().width();

    ReportElement element;
    element.kind = kind;
    QSizeF size(40, 5);
    switch (kind) {
    case ReportElement::Kind::Text: element.text = tr("Text"); break;
    case ReportElement::Kind::Field: element.field = m_panel->chosenDataField(); break;
    case ReportElement::Kind::Expression: element.expression = QStringLiteral("COUNT"); break;
    case ReportElement::Kind::System: size = QSizeF(25, 5); break;
    case ReportElement::Kind::HorizontalLine: size = QSizeF(width - 4, 2); break;
    case ReportElement::Kind::VerticalLine: size = QSizeF(2, band.height); break;
    case ReportElement::Kind::Box: size = QSizeF(40, 10); break;
    case ReportElement::Kind::Picture: size = QSizeF(30, 20); break;
    case ReportElement::Kind::Barcode: {
        const QString field = m_panel->chosenDataField();
        element.expression = field.contains(QLatin1Char(' ')) ? QLatin1Char('[') + field + QLatin1Char(']') : field;
        size = QSizeF(50, 15);
        break;
    }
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
    selectElement(bandIndex, index);
    if (kind == ReportElement::Kind::Text || kind == ReportElement::Kind::Picture
        || kind == ReportElement::Kind::Expression || kind == ReportElement::Kind::Barcode) {
        m_panel->focusText();
    }
    return {bandIndex, index};
}

void ReportDesigner::deleteSelected()
{
    const auto selected = selectedElements();
    if (selected.isEmpty())
        return;
    ReportDefinition changed = m_report;
    for (auto it = selected.crbegin(); it != selected.crend(); ++it)
        changed.bands[it->first].elements.removeAt(it->second);
    m_scene->clearSelection();
    changeReport(changed, tr("Delete"));
}

int ReportDesigner::addGroup(const QString& expression)
{
    ReportDefinition changed = m_report;
    const int header = changed.addGroup(expression);
    changeReport(changed, tr("New group"));
    selectBand(header);
    return header;
}

int ReportDesigner::addSubDetail(const QString& dataset)
{
    ReportDefinition changed = m_report;
    const int band = changed.addSubDetail(dataset);
    changeReport(changed, tr("New sub-detail"));
    selectBand(band);
    return band;
}

void ReportDesigner::removeBandAt(int band)
{
    ReportDefinition changed = m_report;
    changed.removeBandAt(band);
    m_scene->clearSelection();
    changeReport(changed, tr("Remove band"));
}

void ReportDesigner::updatePanel()
{
    m_panel->update();
    m_deleteAction->setEnabled(!selectedElements().isEmpty());
}

std::optional<QString> ReportDesigner::editScript(const QString& title, const QString& script, int kind)
{
    if (m_scriptEditor)
        return m_scriptEditor(title, script);
    ScriptEditorDialog dialog(ScriptEditorDialog::Kind(kind), title, script, this);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog.script();
}

void ReportDesigner::editReportScript()
{
    if (const auto script = editScript(tr("Script of the report"), m_report.script, int(ScriptEditorDialog::Kind::Report))) {
        ReportDefinition changed = m_report;
        changed.script = *script;
        changeReport(changed, tr("Report script"));
    }
}

void ReportDesigner::editBandScript()
{
    const int band = targetBand();
    if (band < 0 || band >= m_report.bands.size())
        return;
    const QString title = tr("Script of %1").arg(m_report.bandDescription(band));
    if (const auto script = editScript(title, m_report.bands[band].script, int(ScriptEditorDialog::Kind::Band)))
        changeBand(band, [&](ReportBand& b) { b.script = *script; }, tr("Band script"));
}

void ReportDesigner::editElementScript()
{
    const auto selected = selectedElements();
    if (selected.size() != 1)
        return;
    const ReportElement& e = m_report.bands[selected.first().first].elements[selected.first().second];
    if (const auto script = editScript(tr("Script of the element"), e.script, int(ScriptEditorDialog::Kind::Element)))
        changeSelectedElements([&](ReportElement& element) { element.script = *script; }, tr("Element script"));
}

void ReportDesigner::updateCaption()
{
    setWindowTitle(m_fileName.isEmpty() ? tr("Untitled") : m_fileName);
}

QString ReportDesigner::withDefaultExtension(const QString& fileName)
{
    return QFileInfo(fileName).suffix().isEmpty() ? fileName + ReportSettings::program().defaultFileExtension : fileName;
}

bool ReportDesigner::save()
{
    if (m_fileName.isEmpty() || m_mustAskName)
        return askSaveAs();
    QString error;
    if (!ReportFile::save(m_fileName, m_report, ReportSettings::program().saveBackupFiles, &error)) {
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
    if (!ReportFile::save(target, m_report, ReportSettings::program().saveBackupFiles, &error)) {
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
    dialog.setNameFilter(ReportSettings::program().defaultFileFilter);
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
