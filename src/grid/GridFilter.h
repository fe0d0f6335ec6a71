#pragma once

#include "grid/GridFilterState.h"

#include <QObject>
#include <QString>
#include <QTimer>
#include <QVariant>
#include <QVector>

class QMenu;
class QWidget;

namespace morvale {

class DatasetModel;
class GridHeaderView;

// The filter of a DataGrid: keeps its GridFilterState in step with the filter row and the drop-downs, waits
// for typing to pause, and hands the condition on. It never filters rows: the condition is handed on through
// conditionChanged, and the grid's owner reloads the dataset with it. Columns are addressed by logical index.
class GridFilter final : public QObject
{
    Q_OBJECT
public:
    using DropDownItem = GridFilterState::DropDownItem;

    static constexpr int DelayMs = 400;

    GridFilter(DatasetModel* model, GridHeaderView* header, QObject* parent = nullptr);
    ~GridFilter() override;
    Q_DISABLE_COPY_MOVE(GridFilter)

    // The columns were set anew (all conditions gone, nothing given) or one was added.
    void resetColumns(int count);
    void appendColumn();

    QString entry(int column) const;
    // An entry set by the program: shown in the filter row and given at once.
    void setEntry(int column, const QString& text);
    // An entry typed in the filter row: given when the typing pauses.
    void entryEdited(int column, const QString& text);

    bool hasDropDown(int column) const;
    DropDownItem dropDown(int column) const;
    void setDropDown(int column, const DropDownItem& item); // given at once
    void clearDropDown(int column);                         // "(All)", given at once
    // "(All)", "(Blanks)" when present, the values of the rows shown.
    QVector<DropDownItem> dropDownItems(int column) const;
    QMenu* createDropDownMenu(int column, QWidget* parent);

    // The whole filter as one condition for a WHERE clause; empty when nothing filters.
    QString condition() const;
    // The conditions in force in words, in the columns' designed order ("Part # begins with 100; Machine:
    // M1"); empty when none is.
    QString description() const;

    // Gives the condition now when it differs from the last one given.
    void applyNow();
    // Drops every entry and choice, also from the filter row, without giving anything: the owner reloads
    // the dataset without a condition itself.
    void clear();
    // Clears as clear() does and drops the note too.
    void showAll();

    const GridFilterState& state() const { return m_state; }
    void setNote(const QString& note) { m_state.setNote(note); }

signals:
    void conditionChanged(const QString& condition);
    // An entry or a choice changed (also one not yet given).
    void stateChanged();

private:
    bool valid(int column) const { return m_state.isValid(column); }
    // The columns as the filter sees them, bound to the open dataset's fields.
    QVector<GridFilterState::Field> fields() const;
    void clearFilterRow();

    DatasetModel* m_model;
    GridHeaderView* m_header;
    GridFilterState m_state;
    QTimer m_timer;
};

} // namespace morvale
