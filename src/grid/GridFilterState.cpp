/*
 * Keeps each column's filter row text and drop-down choice, and turns them into one SQL condition
 * and a description by handing each piece to GridFilterCondition. The per-column list is indexed
 * by logical column and is sized by resetColumns or appendColumn; the setters ignore indexes out
 * of range. give compares a freshly built condition with the one last given, so repeated calls
 * with unchanged filters report no change. strip then decides from the note and the given
 * description what the bar under the rows shows.
 */
#include "grid/GridFilterState.h"

#include <QStringList>

namespace morvale {

void GridFilterState::resetColumns(int count)
{
    // The given condition is dropped too, so the next give with any filter set reports a change.
    m_columns = QVector<ColumnFilter>(count);
    m_given.clear();
    m_givenDescription.clear();
}

void GridFilterState::appendColumn()
{
    m_columns.append(ColumnFilter{});
}

QString GridFilterState::entry(int column) const
{
    return isValid(column) ? m_columns.at(column).entry : QString();
}

void GridFilterState::setEntry(int column, const QString& text)
{
    if (isValid(column))
        m_columns[column].entry = text;
}

bool GridFilterState::hasDropDown(int column) const
{
    return isValid(column) && m_columns.at(column).dropDownSet;
}

GridFilterState::DropDownItem GridFilterState::dropDown(int column) const
{
    return isValid(column) ? m_columns.at(column).dropDown : DropDownItem{};
}

void GridFilterState::setDropDown(int column, const DropDownItem& item)
{
    if (!isValid(column))
        return;
    m_columns[column].dropDownSet = true;
    m_columns[column].dropDown = item;
}

bool GridFilterState::clearDropDown(int column)
{
    if (!hasDropDown(column))
        return false;
    m_columns[column].dropDownSet = false;
    m_columns[column].dropDown = DropDownItem{};
    return true;
}

// A column filters only when its field has a name and is in the dataset and the column has a
// non-blank entry or a drop-down choice. A fields list shorter than the columns means the extra
// columns never filter.
bool GridFilterState::filters(int column, const QVector<Field>& fields) const
{
    if (column >= fields.size())
        return false;
    const Field& field = fields.at(column);
    const ColumnFilter& f = m_columns.at(column);
    if (field.fieldName.isEmpty() || (f.entry.trimmed().isEmpty() && !f.dropDownSet))
        return false;
    return field.inDataset;
}

template<typename Visit>
void GridFilterState::forEachFiltering(const QVector<Field>& fields, Visit visit) const
{
    // Columns are visited in index order, which fixes the order of the condition parts and of the
    // words.
    for (int l = 0; l < m_columns.size(); ++l) {
        if (filters(l, fields))
            visit(fields.at(l), m_columns.at(l));
    }
}

QString GridFilterState::condition(const QVector<Field>& fields) const
{
    QStringList parts;
    forEachFiltering(fields, [&](const Field& field, const ColumnFilter& f) {
        // An entry that sets nothing adds an empty part, which join drops.
        parts << GridFilterCondition::entryCondition(field.fieldName, field.kind, field.statusItems, f.entry);
        if (f.dropDownSet) {
            // For the blanks the column's kind decides whether empty strings count too; any other
            // value uses the kind of its own type, which only matters when its operand turns out
            // empty.
            const auto dropKind = f.dropDown.blanks ? field.kind : GridFilterCondition::kindOf(f.dropDown.value);
            parts << GridFilterCondition::valueCondition(field.fieldName, dropKind, f.dropDown.value);
        }
    });
    return GridFilterCondition::join(parts);
}

QString GridFilterState::words(const QVector<Field>& fields) const
{
    QStringList words;
    forEachFiltering(fields, [&](const Field& field, const ColumnFilter& f) {
        const QString entry = GridFilterCondition::entryDescription(field.listName, field.kind,
                                                                    !field.statusItems.isEmpty(), f.entry);
        if (!entry.isEmpty())
            words << entry;
        if (f.dropDownSet)
            words << QStringLiteral("%1: %2").arg(field.listName, f.dropDown.text);
    });
    return words.join(QStringLiteral("; "));
}

// Example: giving with unchanged entries builds the same condition, so the call returns false and
// leaves the note in place.
bool GridFilterState::give(const QVector<Field>& fields)
{
    const QString given = condition(fields);
    if (given == m_given)
        return false;
    m_given = given;
    // Words are built only when something filters, so descriptionGiven is empty whenever no
    // condition is.
    m_givenDescription = given.isEmpty() ? QString() : words(fields);
    m_note.clear();
    return true;
}

void GridFilterState::clear()
{
    for (ColumnFilter& f : m_columns)
        f = ColumnFilter{};
    m_given.clear();
    m_givenDescription.clear();
}

void GridFilterState::showAll()
{
    // Unlike clear, this also drops the note.
    clear();
    m_note.clear();
}

GridFilterState::Strip GridFilterState::strip(bool filterRowVisible) const
{
    if (!m_note.isEmpty())
        return {true, m_note, tr("Show All")};
    // While the filter row is visible the entries show there, so the strip appears only for a
    // note.
    if (m_givenDescription.isEmpty() || filterRowVisible)
        return {};
    return {true, tr("Filtered: %1").arg(m_givenDescription), tr("Clear Filter")};
}

} // namespace morvale
