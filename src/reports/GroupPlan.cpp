/*
 * Looks through a band's rows once before printing. It keeps the rows whose condition holds,
 * numbers their groups at each level, and hands each kept row to feed while the context still
 * looks at it.
 */
#include "reports/GroupPlan.h"

#include "reports/ReportSource.h"
#include "reports/ReportValues.h"
#include "reports/RunContext.h"

namespace morvale {

GroupPlan GroupPlan::make(ReportSource* source, bool once, const QList<Expression>& groups, const Expression& condition,
                          RunContext& context, const std::function<void(const QVector<int>& groups)>& feed)
{
    GroupPlan plan;
    plan.m_levels = int(groups.size());
    const int total = once && source == nullptr ? 1 : (source != nullptr ? source->rowCount() : 0);
    QVariantList previous;
    QVector<int> current(plan.m_levels, -1);
    QVector<int> next(plan.m_levels, 0);
    for (int r = 0; r < total; ++r) {
        const int row = source == nullptr ? -1 : r;
        context.lookAt(source, row);
        // The line number is the count of rows kept so far plus one, the number this row prints
        // with if it is kept.
        context.setLineNumber(int(plan.m_rows.size()) + 1);
        if (!condition.isEmpty() && !ReportValues::truth(condition.evaluate(context)))
            continue;
        QVariantList keys;
        bool outerStarted = plan.m_rows.isEmpty();
        for (int level = 0; level < plan.m_levels; ++level) {
            const QVariant key = groups[level].evaluate(context);
            keys << key;
            // A change at one level starts new groups at every level inside it, and numbers run
            // over the whole report: keys (A,x),(A,x),(B,x) get groups (0,0),(0,0),(1,1).
            if (outerStarted || ReportValues::compare(key, previous.at(level)) != 0) {
                outerStarted = true;
                current[level] = next[level]++;
            }
        }
        previous = keys;
        plan.m_rows.append(row);
        plan.m_groups.append(current);
        if (feed) {
            if (plan.m_levels > 0)
                context.setCurrentGroups(current);
            feed(current);
        }
    }
    context.lookAt(nullptr, -1);
    return plan;
}

} // namespace morvale
