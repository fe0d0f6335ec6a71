#pragma once

#include "reports/Expression.h"
#include "reports/TextTemplate.h"

#include <QList>

namespace morvale {

struct ReportDefinition;
class ReportAggregates;

// The expressions of a report, read once before it runs: print conditions, group expressions, texts with
// expressions, fields and expression elements. Every aggregate gets its slot, scoped by the band it stands in
// (a group header or footer: its group; the detail: the innermost group, or the report; a sub-detail band:
// its sub-detail rows; every other band: the whole report).
class CompiledReport final
{
public:
    struct Element
    {
        TextTemplate text;        // Text
        Expression value;         // Field, Expression and the value of a Barcode
        Expression printCondition;
    };
    struct Band
    {
        Expression printCondition;
        Expression group; // GroupHeader
        QList<Element> elements;
    };

    // Throws ReportError (reason Report) naming the band, the element and what is wrong with its expression.
    CompiledReport(const ReportDefinition& report, ReportAggregates& aggregates);

    const Band& band(int index) const { return m_bands.at(index); }

private:
    QList<Band> m_bands;
};

} // namespace morvale
