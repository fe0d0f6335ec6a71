#pragma once

#include "reports/ReportSource.h"

#include <memory>

namespace morvale {

// A dataset read as a report source: a closed dataset holds no rows and no fields. Owns the dataset when
// given as a unique pointer.
class DatasetSource final : public ReportSource
{
public:
    DatasetSource(QString name, Dataset* dataset);
    DatasetSource(QString name, std::unique_ptr<Dataset> owned);
    ~DatasetSource() override;

    QString name() const override { return m_name; }
    QStringList fieldNames() const override;
    int fieldIndex(const QString& field) const override;
    int rowCount() const override;
    QVariant valueAt(int row, int field) const override;
    int currentRow() const override;
    void moveTo(int row) override;
    Dataset* dataset() const override { return m_dataset; }

private:
    QString m_name;
    std::unique_ptr<Dataset> m_owned;
    Dataset* m_dataset;
};

} // namespace morvale
