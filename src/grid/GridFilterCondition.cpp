/*
 * Turns filter row entries and drop-down choices into SQL condition text and into words. Each
 * entry is first split by parseEntry into a comparison operator and a trimmed operand.
 * entryCondition then picks a form by the column's kind and by whether the column has status
 * items, sending status columns through statusCondition. Every operand reaches the text either as
 * a validated number or through literal(), and column names through identifier(). valueCondition
 * builds one equality from a QVariant's type, entryDescription puts the same parse into words, and
 * join combines the pieces with AND.
 */
#include "grid/GridFilterCondition.h"

#include "data/ValueTypes.h"

#include <QDateTime>
#include <QRegularExpression>

namespace morvale {

namespace {

// Begins is what an entry with no leading operator token gets: a prefix match for text, and
// equality for a number in a numeric or status column.
enum class Op { Begins, Eq, Ne, Gt, Lt, Ge, Le };

struct Entry
{
    Op op = Op::Begins;
    QString value;
};

Entry parseEntry(const QString& text)
{
    // Two-character tokens come before their one-character prefixes and the first match wins, so
    // ">=5" is read as Ge with "5" rather than Gt with "=5".
    static const struct
    {
        const char* token;
        Op op;
    } operators[] = {{"<>", Op::Ne}, {"!=", Op::Ne}, {">=", Op::Ge}, {"<=", Op::Le},
                     {"=", Op::Eq},  {">", Op::Gt},  {"<", Op::Lt}};
    Entry entry;
    // Trimmed before matching, so "  >= 5 " gives Ge and "5"; an entry with no operator keeps
    // Begins and the whole trimmed text.
    entry.value = text.trimmed();
    for (const auto& candidate : operators) {
        const QLatin1String token(candidate.token);
        if (entry.value.startsWith(token)) {
            entry.op = candidate.op;
            // The operand is trimmed again after the token, so "= " alone leaves Eq with an empty
            // value, which the callers read as "empty".
            entry.value = entry.value.mid(token.size()).trimmed();
            break;
        }
    }
    return entry;
}

// Begins also gives "=": in the shown callers it only gets here once the operand is a number,
// where plain text means equality.
QString opText(Op op)
{
    switch (op) {
    case Op::Ne:
        return QStringLiteral("<>");
    case Op::Gt:
        return QStringLiteral(">");
    case Op::Lt:
        return QStringLiteral("<");
    case Op::Ge:
        return QStringLiteral(">=");
    case Op::Le:
        return QStringLiteral("<=");
    case Op::Eq:
    case Op::Begins:
        break;
    }
    return QStringLiteral("=");
}

// The canonical form of a validated number: no leading "+".
QString numberText(const QString& text)
{
    // Called only after isNumber has accepted the text, so "+42" becomes "42" and a minus sign is
    // kept.
    return text.startsWith(QLatin1Char('+')) ? text.mid(1) : text;
}

// Plain <> is never true for NULL in SQL, so rows without a value are added to count as not equal;
// both %1 take the column.
QString notEqual(const QString& column, const QString& operand)
{
    return QStringLiteral("(%1 IS NULL OR %1 <> %2)").arg(column, operand);
}

// A whole-number operand compares the stored status number directly; any other operand is matched
// against the item descriptions and turned into the list of their values.
QString statusCondition(const QString& column, const QVector<StatusItem>& items, const Entry& entry)
{
    // A fraction is no status value, so "1.5" falls through to the description match.
    if (GridFilterCondition::isNumber(entry.value) && !entry.value.contains(QLatin1Char('.'))) {
        const QString number = numberText(entry.value);
        if (entry.op == Op::Ne)
            return notEqual(column, number);
        return QStringLiteral("%1 %2 %3").arg(column, opText(entry.op), number);
    }
    // The always-false 1 = 0 makes the filter show no rows instead of dropping the entry.
    if (entry.op != Op::Begins && entry.op != Op::Eq && entry.op != Op::Ne)
        return QStringLiteral("1 = 0"); // descriptions have no order
    QStringList values;
    // Matching ignores case; Begins takes every description starting with the text, Eq and Ne only
    // an exact one. Several items may share a value, so each value is listed once.
    for (const StatusItem& item : items) {
        const bool match = entry.op == Op::Begins ? item.description.startsWith(entry.value, Qt::CaseInsensitive)
                                                  : item.description.compare(entry.value, Qt::CaseInsensitive) == 0;
        if (match && !values.contains(QString::number(item.value)))
            values << QString::number(item.value);
    }
    // Nothing matches: not equal to nothing sets no condition (an empty string, which join leaves
    // out), while equal to nothing matches no row.
    if (values.isEmpty())
        return entry.op == Op::Ne ? QString() : QStringLiteral("1 = 0");
    const QString list = values.join(QStringLiteral(", "));
    if (entry.op == Op::Ne)
        return QStringLiteral("(%1 IS NULL OR %1 NOT IN (%2))").arg(column, list);
    // Example: "=run" matching one item of value 3 gives `st` = 3; matching items 3 and 7 gives
    // `st` IN (3, 7).
    return values.size() == 1 ? QStringLiteral("%1 = %2").arg(column, values.first())
                              : QStringLiteral("%1 IN (%2)").arg(column, list);
}

} // namespace

// Builds a single-quoted literal one character at a time. Characters below 0x20 and DEL are
// skipped and a quote becomes two quotes. For LikePrefix each ! % _ gets a leading !, and a % goes
// before the closing quote. Example: "50%_a'b" as LikePrefix becomes '50!%!_a''b%'.
QString GridFilterCondition::literal(const QString& value, LiteralKind kind)
{
    QString result;
    result.reserve(value.size() + 4);
    result += QLatin1Char('\'');
    for (const QChar c : value) {
        if (c.unicode() < 0x20 || c.unicode() == 0x7f)
            continue;
        if (c == QLatin1Char('\'')) {
            result += QLatin1String("''");
            continue;
        }
        if (kind == LiteralKind::LikePrefix
            && (c == QLatin1Char('!') || c == QLatin1Char('%') || c == QLatin1Char('_')))
            result += QLatin1Char('!');
        result += c;
    }
    if (kind == LiteralKind::LikePrefix)
        result += QLatin1Char('%');
    result += QLatin1Char('\'');
    return result;
}

// Example: a`b becomes `a``b`.
QString GridFilterCondition::identifier(const QString& fieldName)
{
    QString name = fieldName;
    name.replace(QLatin1Char('`'), QLatin1String("``"));
    return QLatin1Char('`') + name + QLatin1Char('`');
}

bool GridFilterCondition::isNumber(const QString& text)
{
    // At most 18 digits on each side of the point, so the whole part always fits a 64-bit integer.
    // Exponents, ".5" and "5." are rejected. The expression is compiled once.
    static const QRegularExpression number(QStringLiteral("^[+-]?[0-9]{1,18}(\\.[0-9]{1,18})?$"));
    return number.match(text).hasMatch();
}

GridFilterCondition::FieldKind GridFilterCondition::kindOf(const QVariant& value)
{
    return kindOf(value.metaType());
}

GridFilterCondition::FieldKind GridFilterCondition::kindOf(QMetaType type)
{
    // Only whole and real number types give Number; every other type is Text.
    return isWholeNumberType(type) || isRealNumberType(type) ? FieldKind::Number : FieldKind::Text;
}

// An empty field name sets no condition. The checks run in this order: an empty operand, then
// status items (which outrank the kind), then numeric columns, then text.
QString GridFilterCondition::entryCondition(const QString& fieldName, FieldKind kind,
                                            const QVector<StatusItem>& statusItems, const QString& text)
{
    if (fieldName.isEmpty())
        return {};
    const Entry entry = parseEntry(text);
    const QString column = identifier(fieldName);

    // In a text column a blank may be NULL or an empty string, so = and <> alone cover both there;
    // in numeric and status columns only NULL counts. An entry with neither operator nor text sets
    // nothing.
    if (entry.value.isEmpty()) {
        const bool text = kind == FieldKind::Text && statusItems.isEmpty();
        if (entry.op == Op::Eq)
            return text ? QStringLiteral("(%1 IS NULL OR %1 = '')").arg(column) : QStringLiteral("%1 IS NULL").arg(column);
        if (entry.op == Op::Ne)
            return text ? QStringLiteral("(%1 IS NOT NULL AND %1 <> '')").arg(column)
                        : QStringLiteral("%1 IS NOT NULL").arg(column);
        return {};
    }

    if (!statusItems.isEmpty())
        return statusCondition(column, statusItems, entry);

    if (kind == FieldKind::Number) {
        // A validated number is written unquoted, and Begins becomes "=" through opText, so "100"
        // in a numeric column means equal to 100.
        if (isNumber(entry.value)) {
            const QString number = numberText(entry.value);
            if (entry.op == Op::Ne)
                return notEqual(column, number);
            return QStringLiteral("%1 %2 %3").arg(column, opText(entry.op), number);
        }
        // Non-numeric plain text in a numeric column, such as "1e", still matches by prefix
        // through LIKE.
        if (entry.op == Op::Begins)
            return QStringLiteral("%1 LIKE %2 ESCAPE '!'").arg(column, literal(entry.value, LiteralKind::LikePrefix));
        // Not a number: compare the shown text of the value.
        const QString asText = QStringLiteral("CAST(%1 AS CHAR)").arg(column);
        // Ne keeps the rows without a value through notEqual, the same as in the numeric branch.
        if (entry.op == Op::Ne)
            return notEqual(asText, literal(entry.value));
        return QStringLiteral("%1 %2 %3").arg(asText, opText(entry.op), literal(entry.value));
    }

    // Text columns: plain text is a prefix match with ! as the escape that literal() prepared; the
    // other operators compare strings with the quoted operand.
    if (entry.op == Op::Begins)
        return QStringLiteral("%1 LIKE %2 ESCAPE '!'").arg(column, literal(entry.value, LiteralKind::LikePrefix));
    if (entry.op == Op::Ne)
        return notEqual(column, literal(entry.value));
    return QStringLiteral("%1 %2 %3").arg(column, opText(entry.op), literal(entry.value));
}

// Builds column = value from the QVariant's type: integers as their digits, booleans as 1 or 0,
// reals with 17 significant digits, and dates, date-times and everything else as quoted text
// through literal().
QString GridFilterCondition::valueCondition(const QString& fieldName, FieldKind kind, const QVariant& value)
{
    if (fieldName.isEmpty())
        return {};
    const QString column = identifier(fieldName);
    // A null or invalid value is the blanks choice; the kind passed decides whether empty strings
    // count as blanks too.
    if (value.isNull() || !value.isValid()) {
        return kind == FieldKind::Text ? QStringLiteral("(%1 IS NULL OR %1 = '')").arg(column)
                                       : QStringLiteral("%1 IS NULL").arg(column);
    }
    QString operand;
    switch (value.metaType().id()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Long:
    case QMetaType::ULong:
        operand = value.toString();
        break;
    case QMetaType::Bool:
        operand = value.toBool() ? QStringLiteral("1") : QStringLiteral("0");
        break;
    case QMetaType::Double:
    case QMetaType::Float:
        // 17 significant digits keep a double exact when it is read back; 0.1 gives
        // "0.10000000000000001".
        operand = QString::number(value.toDouble(), 'g', 17);
        // Such text is quoted, so the column is then compared with it as a string.
        if (!isNumber(operand)) // exponent forms, infinities
            operand = literal(operand);
        break;
    case QMetaType::QDateTime:
        // Written in a fixed year-month-day form with a 24-hour time and whole seconds.
        operand = literal(value.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
        break;
    case QMetaType::QDate:
        operand = literal(value.toDate().toString(QStringLiteral("yyyy-MM-dd")));
        break;
    default:
        operand = literal(value.toString());
        break;
    }
    // An empty operand, such as an empty string or one made only of control characters (which
    // literal turns into ''), is treated as the blanks choice instead of = ''.
    if (operand.isEmpty() || operand == QLatin1String("''"))
        return kind == FieldKind::Text ? QStringLiteral("(%1 IS NULL OR %1 = '')").arg(column)
                                       : QStringLiteral("%1 IS NULL").arg(column);
    return QStringLiteral("%1 = %2").arg(column, operand);
}

// Uses the same parse as entryCondition. An empty operand gives "is empty" or "is not empty", an
// explicit operator shows its token and the operand, and plain text reads "begins with" unless the
// condition treats it as an equal number.
QString GridFilterCondition::entryDescription(const QString& caption, FieldKind kind, bool statusColumn,
                                              const QString& text)
{
    const Entry entry = parseEntry(text);
    if (entry.value.isEmpty()) {
        if (entry.op == Op::Eq)
            return QStringLiteral("%1 is empty").arg(caption);
        if (entry.op == Op::Ne)
            return QStringLiteral("%1 is not empty").arg(caption);
        return {};
    }
    if (entry.op != Op::Begins)
        return QStringLiteral("%1 %2 %3").arg(caption, opText(entry.op), entry.value);
    // Plain text: a number in a numeric column is that number, anything else the beginning of the value.
    const bool wholeNumber = isNumber(entry.value) && !entry.value.contains(QLatin1Char('.'));
    // Example: "12" in a status column gives "Status = 12", while "1.5" or "run" gives "Status
    // begins with ...".
    if ((kind == FieldKind::Number && isNumber(entry.value)) || (statusColumn && wholeNumber))
        return QStringLiteral("%1 = %2").arg(caption, entry.value);
    return QStringLiteral("%1 begins with %2").arg(caption, entry.value);
}

// Entries that set nothing produce empty strings, which are skipped so no empty AND term appears;
// when nothing is left the result is an empty string.
QString GridFilterCondition::join(const QStringList& conditions)
{
    QStringList parts;
    for (const QString& condition : conditions) {
        if (!condition.isEmpty())
            parts << condition;
    }
    return parts.join(QStringLiteral(" AND "));
}

} // namespace morvale
