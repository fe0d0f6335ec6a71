#pragma once

#include "reports/ExpressionNode.h"

#include <QString>
#include <QVariant>

#include <functional>
#include <memory>

namespace morvale {

class ExpressionContext;

// A report expression, parsed once and evaluated for every row. Copies share the parsed nodes. An empty
// expression evaluates to null. Evaluating never fails: a division by zero gives an empty value, an argument
// of the wrong kind counts as empty or 0.
class Expression final
{
public:
    Expression() = default;
    // Throws ExpressionError when the text cannot be read.
    explicit Expression(const QString& text);
    // The value of one field: "Dataset.Field", or a field of the band's own data when dataset is empty.
    static Expression field(const QString& dataset, const QString& field);

    bool isEmpty() const { return m_root == nullptr; }
    const QString& text() const { return m_text; }
    QVariant evaluate(ExpressionContext& context) const;

    // The aggregates in the expression, for whoever keeps their values (it sets their slots).
    void forEachAggregate(const std::function<void(ExpressionNode&)>& visit) const;
    bool hasAggregates() const;
    const ExpressionNode* root() const { return m_root.get(); }

    // Evaluates one node; the aggregates' helpers use it for their arguments.
    static QVariant evaluate(const ExpressionNode& node, ExpressionContext& context);

private:
    QString m_text;
    std::shared_ptr<ExpressionNode> m_root;
};

} // namespace morvale
