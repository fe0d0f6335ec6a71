#pragma once

#include "grid/DatasetModel.h"
#include "grid/GridColumn.h"

#include <QAbstractItemModel>
#include <QPointer>
#include <QVector>

namespace morvale {

// The rows of a DatasetModel as a grid shows them: sorted by any number of columns and, when grouped,
// arranged under group rows (one level per grouping column). Sorting compares either the shown text
// (descriptions in status columns) or the values. Changes of sorting or grouping move rows with a layout
// change, never a reset; a post that leaves the row's keys alone changes just that row.
class GridViewModel final : public QAbstractItemModel
{
    Q_OBJECT
public:
    struct Key
    {
        int column = -1;
        SortOrder order = SortOrder::Ascending;
    };

    enum Role {
        IsGroupRole = Qt::UserRole + 100, // true on group rows
        GroupLevelRole,                   // level of a group row, from 0
        GroupRowCountRole,                // data rows under a group row
        GroupColumnRole,                  // the source column a group row groups by
    };

    explicit GridViewModel(QObject* parent = nullptr);
    ~GridViewModel() override;
    Q_DISABLE_COPY_MOVE(GridViewModel)

    void setSourceModel(DatasetModel* source);
    DatasetModel* sourceModel() const { return m_source; }

    // true: compare shown texts; false: compare values.
    void setCompareDisplayText(bool on);
    bool compareDisplayText() const { return m_compareText; }

    // Grouping columns in level order, then sorting columns in sort order; a sorting column that also
    // groups is left out of the sort keys.
    void setKeys(const QVector<Key>& groups, const QVector<Key>& sorts);
    const QVector<Key>& groupKeys() const { return m_groups; }
    const QVector<Key>& sortKeys() const { return m_sorts; }

    bool isGroupRow(const QModelIndex& index) const;
    int sourceRow(const QModelIndex& index) const; // -1 for group rows and invalid indexes
    QModelIndex mapFromSource(int sourceRow, int column = 0) const;
    QString groupText(const QModelIndex& index) const;

    QModelIndex index(int row, int column, const QModelIndex& parent = QModelIndex()) const override;
    QModelIndex parent(const QModelIndex& child) const override;
    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    bool hasChildren(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

private:
    struct Node
    {
        int parent = -1;      // node index, -1 for the root
        int rowInParent = 0;
        int level = -1;       // -1 for the root
        QVector<int> groups;  // child group nodes
        QVector<int> rows;    // source rows, on the last level
        int totalRows = 0;
        int firstSourceRow = -1;
    };

    void rebuild();
    void relayout();
    void readKeys();
    void build(int node, int begin, int end);
    int compareRows(int a, int b, int firstKey, int lastKey) const;
    int compareKey(int key, int a, int b) const;
    bool rowKeysChanged(int row);
    QVector<Key> allKeys() const;
    int groupNodeOf(const QModelIndex& index) const; // node of a group row index, -1 otherwise
    bool childrenAreGroups(int node) const;

    void onSourceAboutToReset();
    void onSourceReset();
    void onSourceDataChanged(const QModelIndex& topLeft, const QModelIndex& bottomRight);

    QPointer<DatasetModel> m_source;
    bool m_compareText = false;
    QVector<Key> m_groups;
    QVector<Key> m_sorts;
    QVector<Key> m_keys; // the effective keys: groups, then sorts not grouped

    QVector<Node> m_nodes;            // node 0 is the root
    QVector<int> m_order;             // source rows in shown order
    QVector<int> m_leafOfRow;         // source row -> node holding it
    QVector<int> m_positionOfRow;     // source row -> row in that node
    QVector<QVector<QVariant>> m_keyValues; // per key, per source row
    // With texts compared: per key, per source row, the text case-folded once, so that a sort compares
    // plain strings.
    QVector<QVector<QString>> m_foldedKeys;
    bool m_resetting = false;
};

} // namespace morvale
