#pragma once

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

// The filter of a DataGrid: per column the filter row's entry and the drop-down choice, the one SQL
// condition they make together, and the same in words. It never filters rows: the condition is handed on
// through conditionChanged, and the grid's owner reloads the dataset with it. Columns are addressed by
// logical index.
class GridFilter final : public QObject
{
    Q_OBJECT
public:
    // A value offered by a filter drop-down.
    struct DropDownItem
    {
        QString text;
        QVariant value;      // null for the blanks
        bool blanks = false; // "(Blanks)": rows without a value
    };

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
    // The last condition given; what the dataset was reloaded with.
    const QString& conditionInForce() const { return m_lastCondition; }
    // The conditions in force in words, in the columns' designed order ("Part # begins with 100; Machine:
    // M1"); empty when none is.
    QString description() const;

    // Gives the condition now when it differs from the last one given.
    void applyNow();
    // Drops every entry and choice, also from the filter row, without giving anything: the owner reloads
    // the dataset without a condition itself.
    void clear();

signals:
    void conditionChanged(const QString& condition);
    // An entry or a choice changed (also one not yet given).
    void stateChanged();

private:
    struct ColumnFilter
    {
        QString entry;
        bool dropDownSet = false;
        DropDownItem dropDown;
    };

    bool valid(int column) const { return column >= 0 && column < m_columns.size(); }
    // Whether a column's conditions go into the condition: a column bound to a field the dataset has.
    bool counts(int column) const;

    DatasetModel* m_model;
    GridHeaderView* m_header;
    QVector<ColumnFilter> m_columns;
    QTimer m_timer;
    QString m_lastCondition;
    QString m_lastDescription;
};

} // namespace morvale
