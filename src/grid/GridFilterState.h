#pragma once

#include "grid/GridColumn.h"
#include "grid/GridFilterCondition.h"

#include <QCoreApplication>
#include <QString>
#include <QVariant>
#include <QVector>

namespace morvale {

// The filter choices of a grid without any widget: per column the filter row's entry and the drop-down
// choice, the condition they make together (for a WHERE clause) and in words, the condition last given to
// the grid's owner, and a note of the owner's that the rows are narrowed by something else (a search).
// GridFilter shows it in the filter row and the drop-downs and gives its condition on.
//
// Columns are addressed by logical index; calls with an index out of range change nothing.
class GridFilterState final
{
    Q_DECLARE_TR_FUNCTIONS(GridFilterState)
public:
    // A value offered by a filter drop-down.
    struct DropDownItem
    {
        QString text;
        QVariant value;      // null for the blanks
        bool blanks = false; // "(Blanks)": rows without a value
    };

    // A column as the filter sees it. Only a column bound to a field the open dataset has filters.
    struct Field
    {
        QString fieldName; // empty: the column is bound to no field
        QString listName;  // the caption the words use
        GridFilterCondition::FieldKind kind = GridFilterCondition::FieldKind::Text;
        QVector<StatusItem> statusItems;
        bool inDataset = true; // false: the open dataset lacks the field
    };

    // What the strip under the rows shows.
    struct Strip
    {
        bool shown = false;
        QString text;
        QString buttonCaption;
    };

    // The columns were set anew: every entry, choice and condition given is gone.
    void resetColumns(int count);
    void appendColumn();
    int columnCount() const { return static_cast<int>(m_columns.size()); }
    bool isValid(int column) const { return column >= 0 && column < m_columns.size(); }

    QString entry(int column) const;
    void setEntry(int column, const QString& text);
    bool hasDropDown(int column) const;
    DropDownItem dropDown(int column) const;
    void setDropDown(int column, const DropDownItem& item);
    // "(All)"; returns whether the column had a choice.
    bool clearDropDown(int column);

    // The whole filter as one condition: the entry's condition and then the choice's of each column that
    // filters, in the columns' designed order, joined by AND; empty when nothing filters.
    QString condition(const QVector<Field>& fields) const;
    // Makes the condition the one given when it differs from it, with its words; a note is then over (the
    // rows are rebuilt from the whole list). Returns whether a new condition was given.
    bool give(const QVector<Field>& fields);
    const QString& conditionGiven() const { return m_given; }
    // The conditions given in words, in the columns' designed order ("Part # begins with 100; Machine:
    // M1"); empty when none is.
    const QString& descriptionGiven() const { return m_givenDescription; }

    // Drops every entry, choice and the condition given (the owner reloads without a condition); a note
    // stays.
    void clear();
    // The whole list again, as Refresh shows it: nothing filters and no note is left.
    void showAll();

    const QString& note() const { return m_note; }
    void setNote(const QString& note) { m_note = note; }

    // A note shows with "Show All"; otherwise conditions in force show with "Clear Filter" while the filter
    // row, which shows them itself, is hidden.
    Strip strip(bool filterRowVisible) const;

private:
    struct ColumnFilter
    {
        QString entry;
        bool dropDownSet = false;
        DropDownItem dropDown;
    };

    bool filters(int column, const QVector<Field>& fields) const;
    // Calls visit(field, filter) for each column that filters, in designed order.
    template<typename Visit>
    void forEachFiltering(const QVector<Field>& fields, Visit visit) const;
    QString words(const QVector<Field>& fields) const;

    QVector<ColumnFilter> m_columns;
    QString m_given;
    QString m_givenDescription;
    QString m_note;
};

} // namespace morvale
