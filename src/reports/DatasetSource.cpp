/*
 * Adapts a Dataset, either borrowed or owned, to the ReportSource interface. Each query checks for
 * a null dataset and, except valueAt, for an inactive one, answering with no fields, no rows, -1
 * or an empty value.
 */
#include "reports/DatasetSource.h"

#include "data/Dataset.h"

namespace morvale {

DatasetSource::DatasetSource(QString name, Dataset* dataset) : m_name(std::move(name)), m_dataset(dataset) {}

// m_owned is declared before m_dataset, so it is already set when get() is read here.
DatasetSource::DatasetSource(QString name, std::unique_ptr<Dataset> owned)
    : m_name(std::move(name)), m_owned(std::move(owned)), m_dataset(m_owned.get())
{
}

DatasetSource::~DatasetSource() = default;

QStringList DatasetSource::fieldNames() const
{
    return m_dataset != nullptr && m_dataset->isActive() ? m_dataset->fieldNames() : QStringList();
}

int DatasetSource::fieldIndex(const QString& field) const
{
    return m_dataset != nullptr && m_dataset->isActive() ? m_dataset->fieldIndex(field) : -1;
}

int DatasetSource::rowCount() const
{
    return m_dataset != nullptr && m_dataset->isActive() ? m_dataset->recordCount() : 0;
}

QVariant DatasetSource::valueAt(int row, int field) const
{
    return m_dataset != nullptr ? m_dataset->valueAt(row, field) : QVariant();
}

int DatasetSource::currentRow() const
{
    return m_dataset != nullptr && m_dataset->isActive() ? m_dataset->recNo() : -1;
}

void DatasetSource::moveTo(int row)
{
    // Rows out of range are ignored, and the dataset moves only when the row differs from its
    // current one.
    if (m_dataset != nullptr && m_dataset->isActive() && row >= 0 && row < m_dataset->recordCount()
        && m_dataset->recNo() != row)
        m_dataset->setRecNo(row);
}

} // namespace morvale
