/*
 * Arranges a DatasetModel's rows as a tree of group nodes. rebuild caches every key column's value
 * (or group text) per source row and sorts the row numbers by all keys. build then splits the
 * sorted run into one node per distinct value at each grouping level, with leaves holding source
 * rows. Each index carries its parent node number as internal id, and the row picks either a child
 * group or a source row of that node, which is how groupNodeOf and sourceRow decode it. Changing
 * grouping columns resets the model, while other changes use relayout, which remaps persistent
 * indexes by source row or key path.
 */
#include "grid/GridViewModel.h"

#include "data/ValueTypes.h"
#include "grid/DatasetModel.h"
#include "grid/GridFilterCondition.h"
#include "ui/StatusImages.h"

#include <QDateTime>

#include <algorithm>
#include <numeric>

namespace morvale {

namespace {

bool isEmptyValue(const QVariant& v)
{
    // Invalid and null values are both treated as blanks.
    return !v.isValid() || v.isNull();
}

bool isIntegral(const QVariant& v)
{
    return isWholeNumberType(v.metaType());
}

int compareTexts(const QString& a, const QString& b)
{
    // The case-sensitive pass only breaks ties, so "apple" still sorts before "Banana", while
    // "abc" and "ABC" get a fixed order instead of comparing equal.
    const int c = QString::compare(a, b, Qt::CaseInsensitive);
    return c != 0 ? c : QString::compare(a, b, Qt::CaseSensitive);
}

// Orders values: blanks first, numbers by value, dates by time, everything else by text.
int compareValues(const QVariant& a, const QVariant& b)
{
    const bool na = isEmptyValue(a);
    const bool nb = isEmptyValue(b);
    // A blank sorts before any value, and two blanks are equal.
    if (na || nb)
        return na == nb ? 0 : (na ? -1 : 1);
    using Kind = GridFilterCondition::FieldKind;
    if (GridFilterCondition::kindOf(a) == Kind::Number && GridFilterCondition::kindOf(b) == Kind::Number) {
        // Whole numbers compare as qlonglong so that large integers are not rounded as doubles
        // would be. Any mix involving a non-integral number compares as double.
        if (isIntegral(a) && isIntegral(b)) {
            const qlonglong x = a.toLongLong();
            const qlonglong y = b.toLongLong();
            return x < y ? -1 : (x > y ? 1 : 0);
        }
        const double x = a.toDouble();
        const double y = b.toDouble();
        return x < y ? -1 : (x > y ? 1 : 0);
    }
    const int ta = a.metaType().id();
    const int tb = b.metaType().id();
    if ((ta == QMetaType::QDateTime || ta == QMetaType::QDate) && (tb == QMetaType::QDateTime || tb == QMetaType::QDate)) {
        const QDateTime x = a.toDateTime();
        const QDateTime y = b.toDateTime();
        return x < y ? -1 : (x > y ? 1 : 0);
    }
    // Everything else, including a number against text, compares by string.
    return compareTexts(a.toString(), b.toString());
}

} // namespace

GridViewModel::GridViewModel(QObject* parent)
    : QAbstractItemModel(parent)
{
    // The root node exists from construction, so m_nodes.at(0) is valid before any source is set.
    m_nodes.append(Node{});
}

GridViewModel::~GridViewModel() = default;

void GridViewModel::setSourceModel(DatasetModel* source)
{
    // The reset brackets both the change of source and the rebuild, so views never see the old
    // tree against the new source.
    beginResetModel();
    if (m_source)
        disconnect(m_source, nullptr, this, nullptr);
    m_source = source;
    if (m_source) {
        connect(m_source, &QAbstractItemModel::modelAboutToBeReset, this, &GridViewModel::onSourceAboutToReset);
        connect(m_source, &QAbstractItemModel::modelReset, this, &GridViewModel::onSourceReset);
        connect(m_source, &QAbstractItemModel::dataChanged, this, &GridViewModel::onSourceDataChanged);
    }
    rebuild();
    endResetModel();
}

void GridViewModel::setCompareDisplayText(bool on)
{
    // An unchanged setting returns early and emits no layout change.
    if (m_compareText == on)
        return;
    m_compareText = on;
    relayout();
}

void GridViewModel::setKeys(const QVector<Key>& groups, const QVector<Key>& sorts)
{
    // Only a different number of grouping levels, or a different column at some level, changes the
    // tree's shape. For example, going from [column 2 ascending] to [column 2 descending], or
    // changing only the sort keys, keeps the structure and goes through relayout. Going from
    // [column 2] to [column 3] resets.
    bool structureChanges = groups.size() != m_groups.size();
    for (int i = 0; !structureChanges && i < groups.size(); ++i)
        structureChanges = groups.at(i).column != m_groups.at(i).column;
    m_groups = groups;
    m_sorts = sorts;
    if (structureChanges) {
        // Other grouping columns make other group rows: the view starts over.
        beginResetModel();
        rebuild();
        endResetModel();
    } else {
        relayout();
    }
}

bool GridViewModel::isGroupRow(const QModelIndex& index) const
{
    return groupNodeOf(index) >= 0;
}

int GridViewModel::sourceRow(const QModelIndex& index) const
{
    if (!index.isValid() || index.model() != this)
        return -1;
    // The internal id is the parent node. When that node's children are groups the index is a
    // group row, so there is no source row.
    const int node = static_cast<int>(index.internalId());
    if (childrenAreGroups(node))
        return -1;
    const QVector<int>& rows = m_nodes.at(node).rows;
    return index.row() < rows.size() ? rows.at(index.row()) : -1;
}

QModelIndex GridViewModel::mapFromSource(int sourceRow, int column) const
{
    if (sourceRow < 0 || sourceRow >= m_leafOfRow.size() || column < 0 || column >= columnCount())
        return {};
    const int leaf = m_leafOfRow.at(sourceRow);
    if (leaf < 0)
        return {};
    // The index is built the same way index() builds it: the leaf node as id and the row's
    // position inside that leaf.
    return createIndex(m_positionOfRow.at(sourceRow), column, quintptr(leaf));
}

QString GridViewModel::groupText(const QModelIndex& index) const
{
    const int node = groupNodeOf(index);
    if (node < 0 || !m_source)
        return {};
    const Node& n = m_nodes.at(node);
    const GridColumn& column = m_source->column(m_groups.at(n.level).column);
    // Every row in a group shares the key, so the group's first source row supplies the value. For
    // example, the result reads "Status: Open (3 rows)".
    const QString value = column.groupText(m_source->value(n.firstSourceRow, m_groups.at(n.level).column));
    const QString count = n.totalRows == 1 ? tr("1 row") : tr("%1 rows").arg(n.totalRows);
    return QStringLiteral("%1: %2 (%3)").arg(column.listName(), value, count);
}

QModelIndex GridViewModel::index(int row, int column, const QModelIndex& parent) const
{
    if (row < 0 || column < 0 || column >= columnCount())
        return {};
    int node = 0;
    if (parent.isValid()) {
        // Children only hang under column 0 of a group row.
        if (parent.column() != 0)
            return {};
        node = groupNodeOf(parent);
        if (node < 0)
            return {};
    }
    const Node& n = m_nodes.at(node);
    const int count = static_cast<int>(childrenAreGroups(node) ? n.groups.size() : n.rows.size());
    if (row >= count)
        return {};
    return createIndex(row, column, quintptr(node));
}

QModelIndex GridViewModel::parent(const QModelIndex& child) const
{
    if (!child.isValid())
        return {};
    const int node = static_cast<int>(child.internalId());
    // Id 0 means the child lies directly under the root, so its parent is invalid. Otherwise the
    // parent is the group row of that node, addressed by its row in its own parent and that
    // parent's node number.
    if (node <= 0)
        return {};
    const Node& n = m_nodes.at(node);
    return createIndex(n.rowInParent, 0, quintptr(n.parent));
}

int GridViewModel::rowCount(const QModelIndex& parent) const
{
    int node = 0;
    if (parent.isValid()) {
        if (parent.column() != 0)
            return 0;
        node = groupNodeOf(parent);
        if (node < 0)
            return 0;
    }
    const Node& n = m_nodes.at(node);
    return static_cast<int>(childrenAreGroups(node) ? n.groups.size() : n.rows.size());
}

int GridViewModel::columnCount(const QModelIndex&) const
{
    return m_source ? m_source->columnCount() : 0;
}

bool GridViewModel::hasChildren(const QModelIndex& parent) const
{
    // Data rows and out-of-range indexes report no children, because rowCount gets -1 from
    // groupNodeOf and returns 0.
    return rowCount(parent) > 0;
}

QVariant GridViewModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || !m_source)
        return {};
    const int group = groupNodeOf(index);
    if (group < 0) {
        // The source knows nothing of groups, so IsGroupRole is answered here and every other role
        // goes to the source cell.
        if (role == IsGroupRole)
            return false;
        const int row = sourceRow(index);
        return row < 0 ? QVariant() : m_source->data(m_source->index(row, index.column()), role);
    }
    const Node& n = m_nodes.at(group);
    const int column = m_groups.at(n.level).column;
    switch (role) {
    case IsGroupRole:
        return true;
    case GroupLevelRole:
        return n.level;
    case GroupRowCountRole:
        return n.totalRows;
    case GroupColumnRole:
        return column;
    case Qt::DisplayRole:
        // Only column 0 carries the group text, and GridTreeView draws it across the whole row.
        return index.column() == 0 ? QVariant(groupText(index)) : QVariant();
    case Qt::DecorationRole: {
        if (index.column() != 0)
            return {};
        // The icon comes from the status item of the grouping column's value in the group's first
        // row.
        const StatusItem* item = m_source->column(column).statusItem(m_source->value(n.firstSourceRow, column));
        return item ? QVariant(StatusImages::icon(item->imageIndex)) : QVariant();
    }
    case DatasetModel::StatusImageRole: {
        const StatusItem* item = m_source->column(column).statusItem(m_source->value(n.firstSourceRow, column));
        // -1 stands for no status item, which GridTreeView tests with image >= 0.
        return item ? item->imageIndex : -1;
    }
    default:
        return {};
    }
}

QVariant GridViewModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    return m_source ? m_source->headerData(section, orientation, role) : QVariant();
}

Qt::ItemFlags GridViewModel::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    // Group rows lack ItemNeverHasChildren so the view can expand them.
    if (isGroupRow(index))
        return Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren;
}

QVector<GridViewModel::Key> GridViewModel::allKeys() const
{
    const int columns = columnCount();
    QVector<Key> keys;
    // Grouping keys come first, in level order, so key index k equals group level k. Sort keys
    // follow only if they are in range, not None, and not already grouped. For example, groups [3]
    // and sorts [3 descending, 1 ascending] give keys [3 with its group order, 1 ascending].
    for (const Key& key : m_groups) {
        if (key.column >= 0 && key.column < columns)
            keys << key;
    }
    for (const Key& key : m_sorts) {
        if (key.column < 0 || key.column >= columns || key.order == SortOrder::None)
            continue;
        const bool grouped = std::any_of(m_groups.cbegin(), m_groups.cend(),
                                         [&](const Key& g) { return g.column == key.column; });
        if (!grouped)
            keys << key;
    }
    return keys;
}

void GridViewModel::readKeys()
{
    // With no source, columnCount is 0, so allKeys is empty and the loop below never touches
    // m_source.
    const int rows = m_source ? m_source->rowCount() : 0;
    m_keyValues.resize(m_keys.size());
    // Folded texts exist only in text mode, and the vector stays empty otherwise.
    m_foldedKeys.resize(m_compareText ? m_keys.size() : 0);
    for (int k = 0; k < m_keys.size(); ++k) {
        QVector<QVariant>& values = m_keyValues[k];
        values.resize(rows);
        const int column = m_keys.at(k).column;
        const GridColumn& def = m_source->column(column);
        for (int r = 0; r < rows; ++r) {
            const QVariant value = m_source->value(r, column);
            // In text mode the cached value is the column's group text, so sorting, grouping and
            // key-change checks all work on what is shown.
            values[r] = m_compareText ? QVariant(def.groupText(value)) : value;
        }
        if (m_compareText) {
            QVector<QString>& folded = m_foldedKeys[k];
            folded.resize(rows);
            for (int r = 0; r < rows; ++r)
                folded[r] = values.at(r).toString().toCaseFolded();
        }
    }
}

int GridViewModel::compareKey(int key, int a, int b) const
{
    const QVector<QVariant>& values = m_keyValues.at(key);
    int c = 0;
    if (m_compareText) {
        // As compareTexts: without regard to case first, then with it.
        const QVector<QString>& folded = m_foldedKeys.at(key);
        // Folded texts are compared first, and raw texts break ties. Descending order negates the
        // result for both modes.
        c = QString::compare(folded.at(a), folded.at(b), Qt::CaseSensitive);
        if (c == 0)
            c = QString::compare(values.at(a).toString(), values.at(b).toString(), Qt::CaseSensitive);
    } else {
        c = compareValues(values.at(a), values.at(b));
    }
    return m_keys.at(key).order == SortOrder::Descending ? -c : c;
}

int GridViewModel::compareRows(int a, int b, int firstKey, int lastKey) const
{
    // The first key in [firstKey, lastKey) that differs decides the order.
    for (int k = firstKey; k < lastKey; ++k) {
        const int c = compareKey(k, a, b);
        if (c != 0)
            return c;
    }
    return 0;
}

void GridViewModel::rebuild()
{
    // Groups the rows that the key settings no longer cover would point into columns that are gone.
    m_groups.erase(std::remove_if(m_groups.begin(), m_groups.end(),
                                  [&](const Key& k) { return k.column < 0 || k.column >= columnCount(); }),
                   m_groups.end());
    m_keys = allKeys();
    readKeys();
    const int rows = m_source ? m_source->rowCount() : 0;
    m_order.resize(rows);
    // The order starts as 0..rows-1. Ties fall back to the row number, which keeps a strict
    // ordering and leaves rows with equal keys in source order. For example, rows 4 and 1 with
    // equal keys end up as 1, then 4.
    std::iota(m_order.begin(), m_order.end(), 0);
    if (!m_keys.isEmpty()) {
        const int keyCount = static_cast<int>(m_keys.size());
        std::sort(m_order.begin(), m_order.end(), [&](int a, int b) {
            const int c = compareRows(a, b, 0, keyCount);
            return c != 0 ? c < 0 : a < b;
        });
    }
    // Node numbers from before are invalid from here on, which is why relayout records identities
    // before calling rebuild.
    m_nodes.clear();
    m_nodes.append(Node{});
    m_leafOfRow.fill(-1, rows);
    m_positionOfRow.fill(-1, rows);
    // The root covers the whole sorted range, and build fills every level below it.
    build(0, 0, rows);
}

void GridViewModel::build(int node, int begin, int end)
{
    // The root's level is -1, so its children are level 0. Because grouping keys come first in
    // m_keys, the key compared at a level has the same index as that level.
    const int level = m_nodes.at(node).level + 1;
    m_nodes[node].totalRows = end - begin;
    m_nodes[node].firstSourceRow = begin < end ? m_order.at(begin) : -1;
    // Past the last grouping level the node is a leaf. It takes its slice of the sorted order and
    // records, for each source row, which node and position hold it. With no grouping, the root
    // itself is that leaf.
    if (level >= m_groups.size()) {
        QVector<int> rows(m_order.cbegin() + begin, m_order.cbegin() + end);
        for (int i = 0; i < rows.size(); ++i) {
            m_leafOfRow[rows.at(i)] = node;
            m_positionOfRow[rows.at(i)] = i;
        }
        m_nodes[node].rows = std::move(rows);
        return;
    }
    // Each run of equal key values at this level becomes one child group. For example, sorted
    // values A, A, B give children over [0,2) and [2,3). Groups are never empty.
    int i = begin;
    while (i < end) {
        int j = i + 1;
        while (j < end && compareKey(level, m_order.at(i), m_order.at(j)) == 0)
            ++j;
        Node child;
        child.parent = node;
        child.level = level;
        child.rowInParent = static_cast<int>(m_nodes.at(node).groups.size());
        // The child is appended before recursing, so its number is fixed and its descendants
        // follow it. No Node reference is held across append because appending may reallocate
        // m_nodes.
        const int childIndex = static_cast<int>(m_nodes.size());
        m_nodes.append(child);
        m_nodes[node].groups.append(childIndex);
        build(childIndex, i, j);
        i = j;
    }
}

void GridViewModel::relayout()
{
    // Only rows move: the column header keeps its sections as they are.
    emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    // Remember what each persistent index shows: a source row, or a group by the key path leading to it.
    struct Identity
    {
        // This is set for data rows and stays -1 for group rows.
        int sourceRow = -1;
        QVector<QPair<int, QVariant>> path; // (column, key value) per level, for group rows
        int column = 0;
    };
    const QModelIndexList from = persistentIndexList();
    QVector<Identity> identities;
    identities.reserve(from.size());
    for (const QModelIndex& index : from) {
        Identity id;
        id.column = index.column();
        id.sourceRow = sourceRow(index);
        // Walking up from the group and prepending each step puts the top level at path[0]. The
        // key value is the cached one, so it is group text in text mode.
        for (int node = groupNodeOf(index); node > 0; node = m_nodes.at(node).parent) {
            const Node& n = m_nodes.at(node);
            id.path.prepend({m_keys.at(n.level).column, m_keyValues.at(n.level).at(n.firstSourceRow)});
        }
        identities << id;
    }

    rebuild();

    QModelIndexList to;
    to.reserve(from.size());
    for (const Identity& id : identities) {
        // Data rows are found again directly by their source row.
        if (id.sourceRow >= 0) {
            to << mapFromSource(id.sourceRow, id.column);
            continue;
        }
        int node = 0;
        for (int level = 0; node >= 0 && level < id.path.size(); ++level) {
            // If grouping no longer reaches this level, or the level groups by another column, the
            // group is lost and maps to an invalid index.
            if (level >= m_groups.size() || m_keys.at(level).column != id.path.at(level).first) {
                node = -1;
                break;
            }
            // The children stand in the order of their keys: find the group by binary search.
            const QVariant& wanted = id.path.at(level).second;
            const bool descending = m_keys.at(level).order == SortOrder::Descending;
            const auto order = [&](int child) {
                const QVariant& key = m_keyValues.at(level).at(m_nodes.at(child).firstSourceRow);
                const int c = m_compareText ? compareTexts(key.toString(), wanted.toString()) : compareValues(key, wanted);
                return descending ? -c : c;
            };
            const QVector<int>& children = m_nodes.at(node).groups;
            // The comparator ignores its value argument and asks only whether a child sorts before
            // the wanted key. A match is accepted only when order gives exactly 0.
            const auto it = std::lower_bound(children.cbegin(), children.cend(), 0,
                                             [&](int child, int) { return order(child) < 0; });
            const int found = it != children.cend() && order(*it) == 0 ? *it : -1;
            node = found;
        }
        // Only a found group becomes a valid index, rebuilt from its row in the parent and the
        // parent's node number.
        if (node > 0)
            to << createIndex(m_nodes.at(node).rowInParent, id.column, quintptr(m_nodes.at(node).parent));
        else
            to << QModelIndex();
    }
    changePersistentIndexList(from, to);
    emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

bool GridViewModel::rowKeysChanged(int row)
{
    for (int k = 0; k < m_keys.size(); ++k) {
        const int column = m_keys.at(k).column;
        const QVariant value = m_source->value(row, column);
        const QVariant& old = m_keyValues.at(k).at(row);
        // The fresh value is compared with the cached one in the same way sorting compares them,
        // so a change that keeps the key's order position counts as unchanged.
        if (m_compareText) {
            if (compareTexts(m_source->column(column).groupText(value), old.toString()) != 0)
                return true;
        } else if (compareValues(value, old) != 0 || isEmptyValue(value) != isEmptyValue(old)) {
            return true;
        }
    }
    return false;
}

int GridViewModel::groupNodeOf(const QModelIndex& index) const
{
    if (!index.isValid() || index.model() != this)
        return -1;
    const int node = static_cast<int>(index.internalId());
    // The range test guards against indexes carrying node numbers from before a rebuild.
    if (node < 0 || node >= m_nodes.size() || !childrenAreGroups(node))
        return -1;
    const QVector<int>& groups = m_nodes.at(node).groups;
    return index.row() < groups.size() ? groups.at(index.row()) : -1;
}

bool GridViewModel::childrenAreGroups(int node) const
{
    // A node at level L has group children when L + 1 is below the number of grouping levels. For
    // example, with one grouping column the root (level -1) has groups, and its level-0 children
    // hold rows.
    return m_nodes.at(node).level + 1 < m_groups.size();
}

void GridViewModel::onSourceAboutToReset()
{
    // The flag pairs one beginResetModel with the endResetModel in onSourceReset and also stops
    // dataChanged handling mid-reset.
    if (m_resetting)
        return;
    m_resetting = true;
    beginResetModel();
}

void GridViewModel::onSourceReset()
{
    // If a reset arrives without a preceding about-to-reset, the begin is issued here so begin and
    // end still pair.
    if (!m_resetting)
        beginResetModel();
    rebuild();
    m_resetting = false;
    endResetModel();
}

void GridViewModel::onSourceDataChanged(const QModelIndex& topLeft, const QModelIndex& bottomRight)
{
    if (m_resetting || !topLeft.isValid() || !bottomRight.isValid())
        return;
    // One key change anywhere in the range is enough: a single relayout covers every row.
    // Otherwise each changed row is forwarded on its own, because neighbouring source rows may sit
    // in different groups.
    for (int row = topLeft.row(); row <= bottomRight.row(); ++row) {
        if (row < m_leafOfRow.size() && rowKeysChanged(row)) {
            relayout(); // the row moves; the view repaints after a layout change
            return;
        }
    }
    for (int row = topLeft.row(); row <= bottomRight.row(); ++row)
        emit dataChanged(mapFromSource(row, topLeft.column()), mapFromSource(row, bottomRight.column()));
}

} // namespace morvale
