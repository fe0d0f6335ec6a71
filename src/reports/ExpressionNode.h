#pragma once

#include <QList>
#include <QString>
#include <QVariant>

#include <memory>

namespace morvale {

struct FunctionInfo;

// One node of a parsed report expression.
struct ExpressionNode
{
    enum class Kind { Literal, Field, Unary, Binary, Call, Aggregate };
    enum class Op { None, Negate, Not, Add, Subtract, Multiply, Divide, Equal, NotEqual, Less, LessEqual,
                    Greater, GreaterEqual, And, Or };

    Kind kind = Kind::Literal;
    Op op = Op::None;
    QVariant value;            // Literal
    QString dataset;           // Field: the dataset's name, empty for a field of the band's own data
    QString field;             // Field
    const FunctionInfo* function = nullptr; // Call and Aggregate
    QList<std::shared_ptr<ExpressionNode>> children; // operands and arguments
    int slot = -1;             // Aggregate: where the report keeps its values
    qsizetype position = 0;    // where the node starts in the text
};

} // namespace morvale
