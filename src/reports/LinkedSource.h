#pragma once

#include "reports/ReportSource.h"

#include <QHash>
#include <QVector>

#include <memory>

namespace morvale {

// A detail read once and followed in memory: of all the rows of its dataset it shows those whose detail field
// equals the master's current value of the master field, in the dataset's order. Serves queries with a
// master (a query cannot be asked again per master row without pasting values into its text) and tables
// whose master is itself followed in memory.
class LinkedSource final : public ReportSource
{
public:
    LinkedSource(QString name, std::unique_ptr<Dataset> all, ReportSource& master, const QString& masterField,
                 const QString& detailField);
    ~LinkedSource() override;

    QString name() const override { return m_name; }
    QStringList fieldNames() const override;
    int fieldIndex(const QString& field) const override;
    int rowCount() const override;
    QVariant valueAt(int row, int field) const override;
    int currentRow() const override;
    void moveTo(int row) override;

private:
    const QVector<int>& rows() const;
    static QString key(const QVariant& value);

    QString m_name;
    std::unique_ptr<Dataset> m_all;
    ReportSource& m_master;
    int m_masterField = -1;
    int m_detailField = -1;
    QHash<QString, QVector<int>> m_index; // detail value -> rows of m_all
    mutable QString m_currentKey;
    mutable int m_current = 0;
};

} // namespace morvale
