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
    return a.metaType() == b.metaType() && a.toString() == b.toString();
}

} // namespace

GridFilter::GridFilter(DatasetModel* model, GridHeaderView* header, QObject* parent)
    : QObject(parent), m_model(model), m_header(header)
{
    m_timer.setSingleShot(true);
    m_timer.setInterval(DelayMs);
    connect(&m_timer, &QTimer::timeout, this, &GridFilter::applyNow);
}

GridFilter::~GridFilter() = default;

void GridFilter::resetColumns(int count)
{
    m_timer.stop();
    m_columns = QVector<ColumnFilter>(count);
    for (int i = 0; i < count; ++i)
        m_header->setFilterText(i, QString());
    m_lastCondition.clear();
    m_lastDescription.clear();
    emit stateChanged();
}

void GridFilter::appendColumn()
{
    m_columns.append(ColumnFilter{});
}

QString GridFilter::entry(int column) const
{
    return valid(column) ? m_columns.at(column).entry : QString();
}

void GridFilter::setEntry(int column, const QString& text)
{
    if (!valid(column))
        return;
    m_columns[column].entry = text;
    m_header->setFilterText(column, text);
    emit stateChanged();
    applyNow();
}

void GridFilter::entryEdited(int column, const QString& text)
{
    if (!valid(column))
        return;
    m_columns[column].entry = text;
    emit stateChanged();
    m_timer.start();
}

bool GridFilter::hasDropDown(int column) const
{
    return valid(column) && m_columns.at(column).dropDownSet;
}

GridFilter::DropDownItem GridFilter::dropDown(int column) const
{
    return valid(column) ? m_columns.at(column).dropDown : DropDownItem{};
}

void GridFilter::setDropDown(int column, const DropDownItem& item)
{
    if (!valid(column))
        return;
    m_columns[column].dropDownSet = true;
    m_columns[column].dropDown = item;
    emit stateChanged();
    applyNow();
}

void GridFilter::clearDropDown(int column)
{
    if (!hasDropDown(column))
        return;
    m_columns[column].dropDownSet = false;
    m_columns[column].dropDown = DropDownItem{};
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
    if (!valid(column))
        return menu;
    menu->setObjectName(m_model->column(column).componentName + QStringLiteral("FilterDropDown"));
    auto* group = new QActionGroup(menu);
    const bool set = hasDropDown(column);
    QAction* all = menu->addAction(tr("(All)"));
    all->setCheckable(true);
    all->setChecked(!set);
    group->addAction(all);
    connect(all, &QAction::triggered, this, [this, column] { clearDropDown(column); });
    const DropDownItem current = dropDown(column);
    for (const DropDownItem& item : dropDownItems(column)) {
        QAction* action = menu->addAction(item.text.isEmpty() ? QStringLiteral(" ") : item.text);
        action->setCheckable(true);
        action->setChecked(set && current.blanks == item.blanks
                           && (item.blanks || sameValue(current.value, item.value)));
        group->addAction(action);
        connect(action, &QAction::triggered, this, [this, column, item] { setDropDown(column, item); });
    }
    return menu;
}

bool GridFilter::counts(int column) const
{
    const GridColumn& c = m_model->column(column);
    const ColumnFilter& f = m_columns.at(column);
    if (c.fieldName.isEmpty() || (f.entry.trimmed().isEmpty() && !f.dropDownSet))
        return false;
    // Only fields the grid was designed with, and none the open dataset lacks.
    const Dataset* dataset = m_model->dataset();
    return !(dataset && dataset->isActive() && !dataset->hasField(c.fieldName));
}

QString GridFilter::condition() const
{
    QStringList parts;
    for (int l = 0; l < m_columns.size(); ++l) {
        if (!counts(l))
            continue;
        const GridColumn& c = m_model->column(l);
        const ColumnFilter& f = m_columns.at(l);
        const auto kind = m_model->fieldKind(l);
        parts << GridFilterCondition::entryCondition(c.fieldName, kind, c.statusItems, f.entry);
        if (f.dropDownSet) {
            const auto dropKind = f.dropDown.blanks ? kind : GridFilterCondition::kindOf(f.dropDown.value);
            parts << GridFilterCondition::valueCondition(c.fieldName, dropKind, f.dropDown.value);
        }
    }
    return GridFilterCondition::join(parts);
}

QString GridFilter::description() const
{
    return m_lastDescription;
}

void GridFilter::applyNow()
{
    m_timer.stop();
    const QString given = condition();
    if (given == m_lastCondition)
        return;
    QStringList words;
    for (int l = 0; l < m_columns.size(); ++l) {
        if (!counts(l))
            continue;
        const GridColumn& c = m_model->column(l);
        const ColumnFilter& f = m_columns.at(l);
        const QString entry = GridFilterCondition::entryDescription(c.listName(), m_model->fieldKind(l),
                                                                    c.isStatusColumn(), f.entry);
        if (!entry.isEmpty())
            words << entry;
        if (f.dropDownSet)
            words << QStringLiteral("%1: %2").arg(c.listName(), f.dropDown.text);
    }
    m_lastCondition = given;
    m_lastDescription = given.isEmpty() ? QString() : words.join(QStringLiteral("; "));
    emit conditionChanged(given);
}

void GridFilter::clear()
{
    m_timer.stop();
    for (int l = 0; l < m_columns.size(); ++l) {
        m_columns[l] = ColumnFilter{};
        m_header->setFilterText(l, QString());
    }
    m_lastCondition.clear();
    m_lastDescription.clear();
    emit stateChanged();
}

} // namespace morvale
