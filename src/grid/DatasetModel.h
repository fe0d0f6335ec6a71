#pragma once

#include "data/Dataset.h"
#include "grid/GridColumn.h"
#include "grid/GridFilterCondition.h"

#include <QAbstractTableModel>
#include <QHash>
#include <QPointer>
#include <QVector>

namespace morvale {


// A read-only table model over a Dataset: one column per grid column (bound to a field by name, without
// regard to case), one row per visible dataset row. It follows the dataset's signals: a whole reset only
// when the rows are replaced, and a change of exactly one row when a post updates it.
class DatasetModel final : public QAbstractTableModel
{
    Q_OBJECT
public:
    enum Role {
        ValueRole = Qt::UserRole + 1, // the raw field value
        DisplayTextRole,              // the text the column stands for (descriptions in status columns)
        StatusImageRole,              // the StatusImages index of a status cell, -1 for none
        ComponentNameRole,            // header data: the column's component name
    };

    explicit DatasetModel(QObject* parent = nullptr);
    ~DatasetModel() override;
    Q_DISABLE_COPY_MOVE(DatasetModel)

    void setDataset(Dataset* dataset);
    Dataset* dataset() const { return m_dataset; }

    void setColumns(const QVector<GridColumn>& columns);
    void appendColumn(const GridColumn& column);
    const QVector<GridColumn>& columns() const { return m_columns; }
    const GridColumn& column(int index) const { return m_columns.at(index); }
    int columnOf(const QString& componentName) const; // -1 when missing; without regard to case
    // Changes how a column aligns its cells; the view repaints on its own.
    void setColumnAlignment(int column, AlignmentHorz alignment);
    // Rows whose field holds value are marked: a bold font, and note after the description in the tooltip
    // of their status cells. An invalid value marks nothing.
    void setRowMark(const QString& fieldName, const QVariant& value, const QString& note);
    bool isMarked(int row) const;

    // The dataset field index of a column, -1 for an unbound column.
    int fieldIndex(int column) const;
    bool isBound(int column) const { return fieldIndex(column) >= 0; }
    QVariant value(int row, int column) const;
    QString displayText(int row, int column) const;
    // The different values of a column among the rows, in no particular order; null values and empty
    // texts are left out and reported through hasBlanks.
    QVector<QVariant> distinctValues(int column, bool* hasBlanks = nullptr) const;
    // The kind of the column's values: from the field's type, else from the values seen so far (Text
    // until a value is seen); kept while the dataset is closed.
    GridFilterCondition::FieldKind fieldKind(int column) const;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

private:
    void beginRowsReset();
    void endRowsReset();
    void onRowUpdated(int row);
    void bindFields();
    // The field the row mark compares, -1 when no mark is set or the dataset is closed or lacks the field.
    int markFieldIndex() const;
    bool markedIn(int row, int field) const;
    void learnFieldKinds();

    QPointer<Dataset> m_dataset;
    QVector<GridColumn> m_columns;
    QVector<int> m_fieldIndexes;
    QHash<QString, GridFilterCondition::FieldKind> m_kinds; // by upper-case field name
    int m_rowCount = 0;
    bool m_resetting = false;
    QString m_markField;
    QVariant m_markValue;
    QString m_markNote;
};

} // namespace morvale
