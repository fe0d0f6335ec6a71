/*
 * Resolves the fields that expressions and scripts name to a source and a field index, then reads
 * them from the current row, or from the row set with lookAt() for that source. Resolutions for
 * expression nodes are cached per node. A field named alone is resolved again whenever the band
 * source differs from the one it was resolved under. Aggregates are answered by ReportAggregates
 * with the current group list.
 */
#include "reports/RunContext.h"

#include "reports/ExpressionNode.h"
#include "reports/ReportAggregates.h"
#include "reports/ReportDataSources.h"
#include "reports/ReportSource.h"

namespace morvale {

RunContext::RunContext(ReportDataSources& sources, ReportSource* detail, const ReportAggregates& aggregates,
                       QDateTime now)
    : m_sources(sources), m_detail(detail), m_aggregates(aggregates), m_now(std::move(now))
{
}

RunContext::Resolved RunContext::resolve(const QString& dataset, const QString& field)
{
    Resolved r;
    if (!dataset.isEmpty()) {
        r.source = m_sources.source(dataset);
        r.field = r.source ? r.source->fieldIndex(field) : -1;
        return r;
    }
    // A field named alone is tried in the band's data before the detail dataset, and the first
    // source that has it wins.
    for (ReportSource* candidate : {m_bandSource, m_detail}) {
        if (candidate == nullptr)
            continue;
        const int index = candidate->fieldIndex(field);
        if (index >= 0)
            return {candidate, index};
    }
    return r;
}

QVariant RunContext::read(const Resolved& r) const
{
    if (r.source == nullptr || r.field < 0)
        return {};
    // Only the looked-at source reads the looked-at row; every other source keeps reading its
    // current row.
    const int row = r.source == m_lookSource && m_lookRow >= 0 ? m_lookRow : r.source->currentRow();
    return r.source->valueAt(row, r.field);
}

QVariant RunContext::field(const ExpressionNode& node)
{
    auto found = m_resolved.constFind(&node);
    // A field with a dataset named never depends on the band, so its cached resolution is kept.
    if (found == m_resolved.cend() || (node.dataset.isEmpty() && m_resolvedFor.value(&node) != m_bandSource)) {
        found = m_resolved.insert(&node, resolve(node.dataset, node.field));
        m_resolvedFor.insert(&node, m_bandSource);
    }
    return read(*found);
}

QVariant RunContext::field(const QString& name)
{
    const qsizetype dot = name.indexOf(QLatin1Char('.'));
    // Names from scripts are not cached; the text before the first dot names the dataset.
    return read(dot < 0 ? resolve(QString(), name.trimmed()) : resolve(name.left(dot).trimmed(), name.mid(dot + 1).trimmed()));
}

QVariant RunContext::aggregate(int slot)
{
    return m_aggregates.value(slot, m_groups);
}

void RunContext::lookAt(ReportSource* source, int row)
{
    // A negative row clears the source, so read() goes back to current rows.
    m_lookSource = row >= 0 ? source : nullptr;
    m_lookRow = row;
}

} // namespace morvale
