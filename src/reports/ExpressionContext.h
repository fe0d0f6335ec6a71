#pragma once

#include <QDateTime>
#include <QVariant>

namespace morvale {

struct ExpressionNode;

// What an expression reads while it is evaluated: the fields of the report's data, the values of its
// aggregates, the page and line being printed and the moment the report runs.
class ExpressionContext
{
public:
    virtual ~ExpressionContext() = default;
    // The value of a field node (its dataset and field names); null when there is no such field or row.
    virtual QVariant field(const ExpressionNode& node) = 0;
    virtual QVariant aggregate(int slot) = 0;
    virtual int pageNumber() const = 0;
    virtual int lineNumber() const = 0;
    virtual QDateTime now() const = 0;
};

} // namespace morvale
