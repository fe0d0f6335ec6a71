/*
 * Connects a grid's filter row and header drop-downs to its GridFilterState. Typed entries restart
 * a single-shot timer, while program entries and drop-down choices are applied at once. applyNow
 * builds the field list from the DatasetModel and emits conditionChanged only when the state's
 * give returns true. Drop-down menus list the model's distinct values as display text, with
 * "(All)" and, when blanks exist, "(Blanks)" as exclusive, checkable choices.
 */
#include "grid/GridFilter.h"

#include "data/Dataset.h"
#include "grid/DatasetModel.h"
#include "grid/GridFilterCondition.h"
#include "grid/GridHeaderView.h"

#include <QActionGroup>
#include <QMenu>

#include <algorithm>

namespace morvale {

namespace {

bool sameValue(const QVariant& a, const QVariant& b)
{
    // Values match only with the same type and the same text, so int 1 and string "1" differ.
    return a.metaType() == b.metaType() && a.toString() == b.toString();
}

} // namespace

GridFilter::GridFilter(DatasetModel* model, GridHeaderView* header, QObject* parent)
    : QObject(parent), m_model(model), m_header(header)
{
    // Each edit restarts the timer, so applyNow runs once typing has paused for DelayMs.
    m_timer.setSingleShot(true);
    m_timer.setInterval(DelayMs);
    connect(&m_timer, &QTimer::timeout, this, &GridFilter::applyNow);
}

GridFilter::~GridFilter() = default;

void GridFilter::resetColumns(int count)
{
    // Stops any pending edit so that it is not applied against the new columns.
    m_timer.stop();
    m_state.resetColumns(count);
    clearFilterRow();
    emit stateChanged();
}

void GridFilter::appendColumn()
{
    m_state.appendColumn();
}

void GridFilter::clearFilterRow()
{
    // Only the header's text is cleared; the state is left as it is.
    for (int i = 0; i < m_state.columnCount(); ++i)
        m_header->setFilterText(i, QString());
}

QString GridFilter::entry(int column) const
{
    return m_state.entry(column);
}

void GridFilter::setEntry(int column, const QString& text)
{
    if (!valid(column))
        return;
    m_state.setEntry(column, text);
    // A program entry must also appear in the filter row, unlike a typed one, which is already
    // there.
    m_header->setFilterText(column, text);
    emit stateChanged();
    applyNow();
}

void GridFilter::entryEdited(int column, const QString& text)
{
    if (!valid(column))
        return;
    m_state.setEntry(column, text);
    emit stateChanged();
    // Restarting the timer pushes back the apply: with edits 300 ms apart, nothing is given until
    // 400 ms after the last one.
    m_timer.start();
}

bool GridFilter::hasDropDown(int column) const
{
    return m_state.hasDropDown(column);
}

GridFilter::DropDownItem GridFilter::dropDown(int column) const
{
    return m_state.dropDown(column);
}

void GridFilter::setDropDown(int column, const DropDownItem& item)
{
    if (!valid(column))
        return;
    m_state.setDropDown(column, item);
    emit stateChanged();
    applyNow();
}

void GridFilter::clearDropDown(int column)
{
    // Returns without signals when the state's clearDropDown returns false.
    if (!m_state.clearDropDown(column))
        return;
    emit stateChanged();
    applyNow();
}

QVector<GridFilter::DropDownItem> GridFilter::dropDownItems(int column) const
{
    if (!valid(column))
        return {};
    const GridColumn& c = m_model->column(column);
    bool blanks = false;
    QVector<DropDownItem> items;
    for (const QVariant& value : m_model->distinctValues(column, &blanks))
        items << DropDownItem{c.groupText(value), value, false};
    // Sorts without regard to case first, then breaks ties case-sensitively, so "abc" and "ABC"
    // always come out in the same order.
    std::sort(items.begin(), items.end(), [](const DropDownItem& a, const DropDownItem& b) {
        const int t = QString::compare(a.text, b.text, Qt::CaseInsensitive);
        return t != 0 ? t < 0 : QString::compare(a.text, b.text) < 0;
    });
    if (blanks)
        items.prepend(DropDownItem{tr("(Blanks)"), QVariant(), true});
    return items;
}

QMenu* GridFilter::createDropDownMenu(int column, QWidget* parent)
{
    auto* menu = new QMenu(parent);
    // An invalid column still gets a menu, empty and parented, so the caller always has a menu to
    // show.
    if (!valid(column))
        return menu;
    menu->setObjectName(m_model->column(column).componentName + QStringLiteral("FilterDropDown"));
    // An exclusive action group, so only one choice is checked at a time.
    auto* group = new QActionGroup(menu);
    const bool set = hasDropDown(column);
    QAction* all = menu->addAction(tr("(All)"));
    all->setCheckable(true);
    all->setChecked(!set);
    group->addAction(all);
    connect(all, &QAction::triggered, this, [this, column] { clearDropDown(column); });
    const DropDownItem current = dropDown(column);
    for (const DropDownItem& item : dropDownItems(column)) {
        // An empty text becomes a space so the entry still has a label.
        QAction* action = menu->addAction(item.text.isEmpty() ? QStringLiteral(" ") : item.text);
        action->setCheckable(true);
        // Checked only when a choice is set and it matches this entry: both are blanks, or both
        // carry the same value by type and text.
        action->setChecked(set && current.blanks == item.blanks
                           && (item.blanks || sameValue(current.value, item.value)));
        group->addAction(action);
        connect(action, &QAction::triggered, this, [this, column, item] { setDropDown(column, item); });
    }
    return menu;
}

QVector<GridFilterState::Field> GridFilter::fields() const
{
    // Only fields the grid was designed with, and none the open dataset lacks.
    const Dataset* dataset = m_model->dataset();
    const bool open = dataset && dataset->isActive();
    QVector<GridFilterState::Field> fields;
    fields.reserve(m_state.columnCount());
    for (int l = 0; l < m_state.columnCount(); ++l) {
        const GridColumn& c = m_model->column(l);
        // The last flag is false only when the dataset is open, the column names a field and the
        // dataset lacks that field; a closed dataset or an empty field name gives true.
        fields << GridFilterState::Field{c.fieldName, c.listName(), m_model->fieldKind(l), c.statusItems,
                                         !(open && !c.fieldName.isEmpty() && !dataset->hasField(c.fieldName))};
    }
    return fields;
}

QString GridFilter::condition() const
{
    return m_state.condition(fields());
}

QString GridFilter::description() const
{
    return m_state.descriptionGiven();
}

void GridFilter::applyNow()
{
    m_timer.stop();
    // conditionChanged is emitted only when the state's give returns true.
    if (m_state.give(fields()))
        emit conditionChanged(m_state.conditionGiven());
}

void GridFilter::clear()
{
    m_timer.stop();
    // Emits stateChanged but never conditionChanged.
    m_state.clear();
    clearFilterRow();
    emit stateChanged();
}

void GridFilter::showAll()
{
    // The note is dropped first; clear() leaves the note alone.
    m_state.setNote({});
    clear();
}

} // namespace morvale
