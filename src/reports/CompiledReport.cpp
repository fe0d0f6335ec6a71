/*
 * Turns every band of a report definition into compiled expressions before a run, one Band per
 * source band and in the same order, so band(index) matches the definition's band index. For each
 * band the constructor chooses an aggregate scope and level from the band's kind. A local compile
 * step then parses each print condition, group expression, expression element and barcode value,
 * turns a parse error into a ReportError that says where the text stands, and registers every
 * aggregate with the shared ReportAggregates. Text elements are parsed as templates and their
 * embedded expressions get slots the same way; Field and Picture elements read a data field
 * directly.
 */
#include "reports/CompiledReport.h"

#include "reports/ExpressionError.h"
#include "reports/ReportAggregates.h"
#include "reports/ReportDefinition.h"
#include "reports/ReportError.h"

namespace morvale {

namespace {

// The data field a Field or Picture element reads, "Dataset.Field" or a bare field of the band's data.
Expression fieldExpression(const ReportElement& e)
{
    // A dot selects the qualified form, split by datasetName() and fieldName(); without one the
    // dataset name is left empty, which stands for the band's own data, so "Total" and
    // "Orders.Total" take different branches.
    return e.field.contains(QLatin1Char('.')) ? Expression::field(e.datasetName(), e.fieldName())
                                              : Expression::field(QString(), e.field);
}

// Builds the phrase used in error messages: a named element by its name, an unnamed text by its
// first 40 characters, any other kind by its kind and 1-based position, so index 0 reads as
// "element 1".
QString elementName(const ReportElement& e, int index)
{
    if (!e.name.isEmpty())
        return QStringLiteral("the element \"%1\"").arg(e.name);
    switch (e.kind) {
    case ReportElement::Kind::Text: return QStringLiteral("the text \"%1\"").arg(e.text.left(40));
    case ReportElement::Kind::Expression: return QStringLiteral("the expression element %1").arg(index + 1);
    default: return QStringLiteral("the %1 element %2").arg(elementKindName(e.kind)).arg(index + 1);
    }
}

} // namespace

CompiledReport::CompiledReport(const ReportDefinition& report, ReportAggregates& aggregates)
{
    // Counted once for all bands; with 3 groups a detail band totals at level 2, the innermost
    // group.
    const int groups = report.groupCount();
    for (int b = 0; b < report.bands.size(); ++b) {
        const ReportBand& source = report.bands[b];
        // Report scope at level 0 is what every band not listed in the switch keeps.
        ReportAggregates::Scope scope = ReportAggregates::Scope::Report;
        int level = 0;
        switch (source.kind) {
        case ReportBand::Kind::GroupHeader:
        case ReportBand::Kind::GroupFooter:
            scope = ReportAggregates::Scope::Group;
            // groupLevel(b) ties a header's or footer's totals to its own group level.
            level = report.groupLevel(b);
            break;
        case ReportBand::Kind::Detail:
            if (groups > 0) {
                scope = ReportAggregates::Scope::Group;
                level = groups - 1;
            }
            break;
        case ReportBand::Kind::SubDetailHeader:
        case ReportBand::Kind::SubDetail:
        case ReportBand::Kind::SubDetailFooter:
            scope = ReportAggregates::Scope::SubDetail;
            // For sub-detail bands the level holds the sub-detail index from subDetailOf(b), not a
            // group level.
            level = report.subDetailOf(b);
            break;
        default:
            break;
        }
        const QString bandName = report.bandDescription(b);
        // The lambda captures scope and level by reference and is made anew for each band, so
        // every aggregate it registers gets this band's scope and level.
        auto compile = [&](const QString& what, const QString& text, bool totalsAllowed) {
            Expression e;
            try {
                // A parse error ends the whole compile at the first bad text, rethrown as a
                // ReportError with reason Report that quotes the text.
                e = Expression(text);
            } catch (const ExpressionError& error) {
                throw ReportError(QStringLiteral("The report cannot run: %1 (\"%2\"): %3.").arg(what, text, error.message()),
                                  ReportError::Reason::Report);
            }
            // Row-defining bands pass false: per the message, their condition decides which rows
            // print, so any COUNT, SUM, MIN, MAX or AVG there stops the run.
            if (!totalsAllowed && e.hasAggregates())
                throw ReportError(QStringLiteral("The report cannot run: %1 (\"%2\") decides which rows print, so it "
                                                 "cannot use a total (COUNT, SUM, MIN, MAX, AVG).")
                                      .arg(what, text),
                                  ReportError::Reason::Report);
            // addSlot's result is written into the node itself, so evaluation can find its total
            // from the expression tree.
            e.forEachAggregate([&](ExpressionNode& node) { node.slot = aggregates.addSlot(node, scope, level); });
            return e;
        };
        const bool definesRows = source.kind == ReportBand::Kind::Detail || source.kind == ReportBand::Kind::SubDetail;
        Band band;
        // Only Detail and SubDetail band conditions refuse totals; every other band's condition
        // may use them.
        band.printCondition =
            compile(QStringLiteral("the print condition of %1").arg(bandName), source.printCondition, !definesRows);
        // Only group headers carry a group expression, compiled without totals; other bands leave
        // group default-constructed.
        if (source.kind == ReportBand::Kind::GroupHeader)
            band.group = compile(QStringLiteral("the group expression of %1").arg(bandName), source.expression, false);
        for (int i = 0; i < source.elements.size(); ++i) {
            const ReportElement& e = source.elements[i];
            const QString where = QStringLiteral("%1 in %2").arg(elementName(e, i), bandName);
            Element element;
            // Element print conditions may use totals, unlike the conditions of row-defining
            // bands.
            element.printCondition =
                compile(QStringLiteral("the print condition of %1").arg(where), e.printCondition, true);
            switch (e.kind) {
            case ReportElement::Kind::Text:
                try {
                    // The template is parsed outside compile(), so its errors need their own
                    // wrapping into a ReportError.
                    element.text = TextTemplate(e.text);
                } catch (const ExpressionError& error) {
                    throw ReportError(
                        QStringLiteral("The report cannot run: the text of %1: %2.").arg(where, error.message()),
                        ReportError::Reason::Report);
                }
                // These expressions bypass compile(), so their aggregates are registered here with
                // the same scope and level.
                for (const Expression& part : element.text.expressions())
                    part.forEachAggregate([&](ExpressionNode& node) { node.slot = aggregates.addSlot(node, scope, level); });
                break;
            case ReportElement::Kind::Field:
                element.value = fieldExpression(e);
                break;
            case ReportElement::Kind::Picture:
                // A Picture with an empty field keeps a default-constructed value.
                if (!e.field.isEmpty())
                    element.value = fieldExpression(e);
                break;
            case ReportElement::Kind::Expression:
                element.value = compile(QStringLiteral("the expression of %1").arg(where), e.expression, true);
                break;
            case ReportElement::Kind::Barcode:
                element.value = compile(QStringLiteral("the value of %1").arg(where), e.expression, true);
                break;
            default:
                break;
            }
            // Every source element gets an Element, even a kind the switch skips, so element
            // indices stay aligned with the definition's.
            band.elements.append(element);
        }
        m_bands.append(band);
    }
}

} // namespace morvale
