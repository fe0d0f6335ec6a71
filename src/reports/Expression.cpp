/*
 * Evaluates a parsed expression tree against an ExpressionContext. An Expression holds its source
 * text and either the root node from ExpressionParser or a single field node made by field().
 * evaluate() walks the tree recursively, asking the context for field values, aggregate results
 * and context functions, and combines the rest through ReportValues. Aggregate nodes are not
 * computed here: forEachAggregate hands each one to the caller, and evaluate reads its result from
 * the context by the node's slot.
 */
#include "reports/Expression.h"

#include "reports/ExpressionContext.h"
#include "reports/ExpressionFunctions.h"
#include "reports/ExpressionParser.h"
#include "reports/ReportValues.h"

namespace morvale {

namespace {

// Visits a node before its children, depth first.
void visitNodes(ExpressionNode& node, const std::function<void(ExpressionNode&)>& visit)
{
    visit(node);
    for (const auto& child : node.children)
        visitNodes(*child, visit);
}

QVariant arithmetic(ExpressionNode::Op op, const QVariant& a, const QVariant& b)
{
    using Op = ExpressionNode::Op;
    // Date arithmetic: a date plus or minus days, and the days between two dates.
    const bool dateA = ReportValues::isDateTime(a);
    const bool dateB = ReportValues::isDateTime(b);
    if (op == Op::Add || op == Op::Subtract) {
        // Subtracting two dates gives the whole days from b to a: a date ten days after another
        // gives 10.
        if (dateA && dateB && op == Op::Subtract)
            return qint64(ReportValues::dateTime(b)->date().daysTo(ReportValues::dateTime(a)->date()));
        // A date plus or minus a number moves by whole days, the number cut toward zero: adding
        // 1.7 adds 1 day, subtracting 1.7 subtracts 1.
        if (dateA && ReportValues::isNumber(b))
            return ReportValues::dateTime(a)->addDays(qint64(op == Op::Add ? b.toDouble() : -b.toDouble()));
    }
    if (op == Op::Add) {
        // Addition is numeric only when both sides are numbers or empty; otherwise it joins their
        // text, so a number plus a text concatenates.
        const bool numbers = (ReportValues::isNumber(a) || ReportValues::isEmpty(a))
                             && (ReportValues::isNumber(b) || ReportValues::isEmpty(b));
        if (!numbers)
            return ReportValues::text(a) + ReportValues::text(b);
    }
    // Two empty operands give empty for every operator left; with one empty side, that side counts
    // as whatever toNumber makes of it.
    if (ReportValues::isEmpty(a) && ReportValues::isEmpty(b))
        return {};
    const double x = ReportValues::toNumber(a);
    const double y = ReportValues::toNumber(b);
    switch (op) {
    case Op::Add: return ReportValues::fromNumber(x + y);
    case Op::Subtract: return ReportValues::fromNumber(x - y);
    case Op::Multiply: return ReportValues::fromNumber(x * y);
    case Op::Divide:
        // Division by zero gives empty instead of a number.
        if (y == 0)
            return {};
        return ReportValues::fromNumber(x / y);
    default: return {};
    }
}

} // namespace

Expression::Expression(const QString& text) : m_text(text), m_root(ExpressionParser::parse(text)) {}

Expression Expression::field(const QString& dataset, const QString& field)
{
    Expression e;
    // The text is dataset.field, or the field alone without a dataset; an empty field leaves no
    // root, so evaluate returns an empty value.
    e.m_text = dataset.isEmpty() ? field : dataset + QLatin1Char('.') + field;
    if (field.isEmpty())
        return e;
    e.m_root = std::make_shared<ExpressionNode>();
    e.m_root->kind = ExpressionNode::Kind::Field;
    e.m_root->dataset = dataset;
    e.m_root->field = field;
    return e;
}

QVariant Expression::evaluate(ExpressionContext& context) const
{
    return m_root ? evaluate(*m_root, context) : QVariant();
}

QVariant Expression::evaluate(const ExpressionNode& node, ExpressionContext& context)
{
    using Kind = ExpressionNode::Kind;
    using Op = ExpressionNode::Op;
    switch (node.kind) {
    case Kind::Literal:
        return node.value;
    case Kind::Field:
        return context.field(node);
    case Kind::Aggregate:
        return context.aggregate(node.slot);
    case Kind::Unary: {
        const QVariant v = evaluate(*node.children.at(0), context);
        if (node.op == Op::Not)
            return !ReportValues::truth(v);
        // Not gives a bool through truth; the other unary operator negates the number, and an
        // empty operand stays empty.
        return ReportValues::isEmpty(v) ? QVariant() : ReportValues::fromNumber(-ReportValues::toNumber(v));
    }
    case Kind::Binary: {
        // And and Or skip the right operand when the left one already decides the result; both
        // give a bool.
        if (node.op == Op::And) {
            return ReportValues::truth(evaluate(*node.children.at(0), context))
                   && ReportValues::truth(evaluate(*node.children.at(1), context));
        }
        if (node.op == Op::Or) {
            return ReportValues::truth(evaluate(*node.children.at(0), context))
                   || ReportValues::truth(evaluate(*node.children.at(1), context));
        }
        const QVariant a = evaluate(*node.children.at(0), context);
        const QVariant b = evaluate(*node.children.at(1), context);
        switch (node.op) {
        case Op::Equal: return ReportValues::compare(a, b) == 0;
        case Op::NotEqual: return ReportValues::compare(a, b) != 0;
        case Op::Less: return ReportValues::compare(a, b) < 0;
        case Op::LessEqual: return ReportValues::compare(a, b) <= 0;
        case Op::Greater: return ReportValues::compare(a, b) > 0;
        case Op::GreaterEqual: return ReportValues::compare(a, b) >= 0;
        default: return arithmetic(node.op, a, b);
        }
    }
    case Kind::Call: {
        const FunctionInfo& f = *node.function;
        switch (f.kind) {
        case FunctionInfo::Kind::Context:
            return f.context(context);
        case FunctionInfo::Kind::Condition:
            // Only the chosen branch is evaluated.
            return ReportValues::truth(evaluate(*node.children.at(0), context))
                       ? evaluate(*node.children.at(1), context)
                       : evaluate(*node.children.at(2), context);
        case FunctionInfo::Kind::Plain: {
            // Every argument is evaluated, left to right, before the function receives the list.
            QVariantList arguments;
            arguments.reserve(node.children.size());
            for (const auto& child : node.children)
                arguments << evaluate(*child, context);
            return f.plain(arguments);
        }
        case FunctionInfo::Kind::Aggregate:
            // An aggregate call gives empty here; aggregate values come through Aggregate nodes
            // and the context's slots.
            break;
        }
        return {};
    }
    }
    return {};
}

void Expression::forEachAggregate(const std::function<void(ExpressionNode&)>& visit) const
{
    if (!m_root)
        return;
    // Nodes are reached through the shared root, so the visitor may change them even though the
    // Expression is const.
    visitNodes(*m_root, [&](ExpressionNode& node) {
        if (node.kind == ExpressionNode::Kind::Aggregate)
            visit(node);
    });
}

bool Expression::hasAggregates() const
{
    bool found = false;
    // Walks the whole tree; found turns true at the first Aggregate node.
    forEachAggregate([&](ExpressionNode&) { found = true; });
    return found;
}

} // namespace morvale
