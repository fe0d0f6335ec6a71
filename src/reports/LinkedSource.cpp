/*
 * Indexes every row of the detail dataset by its detail value once. On each call it looks up the
 * rows whose value matches the master's current row, so the detail follows the master without
 * being read again.
 */
#include "reports/LinkedSource.h"

#include "data/Dataset.h"
#include "reports/ReportValues.h"

namespace morvale {

namespace {

const QVector<int> kNoRows;

} // namespace

LinkedSource::LinkedSource(QString name, std::unique_ptr<Dataset> all, ReportSource& master,
                           const QString& masterField, const QString& detailField)
    : m_name(std::move(name)), m_all(std::move(all)), m_master(master)
{
    m_masterField = m_master.fieldIndex(masterField);
    // An inactive dataset, or one without the detail field, gets no index and so shows no rows.
    m_detailField = m_all->isActive() ? m_all->fieldIndex(detailField) : -1;
    if (m_detailField >= 0) {
        const int count = m_all->recordCount();
        for (int row = 0; row < count; ++row)
            m_index[key(m_all->valueAt(row, m_detailField))].append(row);
    }
}

LinkedSource::~LinkedSource() = default;

QString LinkedSource::key(const QVariant& value)
{
    // 7, 7.0 and "7" link alike, as they would compared in the database.
    return ReportValues::text(value);
}

const QVector<int>& LinkedSource::rows() const
{
    if (m_masterField < 0 || m_detailField < 0)
        return kNoRows;
    const QVariant value = m_master.valueAt(m_master.currentRow(), m_masterField);
    // An empty master value matches nothing, not even detail rows whose value is empty.
    if (ReportValues::isEmpty(value))
        return kNoRows;
    const QString k = key(value);
    // A new master value puts the current detail row back at the first.
    if (k != m_currentKey) {
        m_currentKey = k;
        m_current = 0;
    }
    const auto found = m_index.constFind(k);
    return found == m_index.cend() ? kNoRows : *found;
}

QStringList LinkedSource::fieldNames() const
{
    return m_all->isActive() ? m_all->fieldNames() : QStringList();
}

int LinkedSource::fieldIndex(const QString& field) const
{
    return m_all->isActive() ? m_all->fieldIndex(field) : -1;
}

int LinkedSource::rowCount() const
{
    return int(rows().size());
}

QVariant LinkedSource::valueAt(int row, int field) const
{
    const QVector<int>& r = rows();
    // row counts within the matching rows; it is mapped to its row in the whole dataset.
    if (row < 0 || row >= r.size())
        return {};
    return m_all->valueAt(r[row], field);
}

int LinkedSource::currentRow() const
{
    return rows().isEmpty() ? -1 : m_current;
}

void LinkedSource::moveTo(int row)
{
    const QVector<int>& r = rows();
    if (row >= 0 && row < r.size())
        m_current = row;
}

} // namespace morvale
