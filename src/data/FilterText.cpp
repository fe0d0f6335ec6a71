/*
 * Builds the filter texts the program hands to datasets and reads such texts back into
 * field-equals-value conditions. The builders quote text by doubling inner single quotes. The
 * private Reader walks the text from its start, one token at a time; parseFilterText calls field,
 * equals, value and conjunction in that order for each condition, and any unexpected token throws
 * DataError.
 */
#include "data/FilterText.h"

#include "data/DataError.h"

namespace morvale {

namespace FilterText {

QString quoted(const QString& text)
{
    QString result = text;
    // Doubling each single quote is the same escape that quotedText undoes.
    result.replace(QLatin1Char('\''), QLatin1String("''"));
    return QLatin1Char('\'') + result + QLatin1Char('\'');
}

QString gageById(int gageId)
{
    return QStringLiteral("gage_id = ") + QString::number(gageId);
}

QString gagesBySerial(const QString& serial)
{
    return QStringLiteral("GageSN=") + quoted(serial);
}

QString permanentGage(const QString& serial, const QString& machine)
{
    return QStringLiteral("GageSN = ") + quoted(serial) + QStringLiteral(" and checkedout = ") +
           QStringLiteral("18") + QStringLiteral(" and machine = ") + quoted(machine);
}

QString kitLinesOfGage(int gageId)
{
    return QStringLiteral("t_link=") + QString::number(gageId);
}

} // namespace FilterText

namespace {

// A small reader over the filter text: field = value {and field = value}.
class Reader
{
public:
    // Only a reference to the text is kept, so the text must outlive the reader.
    explicit Reader(const QString& text) : m_text(text) {}

    bool atEnd()
    {
        skipBlanks();
        return m_pos >= m_text.size();
    }

    QString field()
    {
        skipBlanks();
        const qsizetype start = m_pos;
        // Letters here include any Unicode letter, not just ASCII.
        while (m_pos < m_text.size() && (m_text[m_pos].isLetterOrNumber() || m_text[m_pos] == QLatin1Char('_')))
            ++m_pos;
        // An empty name, or one that starts with a digit, is not a field name.
        if (m_pos == start || m_text[start].isDigit())
            fail(QStringLiteral("a field name"), start);
        return m_text.mid(start, m_pos - start);
    }

    void equals()
    {
        skipBlanks();
        if (m_pos >= m_text.size() || m_text[m_pos] != QLatin1Char('='))
            fail(QStringLiteral("\"=\""), m_pos);
        ++m_pos;
    }

    QVariant value()
    {
        skipBlanks();
        // A value that opens with a quote is text; anything else must be a number.
        if (m_pos < m_text.size() && m_text[m_pos] == QLatin1Char('\''))
            return quotedText();
        const qsizetype start = m_pos;
        // One leading sign is allowed, then digits and dots only, so "-12" reads as -12.
        if (m_pos < m_text.size() && (m_text[m_pos] == QLatin1Char('-') || m_text[m_pos] == QLatin1Char('+')))
            ++m_pos;
        while (m_pos < m_text.size() && (m_text[m_pos].isDigit() || m_text[m_pos] == QLatin1Char('.')))
            ++m_pos;
        const QString number = m_text.mid(start, m_pos - start);
        bool ok = false;
        const qlonglong whole = number.toLongLong(&ok);
        if (ok)
            return whole;
        const double real = number.toDouble(&ok);
        if (ok && number.contains(QLatin1Char('.')))
            return real;
        fail(QStringLiteral("a number or a quoted text"), start);
    }

    void conjunction()
    {
        skipBlanks();
        const qsizetype start = m_pos;
        // "and" in any case, followed by a blank, "(", or the end of the text; "andx" fails. At
        // the end of the text it is accepted, and the next field() then fails.
        if (m_text.mid(m_pos, 3).compare(QLatin1String("and"), Qt::CaseInsensitive) != 0 ||
            (m_pos + 3 < m_text.size() && !m_text[m_pos + 3].isSpace() && m_text[m_pos + 3] != QLatin1Char('(')))
            fail(QStringLiteral("\"and\""), start);
        m_pos += 3;
    }

private:
    QString quotedText()
    {
        const qsizetype start = m_pos;
        ++m_pos;
        QString result;
        while (m_pos < m_text.size()) {
            const QChar c = m_text[m_pos++];
            if (c != QLatin1Char('\'')) {
                result += c;
                continue;
            }
            // A doubled quote stands for one quote inside the text: 'it''s' gives it's.
            if (m_pos < m_text.size() && m_text[m_pos] == QLatin1Char('\'')) {
                result += c;
                ++m_pos;
                continue;
            }
            return result;
        }
        // An unclosed text is reported at its opening quote.
        fail(QStringLiteral("the closing quote of the text"), start);
    }

    void skipBlanks()
    {
        while (m_pos < m_text.size() && m_text[m_pos].isSpace())
            ++m_pos;
    }

    [[noreturn]] void fail(const QString& expected, qsizetype at) const
    {
        throw DataError(QStringLiteral("The filter \"%1\" cannot be read: %2 was expected at position %3")
                            .arg(m_text, expected)
                            .arg(at + 1));
    }

    const QString& m_text;
    qsizetype m_pos = 0;
};

} // namespace

QVector<FilterCondition> parseFilterText(const QString& filterText)
{
    QVector<FilterCondition> conditions;
    Reader reader(filterText);
    // Empty or blank text gives no conditions.
    if (reader.atEnd())
        return conditions;
    for (;;) {
        FilterCondition condition;
        condition.field = reader.field();
        reader.equals();
        condition.value = reader.value();
        conditions.append(condition);
        if (reader.atEnd())
            break;
        // Only a following "and" continues; anything else between conditions throws.
        reader.conjunction();
    }
    return conditions;
}

} // namespace morvale
