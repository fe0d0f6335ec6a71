/*
 * Checks that a statement typed by a user only reads. scan() first reduces it to upper-cased
 * words, passing over comments, quoted texts and quoted names. Each quoted span becomes one "'"
 * word, and ";" and "(" are kept as words of their own, so the checks see the statement's shape
 * without its contents. problem() then requires one statement that starts, after any opening
 * parentheses, with SELECT or WITH and has no INTO OUTFILE or INTO DUMPFILE.
 */
#include "data/SqlReadCheck.h"

#include <QStringList>

namespace morvale {

namespace {

// The words of the statement outside quotes and comments, upper-cased, with ";" as a word of its own.
struct Scan
{
    QStringList words;
    // When problem is set, the scan stopped early and words holds only what came before that
    // point.
    QString problem;
};

Scan scan(const QString& sql)
{
    Scan result;
    const qsizetype n = sql.size();
    QString word;
    // Called before each comment, quote and other sign, so a word touching one is not joined to
    // the next word.
    auto endWord = [&] {
        if (!word.isEmpty())
            result.words << word.toUpper();
        word.clear();
    };
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = sql.at(i);
        const QChar next = i + 1 < n ? sql.at(i + 1) : QChar();
        if (c == QLatin1Char('-') && next == QLatin1Char('-')) {
            endWord();
            // The loop stops on the newline, and the for loop's ++i steps past it.
            while (i < n && sql.at(i) != QLatin1Char('\n'))
                ++i;
        } else if (c == QLatin1Char('#')) {
            endWord();
            while (i < n && sql.at(i) != QLatin1Char('\n'))
                ++i;
        } else if (c == QLatin1Char('/') && next == QLatin1Char('*')) {
            endWord();
            const QString opening = sql.mid(i, 4);
            if (opening.startsWith(QLatin1String("/*!")) || opening.startsWith(QLatin1String("/*M!"))) {
                result.problem = QStringLiteral("it holds a MySQL executable comment (/*! ... */)");
                return result;
            }
            const qsizetype close = sql.indexOf(QLatin1String("*/"), i + 2);
            i = close < 0 ? n : close + 1;
        } else if (c == QLatin1Char('\'') || c == QLatin1Char('"') || c == QLatin1Char('`')
                   || c == QLatin1Char('[')) {
            endWord();
            // A "[" name closes with "]" and has no doubled-quote form. A quote that is never
            // closed runs to the end of the text.
            const QChar quote = c == QLatin1Char('[') ? QLatin1Char(']') : c;
            ++i;
            while (i < n) {
                if (sql.at(i) == quote) {
                    // A doubled quote stands for itself inside the quotes.
                    if (quote != QLatin1Char(']') && i + 1 < n && sql.at(i + 1) == quote) {
                        i += 2;
                        continue;
                    }
                    break;
                }
                ++i;
            }
            result.words << QStringLiteral("'");
        } else if (c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char('$')) {
            word += c;
        } else {
            endWord();
            // Blanks and other signs only end a word. "(" is kept so that leading parentheses can
            // be skipped before SELECT.
            if (c == QLatin1Char(';') || c == QLatin1Char('('))
                result.words << QString(c);
        }
    }
    endWord();
    return result;
}

} // namespace

QString SqlReadCheck::problem(const QString& sql)
{
    const Scan s = scan(sql);
    if (!s.problem.isEmpty())
        return QStringLiteral("A report query can only read, and this one cannot be checked: %1.").arg(s.problem);
    QStringList words = s.words;
    // A ";" at the very end is allowed; one with more after it starts a second statement.
    while (!words.isEmpty() && words.last() == QLatin1String(";"))
        words.removeLast();
    if (words.isEmpty())
        return QStringLiteral("The query is empty.");
    // For "SELECT 1; DELETE FROM t;", only the final ";" is stripped, so the inner one is found
    // here.
    if (words.contains(QLatin1String(";")))
        return QStringLiteral("A report query can only be one statement: remove what follows the \";\".");
    qsizetype first = 0;
    while (first < words.size() && words.at(first) == QLatin1String("("))
        ++first;
    // value() gives an empty string when every word is "(", and the message then names no word.
    const QString start = words.value(first);
    if (start != QLatin1String("SELECT") && start != QLatin1String("WITH"))
        return QStringLiteral("A report query can only read: it must be a SELECT statement, not %1.").arg(start);
    // OUTFILE or DUMPFILE must follow INTO directly. Stopping one word before the end keeps at(i +
    // 1) in range.
    for (qsizetype i = 0; i + 1 < words.size(); ++i) {
        if (words.at(i) == QLatin1String("INTO")
            && (words.at(i + 1) == QLatin1String("OUTFILE") || words.at(i + 1) == QLatin1String("DUMPFILE")))
            return QStringLiteral("A report query can only read: INTO %1 writes a file.").arg(words.at(i + 1));
    }
    return {};
}

QString SqlReadCheck::withoutTrailingSemicolon(const QString& sql)
{
    QString text = sql.trimmed();
    // For example, "SELECT 1 ; ;" comes out as "SELECT 1".
    while (text.endsWith(QLatin1Char(';')))
        text = text.chopped(1).trimmed();
    return text;
}

} // namespace morvale
