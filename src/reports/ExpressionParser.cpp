/*
 * Turns the text of a report expression into a tree of ExpressionNode objects. advance() is the
 * tokenizer: it reads the next number, quoted text, bracketed field name, name or symbol into
 * m_token, which always holds the one token not yet consumed. The parsing methods form a recursive
 * descent with one method per level of binding. The levels run from OR, the loosest, through AND,
 * NOT, comparison, + and -, * and /, and the unary sign, down to primary. Each level calls the
 * next tighter one for its operands. Any fault throws ExpressionError with the 0-based index where
 * reading stopped, so no partly built tree ever comes back.
 */
#include "reports/ExpressionParser.h"

#include "reports/ExpressionError.h"
#include "reports/ExpressionFunctions.h"

namespace morvale {

namespace {

// text is the token's raw source; value holds the number, or the text without its quotes, for
// Number and Text tokens.
struct Token
{
    enum class Type { End, Number, Text, Name, Bracketed, Symbol };
    Type type = Type::End;
    QString text;
    QVariant value;
    qsizetype position = 0;
};

using NodePtr = std::shared_ptr<ExpressionNode>;

class Parser
{
public:
    // Reads the first token at once, so every parsing method can inspect m_token from the start.
    explicit Parser(const QString& text) : m_text(text) { advance(); }

    NodePtr parseAll()
    {
        NodePtr node = orExpression();
        // Anything left over after a complete expression is rejected. In "1 2" the 2 stops
        // parsing. In "a < b < c" the second "<" stops it, because comparisons do not chain.
        if (m_token.type != Token::Type::End)
            fail(QStringLiteral("\"%1\" is not expected here").arg(m_token.text), m_token.position);
        return node;
    }

private:
    [[noreturn]] void fail(const QString& message, qsizetype position) const
    {
        // The message counts characters from 1 for the user, while the error keeps the 0-based
        // index.
        throw ExpressionError(QStringLiteral("%1 (at character %2)").arg(message).arg(position + 1), position);
    }

    void advance()
    {
        const qsizetype n = m_text.size();
        while (m_pos < n && m_text.at(m_pos).isSpace())
            ++m_pos;
        m_token = Token();
        // The position is taken after the blanks are skipped, so errors point at the token itself.
        m_token.position = m_pos;
        if (m_pos >= n)
            return;
        const QChar c = m_text.at(m_pos);
        // A number is a run of digits with an optional point and fraction, so ".5" and "5." are
        // both read. There is no exponent: "1e5" reads as 1 followed by the name e5, which
        // parseAll rejects.
        if (c.isDigit() || (c == QLatin1Char('.') && m_pos + 1 < n && m_text.at(m_pos + 1).isDigit())) {
            const qsizetype start = m_pos;
            while (m_pos < n && m_text.at(m_pos).isDigit())
                ++m_pos;
            if (m_pos < n && m_text.at(m_pos) == QLatin1Char('.')) {
                ++m_pos;
                while (m_pos < n && m_text.at(m_pos).isDigit())
                    ++m_pos;
            }
            m_token.type = Token::Type::Number;
            m_token.text = m_text.mid(start, m_pos - start);
            bool ok = false;
            const double d = m_token.text.toDouble(&ok);
            if (!ok)
                fail(QStringLiteral("\"%1\" is not a number").arg(m_token.text), start);
            // A point makes a double and digits alone make a qlonglong, so "2" is the integer 2
            // and "2.0" is the double 2.0.
            m_token.value = m_token.text.contains(QLatin1Char('.')) ? QVariant(d) : QVariant(m_token.text.toLongLong());
            return;
        }
        // A text is closed only by the quote that opened it, and a doubled quote stands for one,
        // so 'it''s' gives it's. The token's text keeps the quotes; its value does not.
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            const qsizetype start = m_pos++;
            QString value;
            for (;;) {
                if (m_pos >= n)
                    fail(QStringLiteral("a text is not closed with %1").arg(c), start);
                const QChar d = m_text.at(m_pos++);
                if (d == c) {
                    if (m_pos < n && m_text.at(m_pos) == c) {
                        value += c;
                        ++m_pos;
                        continue;
                    }
                    break;
                }
                value += d;
            }
            m_token.type = Token::Type::Text;
            m_token.text = m_text.mid(start, m_pos - start);
            m_token.value = value;
            return;
        }
        if (c == QLatin1Char('[')) {
            const qsizetype start = m_pos;
            // The name runs to the first "]", so a bracketed name cannot contain "]". Blanks
            // around the name are trimmed, and a dot inside it still splits dataset and field in
            // fieldNode.
            const qsizetype close = m_text.indexOf(QLatin1Char(']'), m_pos + 1);
            if (close < 0)
                fail(QStringLiteral("a field name in [ ] is not closed"), start);
            m_token.type = Token::Type::Bracketed;
            m_token.text = m_text.mid(start + 1, close - start - 1).trimmed();
            m_pos = close + 1;
            if (m_token.text.isEmpty())
                fail(QStringLiteral("[ ] holds no field name"), start);
            return;
        }
        if (c.isLetter() || c == QLatin1Char('_')) {
            const qsizetype start = m_pos;
            auto word = [&] {
                while (m_pos < n && (m_text.at(m_pos).isLetterOrNumber() || m_text.at(m_pos) == QLatin1Char('_')))
                    ++m_pos;
            };
            word();
            // Dataset.Field is one name.
            if (m_pos + 1 < n && m_text.at(m_pos) == QLatin1Char('.')
                && (m_text.at(m_pos + 1).isLetter() || m_text.at(m_pos + 1) == QLatin1Char('_'))) {
                ++m_pos;
                word();
            }
            m_token.type = Token::Type::Name;
            m_token.text = m_text.mid(start, m_pos - start);
            return;
        }
        static const QStringList twoCharacter{QStringLiteral("<>"), QStringLiteral("!="), QStringLiteral("<="),
                                              QStringLiteral(">=")};
        const QString two = m_text.mid(m_pos, 2);
        m_token.type = Token::Type::Symbol;
        // Two-character operators are tried first, so "<=" becomes one token rather than "<" and
        // then "=".
        if (twoCharacter.contains(two)) {
            m_token.text = two;
            m_pos += 2;
            return;
        }
        if (QStringLiteral("+-*/=<>(),").contains(c)) {
            m_token.text = c;
            ++m_pos;
            return;
        }
        fail(QStringLiteral("the character \"%1\" is not expected").arg(c), m_pos);
    }

    bool isSymbol(const char* symbol) const
    {
        return m_token.type == Token::Type::Symbol && m_token.text == QLatin1String(symbol);
    }
    bool isWord(const char* word) const
    {
        // Keywords match in any letter case, so "and" and "Or" work as operators.
        return m_token.type == Token::Type::Name && m_token.text.compare(QLatin1String(word), Qt::CaseInsensitive) == 0;
    }

    static NodePtr make(ExpressionNode::Kind kind, ExpressionNode::Op op, qsizetype position,
                        QList<NodePtr> children = {})
    {
        auto node = std::make_shared<ExpressionNode>();
        node->kind = kind;
        node->op = op;
        node->position = position;
        node->children = std::move(children);
        return node;
    }

    NodePtr orExpression()
    {
        NodePtr left = andExpression();
        // Left-associative: "a OR b OR c" builds Or(Or(a, b), c).
        while (isWord("OR")) {
            const qsizetype at = m_token.position;
            advance();
            left = make(ExpressionNode::Kind::Binary, ExpressionNode::Op::Or, at, {left, andExpression()});
        }
        return left;
    }

    NodePtr andExpression()
    {
        NodePtr left = notExpression();
        // AND binds tighter than OR, so "a OR b AND c" builds Or(a, And(b, c)).
        while (isWord("AND")) {
            const qsizetype at = m_token.position;
            advance();
            left = make(ExpressionNode::Kind::Binary, ExpressionNode::Op::And, at, {left, notExpression()});
        }
        return left;
    }

    NodePtr notExpression()
    {
        if (isWord("NOT")) {
            const qsizetype at = m_token.position;
            advance();
            // NOT covers a whole comparison, so "NOT a = b" builds Not(a = b); repeated NOTs nest.
            return make(ExpressionNode::Kind::Unary, ExpressionNode::Op::Not, at, {notExpression()});
        }
        return comparison();
    }

    NodePtr comparison()
    {
        NodePtr left = additive();
        static const QList<QPair<const char*, ExpressionNode::Op>> ops{
            {"=", ExpressionNode::Op::Equal},     {"<>", ExpressionNode::Op::NotEqual},
            {"!=", ExpressionNode::Op::NotEqual}, {"<", ExpressionNode::Op::Less},
            {"<=", ExpressionNode::Op::LessEqual}, {">", ExpressionNode::Op::Greater},
            {">=", ExpressionNode::Op::GreaterEqual}};
        // Symbols are matched by exact token text and the tokenizer has already joined "<=" and
        // the like, so the order of ops does not matter. Only one comparison is taken per level.
        for (const auto& [symbol, op] : ops) {
            if (isSymbol(symbol)) {
                const qsizetype at = m_token.position;
                advance();
                return make(ExpressionNode::Kind::Binary, op, at, {left, additive()});
            }
        }
        return left;
    }

    NodePtr additive()
    {
        NodePtr left = multiplicative();
        // Left-associative, so "10 - 3 - 2" is (10 - 3) - 2, which is 5.
        while (isSymbol("+") || isSymbol("-")) {
            const auto op = isSymbol("+") ? ExpressionNode::Op::Add : ExpressionNode::Op::Subtract;
            const qsizetype at = m_token.position;
            advance();
            left = make(ExpressionNode::Kind::Binary, op, at, {left, multiplicative()});
        }
        return left;
    }

    NodePtr multiplicative()
    {
        NodePtr left = unary();
        // * and / bind tighter than + and -, so "1 + 2 * 3" builds Add(1, Multiply(2, 3)).
        while (isSymbol("*") || isSymbol("/")) {
            const auto op = isSymbol("*") ? ExpressionNode::Op::Multiply : ExpressionNode::Op::Divide;
            const qsizetype at = m_token.position;
            advance();
            left = make(ExpressionNode::Kind::Binary, op, at, {left, unary()});
        }
        return left;
    }

    NodePtr unary()
    {
        // A sign binds tighter than * and /, so "-2 * 3" multiplies Negate(2) by 3. A unary plus
        // makes no node, and "--x" nests two Negate nodes.
        if (isSymbol("-") || isSymbol("+")) {
            const bool negate = isSymbol("-");
            const qsizetype at = m_token.position;
            advance();
            NodePtr operand = unary();
            return negate ? make(ExpressionNode::Kind::Unary, ExpressionNode::Op::Negate, at, {operand}) : operand;
        }
        return primary();
    }

    NodePtr primary()
    {
        // The token is copied because advance() replaces m_token. fail() never returns, so no case
        // falls through into the next.
        const Token token = m_token;
        switch (token.type) {
        case Token::Type::End:
            fail(m_text.trimmed().isEmpty() ? QStringLiteral("the expression is empty")
                                            : QStringLiteral("the expression ends too early"),
                 token.position);
        case Token::Type::Number:
        case Token::Type::Text: {
            advance();
            NodePtr node = make(ExpressionNode::Kind::Literal, ExpressionNode::Op::None, token.position);
            node->value = token.value;
            return node;
        }
        case Token::Type::Bracketed: {
            advance();
            return fieldNode(token.text, token.position);
        }
        case Token::Type::Symbol:
            // Parentheses make no node of their own; the tree inside them is returned as it is.
            if (isSymbol("(")) {
                advance();
                NodePtr inner = orExpression();
                if (!isSymbol(")"))
                    fail(QStringLiteral("a \")\" is missing"), m_token.position);
                advance();
                return inner;
            }
            fail(QStringLiteral("\"%1\" is not expected here").arg(token.text), token.position);
        case Token::Type::Name:
            break;
        }
        advance();
        if (token.text.compare(QLatin1String("TRUE"), Qt::CaseInsensitive) == 0
            || token.text.compare(QLatin1String("FALSE"), Qt::CaseInsensitive) == 0) {
            NodePtr node = make(ExpressionNode::Kind::Literal, ExpressionNode::Op::None, token.position);
            node->value = token.text.compare(QLatin1String("TRUE"), Qt::CaseInsensitive) == 0;
            return node;
        }
        if (token.text.compare(QLatin1String("PAGECOUNT"), Qt::CaseInsensitive) == 0)
            fail(QStringLiteral("PAGECOUNT is not offered: a report is laid out once, so the number of its pages "
                                "is not known while it prints"),
                 token.position);
        const bool call = isSymbol("(");
        // A dotted name is never looked up as a function, so Dataset.Upper stays a field.
        const FunctionInfo* function = token.text.contains(QLatin1Char('.')) ? nullptr
                                                                             : ExpressionFunctions::find(token.text);
        if (call && function == nullptr)
            fail(QStringLiteral("there is no function %1").arg(token.text), token.position);
        // A bare name is a field unless it names a function that needs no arguments. LEFT on its
        // own is a field named LEFT, while DATE on its own is a call. A field whose name matches
        // such a function must be written in brackets, as [Date].
        if (!call && (function == nullptr || function->minArguments > 0))
            return fieldNode(token.text, token.position);

        QList<NodePtr> arguments;
        if (call) {
            advance();
            if (!isSymbol(")")) {
                // Each argument is a full expression. "F()" gives no arguments, and a trailing
                // comma as in "F(1,)" fails when ")" is read as an operand.
                for (;;) {
                    arguments << orExpression();
                    if (isSymbol(","))
                        advance();
                    else
                        break;
                }
            }
            if (!isSymbol(")"))
                fail(QStringLiteral("a \")\" or \",\" is missing in %1(...)").arg(function->name), m_token.position);
            advance();
        }
        // A zero-argument function written without parentheses passes with an empty list.
        // COPY('abc') fails with "COPY takes 2 to 3 argument(s), not 1: COPY(text, start [,
        // count])".
        if (arguments.size() < function->minArguments || arguments.size() > function->maxArguments) {
            const QString expected = function->minArguments == function->maxArguments
                                         ? QString::number(function->minArguments)
                                         : QStringLiteral("%1 to %2").arg(function->minArguments).arg(function->maxArguments);
            fail(QStringLiteral("%1 takes %2 argument(s), not %3: %4")
                     .arg(QLatin1String(function->name), expected)
                     .arg(arguments.size())
                     .arg(QLatin1String(function->usage)),
                 token.position);
        }
        const bool aggregate = function->kind == FunctionInfo::Kind::Aggregate;
        if (aggregate) {
            for (const NodePtr& argument : std::as_const(arguments)) {
                // A total may not contain another total anywhere beneath it, so SUM(SUM(x)) and
                // SUM(1 + MAX(x)) both fail. Totals side by side, as in SUM(x) / COUNT, are
                // allowed.
                if (containsAggregate(*argument))
                    fail(QStringLiteral("%1 cannot hold another total (COUNT, SUM, MIN, MAX, AVG)")
                             .arg(QLatin1String(function->name)),
                         token.position);
            }
        }
        // slot stays at -1 here; the node records only which function it is and its arguments.
        NodePtr node = make(aggregate ? ExpressionNode::Kind::Aggregate : ExpressionNode::Kind::Call,
                            ExpressionNode::Op::None, token.position, arguments);
        node->function = function;
        return node;
    }

    static bool containsAggregate(const ExpressionNode& node)
    {
        if (node.kind == ExpressionNode::Kind::Aggregate)
            return true;
        for (const NodePtr& child : node.children) {
            if (containsAggregate(*child))
                return true;
        }
        return false;
    }

    NodePtr fieldNode(const QString& name, qsizetype position)
    {
        NodePtr node = make(ExpressionNode::Kind::Field, ExpressionNode::Op::None, position);
        // Splits at the first dot and trims both parts. "[Orders . Total]" gives dataset Orders
        // and field Total. "[.Total]" gives an empty dataset, and "[Orders.]" fails because the
        // field is empty.
        const qsizetype dot = name.indexOf(QLatin1Char('.'));
        if (dot >= 0) {
            node->dataset = name.left(dot).trimmed();
            node->field = name.mid(dot + 1).trimmed();
        } else {
            node->field = name;
        }
        if (node->field.isEmpty())
            fail(QStringLiteral("\"%1\" names no field").arg(name), position);
        return node;
    }

    // Held by reference, so the text must outlive the Parser; parse() uses both within one call.
    const QString& m_text;
    qsizetype m_pos = 0;
    Token m_token;
};

} // namespace

std::shared_ptr<ExpressionNode> ExpressionParser::parse(const QString& text)
{
    // Blank text is not an error: it gives nullptr, an expression with no tree.
    if (text.trimmed().isEmpty())
        return nullptr;
    return Parser(text).parseAll();
}

} // namespace morvale
