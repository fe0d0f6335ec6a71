#pragma once

#include "reports/ExpressionContext.h"

#include <QDateTime>
#include <QHash>
#include <QVector>

#include <functional>

namespace morvale {

class ReportAggregates;
class ReportDataSources;
class ReportSource;

// What the expressions of a running report read. A field is found in its named dataset, or, named alone, in
// the data of the band being printed and then in the report's detail dataset; it reads the current row of
// its dataset, except while the rows are looked through ahead of printing (a row set with lookAt()).
class RunContext final : public ExpressionContext
{
public:
    RunContext(ReportDataSources& sources, ReportSource* detail, const ReportAggregates& aggregates, QDateTime now);

    QVariant field(const ExpressionNode& node) override;
    QVariant aggregate(int slot) override;
    int pageNumber() const override { return m_pageNumber ? m_pageNumber() : 1; }
    int lineNumber() const override { return m_lineNumber; }
    QDateTime now() const override { return m_now; }

    // A field by its name as a script gives it ("Dataset.Field" or "Field").
    QVariant field(const QString& name);

    void setPageNumber(std::function<int()> pageNumber) { m_pageNumber = std::move(pageNumber); }
    void setLineNumber(int line) { m_lineNumber = line; }
    // The data a band reads its fields from when they are named alone; null: the detail's.
    void setBandSource(ReportSource* source) { m_bandSource = source; }
    // Reads row `row` of source instead of its current row; row -1 ends that.
    void lookAt(ReportSource* source, int row);
    void setCurrentGroups(const QVector<int>& groups) { m_groups = groups; }
    const QVector<int>& currentGroups() const { return m_groups; }

private:
    struct Resolved
    {
        ReportSource* source = nullptr;
        int field = -1;
    };
    Resolved resolve(const QString& dataset, const QString& field);
    QVariant read(const Resolved& r) const;

    ReportDataSources& m_sources;
    ReportSource* m_detail;
    ReportSource* m_bandSource = nullptr;
    const ReportAggregates& m_aggregates;
    QDateTime m_now;
    std::function<int()> m_pageNumber;
    int m_lineNumber = 0;
    ReportSource* m_lookSource = nullptr;
    int m_lookRow = -1;
    QVector<int> m_groups;
    // A field named alone depends on the band's data, so the cache is kept per band data.
    QHash<const ExpressionNode*, Resolved> m_resolved;
    QHash<const ExpressionNode*, ReportSource*> m_resolvedFor;
};

} // namespace morvale
