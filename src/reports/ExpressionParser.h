#pragma once

#include "reports/ExpressionNode.h"

#include <QString>

#include <memory>

namespace morvale {

// Reads the text of a report expression into nodes; throws ExpressionError naming what is wrong and where.
//
//   literals     'text' or "text" (a doubled quote inside stands for itself), 12, 3.5, TRUE, FALSE
//   fields       Dataset.Field, or Field alone for a field of the band's own data; [Dataset.Field name] for a
//                name with blanks
//   operators    + (adds numbers, joins anything else as text), -, *, /, unary -; = <> != < <= > >=;
//                AND, OR, NOT; parentheses
//   functions    NAME(arguments), see ExpressionFunctions; an aggregate cannot hold another aggregate
class ExpressionParser final
{
public:
    ExpressionParser() = delete;

    // An empty or blank text gives no node.
    static std::shared_ptr<ExpressionNode> parse(const QString& text);
};

} // namespace morvale
