/*
 * Exposes a Dataset as a flat, read-only table whose columns are the grid's columns. setDataset
 * connects the dataset's signals to a begin/end reset pair; endRowsReset counts the rows again,
 * binds each column to a field index and learns each column's value kind. data() and headerData()
 * read through value() and displayText(), which use those bound indexes. A row mark (field, value,
 * note) makes matching rows bold and adds the note to status tooltips, and m_resetting keeps every
 * beginResetModel paired with exactly one endResetModel.
 */
#include "grid/DatasetModel.h"

#include "data/Dataset.h"
#include "ui/StatusImages.h"

#include <QFont>

namespace morvale {

DatasetModel::DatasetModel(QObject* parent)
    : QAbstractTableModel(parent)
{
}

DatasetModel::~DatasetModel() = default;

void DatasetModel::setDataset(Dataset* dataset)
{
    // Setting the same dataset again causes no reset.
    if (dataset == m_dataset)
        return;
    // Begins before the old dataset is disconnected; beginRowsReset sets m_resetting, so the
    // endRowsReset below closes this same reset.
    beginRowsReset();
    // Drops every connection from the old dataset to this model, so its later signals reach
    // nothing here.
    if (m_dataset)
        disconnect(m_dataset, nullptr, this, nullptr);
    m_dataset = dataset;
    if (m_dataset) {
        connect(m_dataset, &Dataset::aboutToChangeRows, this, &DatasetModel::beginRowsReset);
        connect(m_dataset, &Dataset::rowsChanged, this, &DatasetModel::endRowsReset);
        connect(m_dataset, &Dataset::rowUpdated, this, &DatasetModel::onRowUpdated);
        // Runs the reset pair again, so endRowsReset counts the rows and binds the fields anew
        // after the dataset is gone.
        connect(m_dataset, &QObject::destroyed, this, [this] {
            beginRowsReset();
            endRowsReset();
        });
    }
    endRowsReset();
}

void DatasetModel::setColumns(const QVector<GridColumn>& columns)
{
    // Replacing the columns resets the whole model, because the column count and every field
    // binding may change.
    beginResetModel();
    m_columns = columns;
    bindFields();
    endResetModel();
}

void DatasetModel::appendColumn(const GridColumn& column)
{
    beginResetModel();
    m_columns.append(column);
    bindFields();
    endResetModel();
}

int DatasetModel::columnOf(const QString& componentName) const
{
    for (int i = 0; i < m_columns.size(); ++i) {
        // Compares without regard to case; with duplicate names the first column wins.
        if (m_columns.at(i).componentName.compare(componentName, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

void DatasetModel::setColumnAlignment(int column, AlignmentHorz alignment)
{
    // An out-of-range column is ignored, and no dataChanged is emitted here.
    if (column >= 0 && column < m_columns.size())
        m_columns[column].alignmentHorz = alignment;
}

void DatasetModel::setRowMark(const QString& fieldName, const QVariant& value, const QString& note)
{
    // An identical mark returns early and emits nothing.
    if (fieldName == m_markField && value == m_markValue && note == m_markNote)
        return;
    // Only the rows marked before or after change; the list may hold the whole library.
    const auto markedRows = [this] {
        QVector<int> rows;
        const int field = markFieldIndex();
        // The field check sits in the loop condition, so with no mark set the lambda returns an
        // empty list without reading any row.
        for (int row = 0; field >= 0 && row < m_rowCount; ++row) {
            if (markedIn(row, field))
                rows << row;
        }
        return rows;
    };
    // Rows are collected under the old mark and again under the new one, so rows that lose the
    // mark and rows that gain it are both repainted.
    QVector<int> changed = markedRows();
    m_markField = fieldName;
    m_markValue = value;
    m_markNote = note;
    changed += markedRows();
    // With no columns there is no cell range to report.
    if (m_columns.isEmpty())
        return;
    // Only the font and tooltip roles depend on the mark, so only those are reported.
    for (int row : std::as_const(changed))
        emit dataChanged(index(row, 0), index(row, static_cast<int>(m_columns.size()) - 1),
                         {Qt::FontRole, Qt::ToolTipRole});
}

bool DatasetModel::isMarked(int row) const
{
    return markedIn(row, markFieldIndex());
}

int DatasetModel::markFieldIndex() const
{
    // An invalid mark value, an empty field name or a missing or closed dataset means nothing is
    // marked.
    if (!m_markValue.isValid() || m_markField.isEmpty() || !m_dataset || !m_dataset->isActive())
        return -1;
    return m_dataset->fieldIndex(m_markField);
}

bool DatasetModel::markedIn(int row, int field) const
{
    if (field < 0 || row < 0 || row >= m_rowCount)
        return false;
    const QVariant v = m_dataset->valueAt(row, field);
    // Compares as text: an int 5 in the field matches a mark value of "5". A null field never
    // matches.
    return !v.isNull() && v.toString() == m_markValue.toString();
}

int DatasetModel::fieldIndex(int column) const
{
    // m_fieldIndexes holds one entry per column (see bindFields), so any column outside it reads
    // as unbound.
    return column >= 0 && column < m_fieldIndexes.size() ? m_fieldIndexes.at(column) : -1;
}

QVariant DatasetModel::value(int row, int column) const
{
    const int field = fieldIndex(column);
    // An unbound column, a row out of range or a missing dataset gives an invalid QVariant.
    if (field < 0 || row < 0 || row >= m_rowCount || !m_dataset)
        return {};
    return m_dataset->valueAt(row, field);
}

QString DatasetModel::displayText(int row, int column) const
{
    if (column < 0 || column >= m_columns.size())
        return {};
    return m_columns.at(column).displayText(value(row, column));
}

QVector<QVariant> DatasetModel::distinctValues(int column, bool* hasBlanks) const
{
    QHash<QString, QVariant> distinct;
    bool blanks = false;
    for (int r = 0; r < m_rowCount; ++r) {
        const QVariant v = value(r, column);
        // Blanks are null or invalid values and empty strings; a string holding only spaces is not
        // blank.
        if (v.isNull() || !v.isValid() || (v.metaType().id() == QMetaType::QString && v.toString().isEmpty())) {
            blanks = true;
            continue;
        }
        // The key joins the type id and the text, so int 1 and string "1" stay two entries, while
        // repeated equal values collapse into one.
        distinct.insert(QString::number(v.metaType().id()) + QLatin1Char(':') + v.toString(), v);
    }
    if (hasBlanks)
        *hasBlanks = blanks;
    // The result follows the hash's iteration order.
    return QVector<QVariant>(distinct.cbegin(), distinct.cend());
}

GridFilterCondition::FieldKind DatasetModel::fieldKind(int column) const
{
    if (column < 0 || column >= m_columns.size())
        return GridFilterCondition::FieldKind::Text;
    // Kinds are keyed by upper-case field name, so columns sharing a field share a kind; a field
    // with no learned kind counts as Text.
    return m_kinds.value(m_columns.at(column).fieldName.toUpper(), GridFilterCondition::FieldKind::Text);
}

int DatasetModel::rowCount(const QModelIndex& parent) const
{
    // A flat table: any valid parent has no rows.
    return parent.isValid() ? 0 : m_rowCount;
}

int DatasetModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(m_columns.size());
}

QVariant DatasetModel::data(const QModelIndex& index, int role) const
{
    // Rejects invalid indexes and indexes that have a parent.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const GridColumn& column = m_columns.at(index.column());
    switch (role) {
    case Qt::DisplayRole:
    case Qt::ToolTipRole:
        // A status column shows no text, only its icon. Its tooltip is the description with the
        // note appended: "Done" with note "current" gives "Done - current", and an empty
        // description gives the note alone.
        if (column.isStatusColumn()) {
            if (role != Qt::ToolTipRole)
                return {};
            const QString text = displayText(index.row(), index.column());
            if (m_markNote.isEmpty() || !isMarked(index.row()))
                return text;
            return text.isEmpty() ? m_markNote : text + QStringLiteral(" - ") + m_markNote;
        }
        return displayText(index.row(), index.column());
    case Qt::FontRole: {
        // Unmarked rows return no font, so the view falls back to its default.
        if (!isMarked(index.row()))
            return {};
        QFont font;
        font.setBold(true);
        return font;
    }
    case Qt::DecorationRole: {
        if (!column.isStatusColumn())
            return {};
        const StatusItem* item = column.statusItem(value(index.row(), index.column()));
        return item ? QVariant(StatusImages::icon(item->imageIndex)) : QVariant();
    }
    case Qt::TextAlignmentRole:
        // The column's horizontal alignment is always combined with vertical centring.
        return QVariant::fromValue(toQtAlignment(column.alignmentHorz) | Qt::AlignVCenter);
    case ValueRole:
        return value(index.row(), index.column());
    case DisplayTextRole:
        return displayText(index.row(), index.column());
    case StatusImageRole: {
        const StatusItem* item = column.statusItem(value(index.row(), index.column()));
        // -1 when the value is null, not a number or not listed.
        return item ? item->imageIndex : -1;
    }
    default:
        return {};
    }
}

QVariant DatasetModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    // Vertical headers and out-of-range sections fall back to the base class.
    if (orientation != Qt::Horizontal || section < 0 || section >= m_columns.size())
        return QAbstractTableModel::headerData(section, orientation, role);
    const GridColumn& column = m_columns.at(section);
    switch (role) {
    case Qt::DisplayRole:
        return column.caption;
    case Qt::TextAlignmentRole:
        // Only the horizontal bits of the designed header alignment are kept; the vertical part is
        // always centred.
        return QVariant::fromValue((column.headerAlignment & Qt::AlignHorizontal_Mask) | Qt::AlignVCenter);
    case ComponentNameRole:
        return column.componentName;
    default:
        return {};
    }
}

Qt::ItemFlags DatasetModel::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    // No edit flag is given, so cells are never editable through this model.
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren;
}

void DatasetModel::beginRowsReset()
{
    // Guards against a second beginResetModel, e.g. when aboutToChangeRows arrives while a reset
    // is already open.
    if (m_resetting)
        return;
    m_resetting = true;
    beginResetModel();
}

void DatasetModel::endRowsReset()
{
    // If rowsChanged arrives with no preceding aboutToChangeRows, the reset begins here so that
    // the endResetModel below stays paired.
    if (!m_resetting)
        beginResetModel(); // rows replaced without notice
    // A closed or missing dataset shows zero rows.
    m_rowCount = m_dataset && m_dataset->isActive() ? m_dataset->recordCount() : 0;
    // Fields are bound again because a reopened dataset may number its fields differently.
    bindFields();
    learnFieldKinds();
    m_resetting = false;
    endResetModel();
}

void DatasetModel::onRowUpdated(int row)
{
    // Updates during a reset are skipped, because the reset repaints everything.
    if (m_resetting || row < 0 || row >= m_rowCount || m_columns.isEmpty())
        return;
    emit dataChanged(index(row, 0), index(row, static_cast<int>(m_columns.size()) - 1));
}

void DatasetModel::bindFields()
{
    // fill also resizes the vector to the column count, so every column reads -1 until it is bound
    // to an open dataset.
    m_fieldIndexes.fill(-1, m_columns.size());
    if (!m_dataset || !m_dataset->isActive())
        return;
    for (int i = 0; i < m_columns.size(); ++i) {
        const QString& field = m_columns.at(i).fieldName;
        if (!field.isEmpty())
            m_fieldIndexes[i] = m_dataset->fieldIndex(field);
    }
}

void DatasetModel::learnFieldKinds()
{
    for (int c = 0; c < m_columns.size(); ++c) {
        const QString key = m_columns.at(c).fieldName.toUpper();
        // Without an active dataset, bindFields leaves every index at -1, so m_dataset is only
        // dereferenced below while it is open.
        const int field = fieldIndex(c);
        if (field < 0)
            continue;
        // A valid field type always decides the kind and overwrites any earlier guess.
        if (const QMetaType type = m_dataset->fieldType(field); type.isValid()) {
            m_kinds.insert(key, GridFilterCondition::kindOf(type));
            continue;
        }
        // Without a type, a kind learned earlier is kept, which is how kinds survive a closed or
        // empty dataset.
        if (m_kinds.contains(key))
            continue;
        // The first non-null value decides; a column whose values are all null learns nothing.
        for (int r = 0; r < m_rowCount; ++r) {
            const QVariant v = value(r, c);
            if (!v.isNull() && v.isValid()) {
                m_kinds.insert(key, GridFilterCondition::kindOf(v));
                break;
            }
        }
    }
}

} // namespace morvale
