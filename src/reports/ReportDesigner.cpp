/*
 * Holds the report being designed as the one source of truth and keeps a graphics scene, a view, a
 * property panel, dataset menus and menu actions in step with it. Every edit builds a changed copy
 * of the report and pushes it as a Change onto the undo stack; the stack's redo and undo call
 * setReport. setReport reloads dataset fields and rebuilds the scene from the report, with the
 * selection carried along. Drags in the scene come back through commitScene, which reads the items
 * back into a report. File handling goes to DesignerDocument, which reaches the report only
 * through the callbacks given in the constructor.
 */
#include "reports/ReportDesigner.h"

#include "config/AppError.h"
#include "reports/DatasetDialog.h"
#include "reports/DesignerActions.h"
#include "reports/DesignerClipboard.h"
#include "reports/DesignerDatasetMenus.h"
#include "reports/DesignerDialogs.h"
#include "reports/DesignerDocument.h"
#include "reports/DesignerItems.h"
#include "reports/DesignerPanel.h"
#include "reports/DesignerScene.h"
#include "reports/DesignerView.h"
#include "reports/ReportFile.h"
#include "reports/ReportQueryTester.h"
#include "reports/ReportSettings.h"
#include "reports/ScriptEditorDialog.h"

#include <QFileInfo>
#include <QGuiApplication>
#include <QMenuBar>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QSplitter>
#include <QTimer>
#include <QToolBar>
#include <QUndoCommand>
#include <QUndoStack>
#include <QVBoxLayout>

#include <algorithm>

namespace morvale {

namespace {

// Change::id returns this key. QUndoStack merges consecutive commands only when their ids match
// and are not -1, so every other edit, which passes -1, stays its own undo step.
constexpr int kNudge = 1; // undo steps of the arrow keys merge

// Sort order for the data field list, ignoring case, so "amount" and "Batch" sort in that order.
bool caseless(const QString& a, const QString& b)
{
    return a.compare(b, Qt::CaseInsensitive) < 0;
}

} // namespace

// One undoable step: the report before and after it, and the elements selected then.
class ReportDesigner::Change final : public QUndoCommand
{
public:
    // before and selectedBefore are the state that undo restores; after holds the report and the
    // selection that redo sets.
    Change(ReportDesigner& designer, ReportDefinition before, QList<ElementRef> selectedBefore, DesignerEdit after,
           const QString& text, int mergeKey)
        : QUndoCommand(text),
          m_designer(designer),
          m_before(std::move(before)),
          m_selectedBefore(std::move(selectedBefore)),
          m_after(std::move(after)),
          m_mergeKey(mergeKey)
    {
    }
    // QUndoStack::push calls redo at once, so pushing a Change is what applies the edit.
    void redo() override { m_designer.setReport(m_after.report, m_after.selection); }
    void undo() override { m_designer.setReport(m_before, m_selectedBefore); }
    // -1 for plain edits, so only nudges merge.
    int id() const override { return m_mergeKey; }
    // Each arrow press keeps the first step's before state and takes the newest after state.
    // Example: three 1 mm presses on the same element become one step that undoes all 3 mm.
    bool mergeWith(const QUndoCommand* other) override
    {
        // Only steps on the same elements merge: another selection starts a new undo step.
        const auto* next = static_cast<const Change*>(other);
        // A step continues the previous one only when it starts from the selection that step left.
        if (next->m_selectedBefore != m_after.selection)
            return false;
        m_after = next->m_after;
        return true;
    }

private:
    ReportDesigner& m_designer;
    ReportDefinition m_before;
    QList<ElementRef> m_selectedBefore;
    DesignerEdit m_after;
    int m_mergeKey;
};

ReportDesigner::ReportDesigner(const QString& reportFile, const QStringList& datasetNames,
                               const QStringList& dataFields, QWidget* parent, const ReportQueryTester* tester)
    : QDialog(parent),
      m_datasetNames(datasetNames),
      m_mainFields(dataFields),
      m_tester(tester),
      m_undo(new QUndoStack(this)),
      m_scene(new DesignerScene(m_grid, this)),
      m_ownPrompt(std::make_unique<DesignerDialogs>(this))
{
    setObjectName(QStringLiteral("ReportDesigner"));
    setModal(true);
    setWindowFlag(Qt::WindowMaximizeButtonHint);
    setSizeGripEnabled(true);
    // Messages and questions go to the designer's own dialogs until setPrompt puts another prompt
    // in their place.
    m_prompt = m_ownPrompt.get();
    DesignerDocument::Access file;
    file.report = [this]() -> const ReportDefinition& { return m_report; };
    // A document's replacement bypasses the undo stack and clears the selection.
    file.replace = [this](const ReportDefinition& report) { setReport(report, QList<ElementRef>{}); };
    file.prompt = [this]() -> DesignerPrompt& { return prompt(); };
    file.setCaption = [this](const QString& caption) { setWindowTitle(caption); };
    m_document = std::make_unique<DesignerDocument>(std::move(file), *m_undo, reportFile);

    QString loadError;
    // With no file name or no such file, a new report opens. An unreadable file also opens a new
    // report, and the document is told it must ask for a name.
    if (!reportFile.isEmpty() && QFileInfo::exists(reportFile)) {
        if (!ReportFile::load(reportFile, &m_report, &loadError)) {
            m_report = ReportDefinition::newReport();
            m_document->setMustAskName();
        }
    } else {
        m_report = ReportDefinition::newReport();
    }
    // The edited dataset is left out of the others, matched by name without regard to case. A
    // cancelled dialog returns nullopt.
    m_datasetEditor = [this](const ReportDataset& dataset) -> std::optional<ReportDataset> {
        QList<ReportDataset> others = m_report.datasets;
        others.removeIf([&](const ReportDataset& d) { return d.name.compare(dataset.name, Qt::CaseInsensitive) == 0; });
        DatasetDialog dialog(dataset, others, m_datasetNames, m_tester, this);
        if (dialog.exec() != QDialog::Accepted)
            return std::nullopt;
        return dialog.dataset();
    };

    DesignerDatasetMenus::Access access;
    access.report = [this]() -> const ReportDefinition& { return m_report; };
    // Changes from the dataset menus go through changeReport, so each one becomes an undo step.
    access.change = [this](const ReportDefinition& changed, const QString& what) { changeReport(changed, what); };
    access.edit = [this](const ReportDataset& dataset) { return m_datasetEditor(dataset); };
    m_datasetMenus = new DesignerDatasetMenus(access, this);

    auto* splitter = new QSplitter(Qt::Horizontal, this);
    m_view = new DesignerView(m_scene, splitter);
    // Returns false when nothing is selected, leaving the key to the view.
    m_view->onArrowKey = [this](int dx, int dy, bool fine) { return nudgeSelected(dx, dy, fine); };
    // Fields can be dropped only over a band.
    m_view->acceptsDrop = [this](const QPointF& at) { return bandAt(at) >= 0; };
    m_view->onFieldDropped = [this](const QPointF& at, const QString& field) { dropField(at, field); };
    splitter->addWidget(m_view);
    auto* scroll = new QScrollArea(splitter);
    scroll->setWidgetResizable(true);
    m_panel = new DesignerPanel(*this);
    scroll->setWidget(m_panel);
    splitter->addWidget(scroll);
    splitter->setStretchFactor(0, 1);
    splitter->setStretchFactor(1, 0);

    m_actions = new DesignerActions(*this, *m_view);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->setMenuBar(m_actions->menuBar());
    layout->addWidget(m_actions->toolBar());
    layout->addWidget(splitter, 1);
    // Preview stays off until setPreviewRunner gives a runner.
    m_actions->setPreviewEnabled(false);

    // Item moves in the scene become one "Move" step through commitScene.
    m_scene->onItemsChanged = [this] { commitScene(); };
    m_scene->barcodeSample = [this](int band, int element) { return barcodeSample(band, element); };
    // Selection signals during a rebuild are ignored, because rebuildScene updates the panel
    // itself once it is done.
    connect(m_scene, &QGraphicsScene::selectionChanged, this, [this] {
        if (!m_scene->isRebuilding())
            updatePanel();
    });
    // Fields and first rows are read before the scene is built, since the scene's barcode samples
    // read m_firstRows.
    refreshDataFields();
    rebuildScene();
    setWindowTitle(m_document->caption());
    // Room for a whole A4 page beside the panel where the screen has it.
    QSize size(1240, 900);
    // Example: on a 1280×720 available screen the size becomes 1216×684. On 1920×1080 the limit is
    // 1824×1026, so 1240×900 stays.
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        size = size.boundedTo(screen->availableSize() * 0.95);
    resize(size);
    // The panel as wide as its fields need, the page the rest.
    const int panelWidth = m_panel->minimumSizeHint().width() + scroll->verticalScrollBar()->sizeHint().width() + 6;
    splitter->setSizes({size.width() - panelWidth, panelWidth});

    if (!loadError.isEmpty()) {
        // Said once the window shows, so the message has the designer as its parent.
        QTimer::singleShot(0, this, [this, loadError] {
            prompt().message(tr("The report \"%1\" cannot be read (%2). A new report is opened instead.")
                                 .arg(m_document->fileName(), loadError));
        });
    }
}

ReportDesigner::~ReportDesigner()
{
    // The scene's items call back into the designer; they go before its members do.
    m_scene->disconnect(this);
    delete m_scene;
}

QGraphicsScene* ReportDesigner::scene() const
{
    return m_scene;
}

void ReportDesigner::setPrompt(DesignerPrompt* prompt)
{
    // A null prompt brings back the designer's own dialogs.
    m_prompt = prompt != nullptr ? prompt : m_ownPrompt.get();
}

DesignerPrompt& ReportDesigner::prompt() const
{
    return *m_prompt;
}

void ReportDesigner::setPreviewRunner(PreviewRunner runner)
{
    m_previewRunner = std::move(runner);
    // Preview is enabled exactly when a runner is set.
    m_actions->setPreviewEnabled(bool(m_previewRunner));
}

void ReportDesigner::preview()
{
    if (!m_previewRunner)
        return;
    // An AppError from the runner is shown as a message; other exceptions pass on to the caller.
    try {
        m_previewRunner(m_report, m_document->caption());
    } catch (const AppError& error) {
        prompt().message(error.message());
    }
}

void ReportDesigner::setGrid(const DesignerGrid& grid)
{
    // An unchanged grid causes no repaint.
    if (grid == m_grid)
        return;
    m_grid = grid;
    m_scene->update();
    m_actions->update();
}

// Sets the report without an undo step. A nullopt selection keeps whatever the scene has selected
// now.
void ReportDesigner::setReport(const ReportDefinition& report, const std::optional<QList<ElementRef>>& selection)
{
    m_report = report;
    refreshDataFields();
    rebuildScene(selection);
}

// An edit that leaves the report equal only changes the selection and makes no undo step.
// Otherwise the pushed Change applies it.
void ReportDesigner::applyEdit(const DesignerEdit& edit, const QString& description, int mergeKey)
{
    if (edit.report == m_report) {
        selectElements(edit.selection);
        return;
    }
    m_undo->push(new Change(*this, m_report, selectedElements(), edit, description, mergeKey));
}

// The selection stays as it is before and after the step. An unchanged report pushes nothing.
void ReportDesigner::changeReport(const ReportDefinition& changed, const QString& description)
{
    if (changed == m_report)
        return;
    const QList<ElementRef> selected = selectedElements();
    m_undo->push(new Change(*this, m_report, selected, DesignerEdit{changed, selected}, description, -1));
}
// Applies the change to every selected element in one copy of the report, so the whole batch is a
// single undo step.
void ReportDesigner::changeSelectedElements(const std::function<void(ReportElement&)>& change,
                                            const QString& description)
{
    ReportDefinition changed = m_report;
    // References beyond the report's bands or elements are skipped.
    for (const auto& [band, index] : selectedElements()) {
        if (band >= 0 && band < changed.bands.size() && index < changed.bands[band].elements.size())
            change(changed.bands[band].elements[index]);
    }
    changeReport(changed, description);
}

void ReportDesigner::changeBand(int band, const std::function<void(ReportBand&)>& change, const QString& description)
{
    // A band index out of range is ignored.
    if (band < 0 || band >= m_report.bands.size())
        return;
    ReportDefinition changed = m_report;
    change(changed.bands[band]);
    changeReport(changed, description);
}

QStringList ReportDesigner::allDatasetNames() const
{
    // The host's dataset names come first, then the report's own.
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
            // With no tester, only the host's fields are offered and no first rows are kept.
            if (m_tester == nullptr)
                break;
            // The first row gives barcode elements a value to show.
            const ReportQueryTester::Result result = m_tester->test(d, 1);
            // Keyed by lower-case name, paired as the field names and the row's values.
            if (!result.rows.isEmpty())
                m_firstRows.insert(d.name.toLower(), {result.fields, result.rows.first()});
            if (!result.error.isEmpty())
                problems << tr("%1: %2").arg(d.name, result.error);
            for (const QString& field : result.fields)
                m_dataFields << d.name + QLatin1Char('.') + field;
        }
        // One "name: error" per line for each dataset that failed.
        m_datasetProblems = problems.join(QLatin1Char('\n'));
        std::sort(m_dataFields.begin(), m_dataFields.end(), caseless);
    }
    if (m_panel != nullptr)
        m_panel->setDataFields(m_dataFields);
}

void ReportDesigner::setMainWindowValues(DesignerBarcodeSample::FieldReader reader)
{
    // The scene is rebuilt so barcode samples pick up the new values.
    m_mainWindowValues = std::move(reader);
    rebuildScene();
}

DesignerBarcodeSample ReportDesigner::barcodeSample(int band, int index) const
{
    // A report dataset with a tested row answers from that row, matching the field name without
    // regard to case. Example: row fields [Code, Qty] with values ["A1", 3] give "A1" for ("kits",
    // "code"). A tested dataset lacking the field gives nullopt.
    const auto read = [this](const QString& dataset, const QString& field) -> std::optional<QVariant> {
        const auto row = m_firstRows.constFind(dataset.toLower());
        if (row != m_firstRows.cend()) {
            for (qsizetype column = 0; column < row->first.size() && column < row->second.size(); ++column) {
                if (row->first.at(column).compare(field, Qt::CaseInsensitive) == 0)
                    return row->second.at(column);
            }
            return std::nullopt;
        }
        // Only datasets the report does not hold itself fall through to the host's reader.
        if (m_report.reportDataset(dataset) != nullptr || !m_mainWindowValues)
            return std::nullopt;
        return m_mainWindowValues(dataset, field);
    };
    return DesignerBarcodeSample::make(m_report.bands.at(band).elements.at(index), m_report.dataset, read);
}

QString ReportDesigner::bandLabel(int index) const
{
    return DesignerScene::bandLabel(m_report, index);
}

void ReportDesigner::rebuildScene(const std::optional<QList<ElementRef>>& selection)
{
    // With no selection given, the scene's current selection is carried over the rebuild.
    m_scene->show(m_report, selection ? *selection : m_scene->selectedElements());
    // The view gets the page width in scene units, which is the content width in millimetres times
    // kDesignerScale.
    m_view->setBands(m_report.contentRect().width() * kDesignerScale, m_scene->bandSpans());
    m_datasetMenus->rebuild();
    updatePanel();
}

void ReportDesigner::commitScene()
{
    // An unchanged report means the drag changed nothing, so the items are put back.
    const DesignerEdit edit = m_scene->readBack(m_report);
    if (edit.report == m_report)
        rebuildScene(); // puts a dragged item back where the report has it
    else
        applyEdit(edit, tr("Move"));
}

QList<ReportDesigner::ElementRef> ReportDesigner::selectedElements() const
{
    return m_scene->selectedElements();
}

DesignerBandItem* ReportDesigner::bandItem(int index) const
{
    return m_scene->bandItem(index);
}

DesignerElementItem* ReportDesigner::elementItem(int band, int index) const
{
    return m_scene->elementItem(band, index);
}

int ReportDesigner::bandAt(const QPointF& scenePos) const
{
    return m_scene->bandAt(scenePos);
}

void ReportDesigner::selectElement(int band, int index)
{
    m_scene->selectElements({{band, index}});
}

void ReportDesigner::selectElements(const QList<ElementRef>& elements)
{
    m_scene->selectElements(elements);
}

void ReportDesigner::selectAll()
{
    QList<ElementRef> all;
    for (int b = 0; b < m_report.bands.size(); ++b) {
        for (int i = 0; i < m_report.bands[b].elements.size(); ++i)
            all.append({b, i});
    }
    m_scene->selectElements(all);
}

void ReportDesigner::selectBand(int band)
{
    m_scene->selectBand(band);
}

// Picks, in order: the band of the first selected element, the selected band, the detail band, the
// first band, or -1 when there are no bands.
int ReportDesigner::targetBand() const
{
    const auto elements = selectedElements();
    if (!elements.isEmpty())
        return elements.first().first;
    if (const int band = m_scene->selectedBand(); band >= 0)
        return band;
    const int detail = m_report.bandIndex(ReportBand::Kind::Detail);
    if (detail >= 0)
        return detail;
    return m_report.bands.isEmpty() ? -1 : 0;
}

// When the report has no bands, a 10 mm detail band is added to the given copy and its index
// returned.
int ReportDesigner::targetBandIn(ReportDefinition& report) const
{
    const int band = targetBand();
    if (band >= 0)
        return band;
    report.addBand(ReportBand::Kind::Detail, 10);
    return report.bandIndex(ReportBand::Kind::Detail);
}

ReportDesigner::ElementRef ReportDesigner::addElement(ReportElement::Kind kind)
{
    ReportDefinition changed = m_report;
    const int bandIndex = targetBandIn(changed);
    ReportBand& band = changed.bands[bandIndex];
    // A horizontal line spans this width less 4 mm, so from x = 2 it ends 2 mm short of the band's
    // right edge.
    const double width = changed.bandWidth(bandIndex);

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
        // A field name with a space is bracketed: "Order No" becomes "[Order No]".
        element.expression = field.contains(QLatin1Char(' ')) ? QLatin1Char('[') + field + QLatin1Char(']') : field;
        size = QSizeF(50, 15);
        break;
    }
    }
    // New elements go below the others, inside the band.
    double y = 0;
    for (const ReportElement& other : std::as_const(band.elements))
        y = std::max(y, other.rect.bottom());
    // Height is clamped to between 1 mm and the band height.
    size.setHeight(std::max(1.0, std::min(size.height(), band.height)));
    // Example: in a 10 mm band whose lowest element ends at 7, a 5 mm element would end at 12, so
    // it goes to the top instead.
    if (y + size.height() > band.height)
        y = 0;
    element.rect = QRectF(QPointF(2, y), size);
    band.elements.append(element);
    const ElementRef added{bandIndex, int(band.elements.size()) - 1};
    applyEdit({changed, {added}}, tr("Add %1").arg(elementKindName(kind)));
    // Kinds whose main property is text get the panel's text field focused for typing.
    if (kind == ReportElement::Kind::Text || kind == ReportElement::Kind::Picture
        || kind == ReportElement::Kind::Expression || kind == ReportElement::Kind::Barcode) {
        m_panel->focusText();
    }
    return added;
}

ReportDesigner::ElementRef ReportDesigner::dropField(const QPointF& scenePos, const QString& field)
{
    const int band = bandAt(scenePos);
    DesignerBandItem* strip = bandItem(band);
    // Returns {-1, -1} when the point is over no band or the field is empty.
    if (strip == nullptr || field.isEmpty())
        return {-1, -1};
    // Scene pixels become band millimetres relative to the band item's origin.
    const QPointF at = (scenePos - strip->scenePos()) / kDesignerScale;
    ReportElement element;
    element.kind = ReportElement::Kind::Field;
    element.field = field;
    // At most 5 mm high, but no higher than the band, and never under 1 mm.
    const double height = std::max(1.0, std::min(5.0, m_report.bands[band].height));
    element.rect = DesignerEditing::keptInBand(m_report, band,
                                               QRectF(m_grid.snap(at.x()), m_grid.snap(at.y()), 40, height));
    ReportDefinition changed = m_report;
    changed.bands[band].elements.append(element);
    const ElementRef added{band, int(changed.bands[band].elements.size()) - 1};
    applyEdit({changed, {added}}, tr("Add field"));
    m_view->setFocus();
    return added;
}

void ReportDesigner::deleteSelected()
{
    const auto selected = selectedElements();
    // The selection is empty after the delete.
    if (!selected.isEmpty())
        applyEdit({DesignerEditing::removed(m_report, selected), {}}, tr("Delete"));
}

void ReportDesigner::copySelected()
{
    // Copying changes nothing in the report and makes no undo step.
    DesignerClipboard::put(DesignerEditing::elementsAt(m_report, selectedElements()));
}

void ReportDesigner::cutSelected()
{
    const auto selected = selectedElements();
    if (selected.isEmpty())
        return;
    copySelected();
    applyEdit({DesignerEditing::removed(m_report, selected), {}}, tr("Cut"));
}

void ReportDesigner::paste()
{
    const QList<ReportElement> elements = DesignerClipboard::contents();
    if (elements.isEmpty())
        return;
    ReportDefinition base = m_report;
    // The copy may gain a detail band if the report had none; the paste and that band form one
    // step.
    const int band = targetBandIn(base);
    applyEdit(DesignerEditing::pasted(base, band, elements, m_grid.size), tr("Paste"));
}

void ReportDesigner::duplicateSelected()
{
    const auto selected = selectedElements();
    if (selected.isEmpty())
        return;
    // Each band's copies go into that band.
    DesignerEdit result{m_report, {}};
    // Consecutive references to the same band form one run. Each run is pasted into its band on
    // top of the result so far, and the whole duplicate is one undo step.
    for (qsizetype i = 0; i < selected.size();) {
        const int band = selected[i].first;
        QList<ElementRef> ofBand;
        for (; i < selected.size() && selected[i].first == band; ++i)
            ofBand.append(selected[i]);
        // Copies are read from the report before the duplicate, so earlier pastes do not shift
        // them.
        const DesignerEdit step = DesignerEditing::pasted(
            result.report, band, DesignerEditing::elementsAt(m_report, ofBand), m_grid.size);
        result.report = step.report;
        result.selection << step.selection;
    }
    applyEdit(result, tr("Duplicate"));
}

bool ReportDesigner::nudgeSelected(int dx, int dy, bool fine)
{
    const auto selected = selectedElements();
    if (selected.isEmpty())
        return false;
    // Millimetres: 0.1 for a fine step, otherwise one grid step.
    const double step = fine ? 0.1 : m_grid.size;
    applyEdit(DesignerEditing::nudged(m_report, selected, QPointF(dx * step, dy * step)), tr("Nudge"), kNudge);
    return true;
}

void ReportDesigner::arrangeSelected(DesignerArrange::How how)
{
    const auto selected = selectedElements();
    // Nothing happens when fewer elements are selected than the arrangement needs.
    if (selected.size() >= DesignerArrange::minimumCount(how))
        applyEdit(DesignerEditing::arranged(m_report, selected, how), DesignerArrange::caption(how));
}

int ReportDesigner::addGroup(const QString& expression)
{
    ReportDefinition changed = m_report;
    // The header index comes from the copy. Selecting it after the push works because redo has
    // rebuilt the scene from that copy.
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
    // Removing a band shifts band indexes, so the old selection is dropped first.
    m_scene->clearSelection();
    changeReport(changed, tr("Remove band"));
}

std::optional<QString> ReportDesigner::editScript(const QString& title, const QString& script, int kind)
{
    // A script editor set from outside replaces the dialog. Either path gives nullopt when
    // cancelled.
    if (m_scriptEditor)
        return m_scriptEditor(title, script);
    ScriptEditorDialog dialog(ScriptEditorDialog::Kind(kind), title, script, this);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog.script();
}

void ReportDesigner::editReportScript()
{
    // A cancelled editor changes nothing; an unchanged script makes no undo step, since
    // changeReport returns early.
    if (const auto script = editScript(tr("Script of the report"), m_report.script, int(ScriptEditorDialog::Kind::Report))) {
        ReportDefinition changed = m_report;
        changed.script = *script;
        changeReport(changed, tr("Report script"));
    }
}

void ReportDesigner::editBandScript()
{
    // Works on the same band that targetBand picks for new elements.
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
    // The script editor works on exactly one selected element.
    if (selected.size() != 1)
        return;
    const ReportElement& e = m_report.bands[selected.first().first].elements[selected.first().second];
    if (const auto script = editScript(tr("Script of the element"), e.script, int(ScriptEditorDialog::Kind::Element)))
        changeSelectedElements([&](ReportElement& element) { element.script = *script; }, tr("Element script"));
}

void ReportDesigner::updatePanel()
{
    m_panel->update();
    m_actions->update();
    // The view is told the outline of the selection in scene coordinates.
    m_view->setSelectionSpan(m_scene->selectionOutline());
}

// ---- files ---------------------------------------------------------------------------------------------

const QString& ReportDesigner::fileName() const
{
    // File state lives in the document; these methods only pass calls on to it.
    return m_document->fileName();
}

void ReportDesigner::setDisplayName(const QString& name)
{
    m_document->setDisplayName(name);
}

void ReportDesigner::setReportFolder(const QString& folder)
{
    m_document->setReportFolder(folder);
}

bool ReportDesigner::isModified() const
{
    return m_document->isModified();
}

bool ReportDesigner::newReport()
{
    return m_document->newReport();
}

bool ReportDesigner::askOpen()
{
    return m_document->askOpen();
}

bool ReportDesigner::openFile(const QString& fileName)
{
    return m_document->openFile(fileName);
}

bool ReportDesigner::save()
{
    return m_document->save();
}

bool ReportDesigner::saveAs(const QString& fileName)
{
    return m_document->saveAs(fileName);
}

bool ReportDesigner::askSaveAs()
{
    return m_document->askSaveAs();
}

void ReportDesigner::reject()
{
    // The dialog closes only when offerToSave returns true.
    if (m_document->offerToSave())
        QDialog::reject();
}

} // namespace morvale
