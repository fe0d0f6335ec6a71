#pragma once

#include "reports/Expression.h"

#include <QList>
#include <QVector>

#include <functional>

namespace morvale {

class ReportSource;
class RunContext;

// The rows a detail (or sub-detail) band prints and the groups they fall into, found by looking through the
// rows before anything prints: a row whose print condition does not hold is left out of the printing, of the
// groups and of the totals. A new group of a level starts where its expression's value changes from one row
// to the next, or where a group around it starts.
class GroupPlan final
{
public:
    // source null and once set: the band prints one row, without data. Otherwise every row of source
    // (none when source is null). feed is called for every row kept, with the row's group at each level, while
    // the row is looked at (so totals can read it).
    static GroupPlan make(ReportSource* source, bool once, const QList<Expression>& groups, const Expression& condition,
                          RunContext& context, const std::function<void(const QVector<int>& groups)>& feed);

    int count() const { return int(m_rows.size()); }
    int row(int k) const { return m_rows.at(k); } // -1 for the one row of a band without data
    int levels() const { return m_levels; }
    bool starts(int k, int level) const { return k == 0 || group(k, level) != group(k - 1, level); }
    bool ends(int k, int level) const { return k == count() - 1 || group(k, level) != group(k + 1, level); }
    int group(int k, int level) const { return m_groups.at(k * m_levels + level); }
    QVector<int> groupsAt(int k) const { return m_groups.mid(k * m_levels, m_levels); }

private:
    QVector<int> m_rows;
    QVector<int> m_groups; // count() x levels: the group (numbered over the report) of each row at each level
    int m_levels = 0;
};

} // namespace morvale
