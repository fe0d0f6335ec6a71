#pragma once

#include "reports/Expression.h"

#include <QList>
#include <QString>

namespace morvale {

class ExpressionContext;

// The text of a text element: printed as it stands, except that an expression in braces is replaced by its
// value ("Machine: {Machine}", "Page {PAGENUMBER}"). "{{" and "}}" print one brace each.
class TextTemplate final
{
public:
    TextTemplate() = default;
    // Throws ExpressionError for an expression that cannot be read or a brace that is not closed.
    explicit TextTemplate(const QString& text);

    bool hasExpressions() const { return m_hasExpressions; }
    QString evaluate(ExpressionContext& context) const;
    QList<Expression> expressions() const;

    // The text with every brace doubled, so that it prints as it stands.
    static QString escaped(const QString& plain);

private:
    struct Part
    {
        QString literal;
        Expression expression;
    };
    QList<Part> m_parts;
    bool m_hasExpressions = false;
};

} // namespace morvale
