#pragma once

#include <QList>
#include <QVariant>
#include <QVector>

namespace morvale {

class ExpressionContext;
struct ExpressionNode;

// The totals of a report (COUNT, SUM, MIN, MAX, AVG). Each aggregate in the report's expressions has a slot
// and a scope: the whole report, one group level (a value per group), or one sub-detail (a value per detail
// row, over its sub-detail rows). The values are gathered before anything prints, so a total is whole in a
// group header as in its footer, and the same on every page.
class ReportAggregates final
{
public:
    enum class Scope { Report, Group, SubDetail };

    int addSlot(const ExpressionNode& node, Scope scope, int level);

    // Gathering over the rows of the detail: start, then per row the group each level is in.
    void startDetail(int groupLevels);
    // groupInstance[level] is the number of the group (counted over the report) the row is in.
    void addDetailRow(ExpressionContext& context, const QVector<int>& groupInstance);
    // Gathering over the sub-detail rows of one detail row.
    void startSubDetail(int subBand);
    void addSubDetailRow(int subBand, ExpressionContext& context);

    // The value of a slot for the groups the printing is in.
    QVariant value(int slot, const QVector<int>& currentGroup) const;

private:
    struct Accumulator
    {
        qint64 rows = 0;
        qint64 values = 0; // rows with a value that is not empty
        double sum = 0;
        qint64 numbers = 0;
        QVariant min;
        QVariant max;
        void add(const QVariant& value, bool hasArgument);
    };
    struct Slot
    {
        const ExpressionNode* node = nullptr;
        Scope scope = Scope::Report;
        int level = 0; // group level, or the sub-detail's band index
        Accumulator report;
        QVector<Accumulator> groups;
    };
    static QVariant result(const ExpressionNode& node, const Accumulator& a);
    void feed(Slot& slot, Accumulator& a, ExpressionContext& context);

    QList<Slot> m_slots;
};

} // namespace morvale
