/*
 * Parses template text once into parts, each a literal followed by an optional expression, and
 * builds the output on demand. The constructor scans character by character. A doubled brace
 * becomes one brace, a lone "}" stays as it is, and "{" opens an expression that runs to the first
 * "}" outside quotes. Parse errors are thrown again with the position in the whole text.
 * evaluate() joins each literal with the printed value of its expression.
 */
#include "reports/TextTemplate.h"

#include "reports/ExpressionError.h"
#include "reports/ReportValues.h"

namespace morvale {

TextTemplate::TextTemplate(const QString& text)
{
    QString literal;
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = text.at(i);
        if (c == QLatin1Char('}')) {
            // A lone "}" prints as it stands; "}}" prints one.
            literal += c;
            if (i + 1 < n && text.at(i + 1) == QLatin1Char('}'))
                ++i;
            continue;
        }
        if (c != QLatin1Char('{')) {
            literal += c;
            continue;
        }
        // "{{" adds one "{" to the literal and skips the second brace.
        if (i + 1 < n && text.at(i + 1) == QLatin1Char('{')) {
            literal += c;
            ++i;
            continue;
        }
        // The expression runs to the first "}" outside quotes.
        qsizetype j = i + 1;
        QChar quote;
        // Quotes are tracked so that a brace inside a string does not end the expression: in
        // "{Name = '}'}" the expression is "Name = '}'".
        for (; j < n; ++j) {
            const QChar d = text.at(j);
            if (!quote.isNull()) {
                if (d == quote)
                    quote = QChar();
            } else if (d == QLatin1Char('\'') || d == QLatin1Char('"')) {
                quote = d;
            } else if (d == QLatin1Char('}')) {
                break;
            }
        }
        // The message counts from 1, while the position passed to ExpressionError is the 0-based
        // index of the "{".
        if (j >= n)
            throw ExpressionError(QStringLiteral("a \"{\" is not closed with \"}\" (at character %1)").arg(i + 1), i);
        const QString source = text.mid(i + 1, j - i - 1);
        Expression expression;
        try {
            expression = Expression(source);
        } catch (const ExpressionError& error) {
            // Moves the error position from the expression to the whole text. In "ab{x?}", i is 2
            // and the source starts at 3, so an error at 1 in "x?" is reported at 4.
            throw ExpressionError(QStringLiteral("in {%1}: %2").arg(source, error.message()), i + 1 + error.position());
        }
        m_parts.append({literal, expression});
        literal.clear();
        m_hasExpressions = true;
        // Leaves i on the closing "}"; the loop's ++i then steps past it.
        i = j;
    }
    // Text after the last expression becomes a final part with an empty expression. An empty text
    // still gets one part, so a constructed template is never without parts.
    if (!literal.isEmpty() || m_parts.isEmpty())
        m_parts.append({literal, Expression()});
}

QString TextTemplate::evaluate(ExpressionContext& context) const
{
    QString out;
    for (const Part& part : m_parts) {
        out += part.literal;
        if (!part.expression.isEmpty())
            out += ReportValues::text(part.expression.evaluate(context));
    }
    return out;
}

QList<Expression> TextTemplate::expressions() const
{
    QList<Expression> all;
    for (const Part& part : m_parts) {
        if (!part.expression.isEmpty())
            all << part.expression;
    }
    return all;
}

// Round trip: "a{b}" becomes "a{{b}}", which the constructor reads back as the literal "a{b}" with
// no expression.
QString TextTemplate::escaped(const QString& plain)
{
    QString out = plain;
    out.replace(QLatin1Char('{'), QStringLiteral("{{"));
    out.replace(QLatin1Char('}'), QStringLiteral("}}"));
    return out;
}

} // namespace morvale
