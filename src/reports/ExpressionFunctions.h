#pragma once

#include <QList>
#include <QString>
#include <QVariant>

namespace morvale {

class ExpressionContext;

struct FunctionInfo
{
    enum class Kind {
        Plain,     // computed from its arguments
        Context,   // reads the report's state (page, line, clock); no arguments
        Condition, // IF: only the chosen branch is evaluated
        Aggregate, // COUNT, SUM, MIN, MAX, AVG over the rows of a group or the report
    };
    const char* name;
    int minArguments;
    int maxArguments;
    Kind kind;
    QVariant (*plain)(const QVariantList& arguments);
    QVariant (*context)(ExpressionContext& context);
    const char* usage;       // "LEFT(text, count)"
    const char* description; // one line for the designer
};

// The functions of report expressions. Names match without regard to letter case; functions without
// arguments may be written without parentheses (DATE, NOW, PAGENUMBER, COUNT).
class ExpressionFunctions final
{
public:
    ExpressionFunctions() = delete;

    static const FunctionInfo* find(const QString& name);
    static const QList<FunctionInfo>& all();
};

} // namespace morvale
