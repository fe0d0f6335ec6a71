/*
 * Gathers COUNT, SUM, AVG, MIN and MAX over a report's rows into one slot per aggregate node
 * before anything prints. addSlot registers a node with its scope and level, and the index it
 * returns is what value() later takes. startDetail clears every slot; then addDetailRow feeds
 * report-scope slots and the group-scope accumulator for the row's group instance, while
 * startSubDetail and addSubDetailRow reset and feed one sub-detail band's slots. value turns a
 * slot's accumulator into a result for the group the printing is in. Slots keep a pointer to their
 * expression node, so each node must outlive the aggregates.
 */
#include "reports/ReportAggregates.h"

#include "reports/Expression.h"
#include "reports/ExpressionFunctions.h"
#include "reports/ExpressionNode.h"
#include "reports/ReportValues.h"

namespace morvale {

// The index is the slot's position in m_slots. No shown code removes a slot, so the index stays
// valid for value().
int ReportAggregates::addSlot(const ExpressionNode& node, Scope scope, int level)
{
    Slot slot;
    slot.node = &node;
    slot.scope = scope;
    slot.level = level;
    m_slots.append(slot);
    return int(m_slots.size()) - 1;
}

// rows counts every call, while values, sum, numbers, min and max take only a present, non-empty
// argument. Example: the arguments 3, empty and "x" give rows 3 and values 2; if
// ReportValues::number gives nothing for "x", they also give sum 3 and numbers 1.
void ReportAggregates::Accumulator::add(const QVariant& value, bool hasArgument)
{
    ++rows;
    if (!hasArgument || ReportValues::isEmpty(value))
        return;
    ++values;
    if (const auto n = ReportValues::number(value)) {
        sum += *n;
        ++numbers;
    }
    // A null min or max means nothing has been seen yet, so the first value is taken as it stands.
    // A later value replaces it only when ReportValues::compare puts it lower, or higher for max.
    if (min.isNull() || ReportValues::compare(value, min) < 0)
        min = value;
    if (max.isNull() || ReportValues::compare(value, max) > 0)
        max = value;
}

// The function name picks the result. COUNT with no argument counts rows, and COUNT(x) counts
// non-empty values. AVG divides by the count of numeric values only, so a sum of 10 over 4 numbers
// gives 2.5 whatever else was seen; with no numbers it is null. Any other name gives null.
QVariant ReportAggregates::result(const ExpressionNode& node, const Accumulator& a)
{
    const QString name = QLatin1String(node.function->name);
    if (name == QLatin1String("COUNT"))
        return node.children.isEmpty() ? a.rows : a.values;
    if (name == QLatin1String("SUM"))
        return ReportValues::fromNumber(a.sum);
    if (name == QLatin1String("AVG"))
        return a.numbers == 0 ? QVariant() : QVariant(a.sum / double(a.numbers));
    if (name == QLatin1String("MIN"))
        return a.min;
    if (name == QLatin1String("MAX"))
        return a.max;
    return {};
}

// An aggregate with no argument evaluates nothing. The argument is evaluated in the context as it
// stands, so the caller must have moved the context to the row before feeding it.
void ReportAggregates::feed(Slot& slot, Accumulator& a, ExpressionContext& context)
{
    const bool hasArgument = !slot.node->children.isEmpty();
    a.add(hasArgument ? Expression::evaluate(*slot.node->children.first(), context) : QVariant(), hasArgument);
}

// Group accumulators are not sized here: addDetailRow grows each slot's vector as instances
// appear.
void ReportAggregates::startDetail(int groupLevels)
{
    Q_UNUSED(groupLevels);
    for (Slot& slot : m_slots) {
        slot.report = Accumulator();
        slot.groups.clear();
    }
}

// A group slot takes groupInstance[level] as the index of its accumulator and grows the vector to
// instance + 1. For example, instance 4 on a vector of 2 grows it to 5, and entries 2 and 3 start
// empty. A level missing from groupInstance, or a negative instance, skips the row for that slot.
// Sub-detail slots are not fed here.
void ReportAggregates::addDetailRow(ExpressionContext& context, const QVector<int>& groupInstance)
{
    for (Slot& slot : m_slots) {
        if (slot.scope == Scope::Report) {
            feed(slot, slot.report, context);
        } else if (slot.scope == Scope::Group) {
            const int instance = groupInstance.value(slot.level, -1);
            if (instance < 0)
                continue;
            if (slot.groups.size() <= instance)
                slot.groups.resize(instance + 1);
            feed(slot, slot.groups[instance], context);
        }
    }
}

// Sub-detail slots reuse the report accumulator. It is reset here for this band only, so between
// calls it holds the totals of the current detail row's sub-detail rows.
void ReportAggregates::startSubDetail(int subBand)
{
    for (Slot& slot : m_slots) {
        if (slot.scope == Scope::SubDetail && slot.level == subBand)
            slot.report = Accumulator();
    }
}

void ReportAggregates::addSubDetailRow(int subBand, ExpressionContext& context)
{
    for (Slot& slot : m_slots) {
        if (slot.scope == Scope::SubDetail && slot.level == subBand)
            feed(slot, slot.report, context);
    }
}

// An out-of-range slot gives null. A group slot whose current instance is missing, or was never
// fed, gives the result of an empty accumulator: COUNT 0, SUM of zero, and null for AVG, MIN and
// MAX.
QVariant ReportAggregates::value(int slot, const QVector<int>& currentGroup) const
{
    if (slot < 0 || slot >= m_slots.size())
        return {};
    const Slot& s = m_slots[slot];
    if (s.scope != Scope::Group)
        return result(*s.node, s.report);
    const int instance = currentGroup.value(s.level, -1);
    if (instance < 0 || instance >= s.groups.size())
        return result(*s.node, Accumulator());
    return result(*s.node, s.groups[instance]);
}

} // namespace morvale
