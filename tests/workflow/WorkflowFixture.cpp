/*
 * Builds the fixture databases and applies short change texts to them as parameterised SQL. It
 * then opens a DataStore and a KitWorkflow over those databases, the way the application does.
 * change() turns each ";"-separated statement into one INSERT or UPDATE. The three *Value readers
 * and mismatches() query the rows directly, which is how tests check what the workflow wrote.
 * start() must succeed before store(), workflow() or select() are used, because those dereference
 * the objects it creates.
 */
#include "WorkflowFixture.h"

#include "data/DataError.h"
#include "data/Dataset.h"

#include <QRegularExpression>

namespace morvale::test {

namespace {

// Where a statement's letter points: the database, the table in it and the key column matched
// against the statement's number.
struct Target
{
    TestDatabases::Database database;
    QString table;
    QString key;
};

// Only P, L and G are known; any other letter leaves target unchanged and returns false, so
// change() reports the statement as unreadable.
bool targetOf(QChar letter, Target& target)
{
    switch (letter.unicode()) {
    case 'P':
        target = {TestDatabases::Database::PartPrograms, QStringLiteral("programs"), QStringLiteral("P_ID")};
        return true;
    case 'L':
        target = {TestDatabases::Database::PartPrograms, QStringLiteral("gages"), QStringLiteral("S_COUNTER")};
        return true;
    case 'G':
        target = {TestDatabases::Database::GageLibrary, QStringLiteral("gagemaster"), QStringLiteral("gage_id")};
        return true;
    default:
        return false;
    }
}

QVariant valueOf(const QString& text)
{
    // A quoted value loses its quotes and stays text, so "''" becomes empty text and "'12'"
    // becomes the text "12". It needs at least two characters so that a lone quote is not
    // stripped.
    if (text.size() >= 2 && text.startsWith(QLatin1Char('\'')) && text.endsWith(QLatin1Char('\'')))
        return text.mid(1, text.size() - 2);
    bool isNumber = false;
    const int number = text.toInt(&isNumber);
    // Whole numbers, including negative ones such as "-3", are bound as int. Anything else, such
    // as "SN-2", is bound as text.
    return isNumber ? QVariant(number) : QVariant(text);
}

} // namespace

bool WorkflowFixture::start(const QString& backend, const QString& changes)
{
    // Each failure records its reason in m_error and stops; later steps never run on half-built
    // state.
    if (!m_db.create(backend)) {
        m_error = m_db.errorText();
        return false;
    }
    // The changes go in before the DataStore connects, so the store and its datasets open on rows
    // that already hold them.
    if (!change(changes))
        return false;
    // Read only after the databases exist, so the config describes the databases just created.
    config = m_db.config();
    m_store = std::make_unique<DataStore>();
    try {
        if (m_store->connectBackend(config, m_db.userDataDir(), prompt) != DataStore::ConnectResult::Connected) {
            // Whatever the store said through the prompt before it stopped is joined with "|" into
            // the error.
            m_error = QStringLiteral("The data store stopped: %1").arg(prompt.messages.join(QLatin1Char('|')));
            return false;
        }
    } catch (const DataError& e) {
        m_error = e.message();
        return false;
    }
    // The workflow is built over the store's three datasets and its part-program connection, so it
    // needs a connected store.
    m_workflow = std::make_unique<KitWorkflow>(programs(), kitLines(), library(), *m_store->partProgramConnection(),
                                               prompt, config);
    // Each caption the workflow sends for the alternates window is kept in order for tests to
    // compare.
    m_workflow->setCaptionHandler([this](const QString& caption) { captions << caption; });
    return true;
}

bool WorkflowFixture::change(const QString& changes)
{
    // Group 1 is an optional "+" meaning insert, group 2 is the letter, group 3 is the row number,
    // and group 4 holds the remaining assignments. Leading blanks are allowed because the text
    // after a ";" usually starts with one.
    static const QRegularExpression head(QStringLiteral(R"(^\s*(\+?)([PLG])(\d+)\s*(.*)$)"));
    // A value is either a quoted run, which may contain blanks, or a run of non-blank characters.
    static const QRegularExpression assignment(QStringLiteral(R"((\w+)=('[^']*'|\S+))"));
    // Empty parts, for example from a trailing ";", are skipped, so an empty change text applies
    // nothing and succeeds.
    const QStringList statements = changes.split(QLatin1Char(';'), Qt::SkipEmptyParts);
    for (const QString& statement : statements) {
        const QRegularExpressionMatch match = head.match(statement);
        Target target;
        if (!match.hasMatch() || !targetOf(match.captured(2).at(0), target)) {
            m_error = QStringLiteral("Cannot read the change \"%1\"").arg(statement);
            return false;
        }
        // Without "+", the statement changes an existing row.
        const bool insert = !match.captured(1).isEmpty();
        QStringList fields;
        QVariantList values;
        for (auto it = assignment.globalMatch(match.captured(4)); it.hasNext();) {
            const QRegularExpressionMatch field = it.next();
            fields << field.captured(1);
            values << valueOf(field.captured(2));
        }
        QString sql;
        if (insert) {
            // For an insert the number becomes the key column's value. "+G9 GageSN=SN-2" becomes
            // INSERT INTO gagemaster (gage_id, GageSN) VALUES (?, ?) with the values 9 and "SN-2".
            fields.prepend(target.key);
            values.prepend(match.captured(3).toInt());
            sql = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                      .arg(target.table, fields.join(QStringLiteral(", ")),
                           QStringList(fields.size(), QStringLiteral("?")).join(QStringLiteral(", ")));
        } else {
            QStringList sets;
            for (const QString& field : std::as_const(fields))
                sets << field + QStringLiteral(" = ?");
            // The key value is bound last, after the SET values. "L11 CheckedOut=2 T_LINK=3"
            // becomes UPDATE gages SET CheckedOut = ?, T_LINK = ? WHERE S_COUNTER = ? with the
            // values 2, 3 and 11.
            values << match.captured(3).toInt();
            sql = QStringLiteral("UPDATE %1 SET %2 WHERE %3 = ?")
                      .arg(target.table, sets.join(QStringLiteral(", ")), target.key);
        }
        // Statements run one by one, so a failure leaves the earlier statements applied.
        if (!m_db.exec(target.database, sql, values)) {
            m_error = QStringLiteral("The change \"%1\" failed").arg(statement);
            return false;
        }
    }
    return true;
}

bool WorkflowFixture::select(int programId, int lineNumber, int gageId)
{
    // Stops at the first selection that fails, so the later selections are not attempted.
    if (!m_workflow->selectProgram(programId))
        return false;
    if (lineNumber > 0 && !m_workflow->selectKitLine(lineNumber))
        return false;
    // A gage id of 0 or less leaves the library's gage as it is and counts as success.
    return gageId <= 0 || m_workflow->selectGage(gageId);
}

QVariant WorkflowFixture::programValue(int programId, const QString& field)
{
    // The field name is placed into the SQL text and only the id is bound, so field must be a
    // column name.
    return m_db.scalar(TestDatabases::Database::PartPrograms,
                       QStringLiteral("SELECT %1 FROM programs WHERE P_ID = ?").arg(field), {programId});
}

QVariant WorkflowFixture::lineValue(int counter, const QString& field)
{
    return m_db.scalar(TestDatabases::Database::PartPrograms,
                       QStringLiteral("SELECT %1 FROM gages WHERE S_COUNTER = ?").arg(field), {counter});
}

QVariant WorkflowFixture::gageValue(int gageId, const QString& field)
{
    return m_db.scalar(TestDatabases::Database::GageLibrary,
                       QStringLiteral("SELECT %1 FROM gagemaster WHERE gage_id = ?").arg(field), {gageId});
}

QString WorkflowFixture::mismatches(const QString& expected)
{
    // Status and kit are whole numbers here, since the patterns accept digits only.
    static const QRegularExpression program(QStringLiteral(R"(^P(\d+)=(\d+)$)"));
    // The optional part after "@" is T_LINK, and it may be negative. "L12=6@0" means CheckedOut 6
    // and T_LINK 0.
    static const QRegularExpression line(QStringLiteral(R"(^L(\d+)=(\d+)(?:@(-?\d+))?$)"));
    // "G2=1/2,undated" means CheckedOut 1, CheckedOutKit 2 and a null CheckedOutDate. Without a
    // suffix, the date is not checked.
    static const QRegularExpression gage(QStringLiteral(R"(^G(\d+)=(\d+)/(\d+)(,undated|,dated)?$)"));
    QStringList differences;
    // Values are compared as text, so an int 10 matches "10". A row that does not exist reads as
    // empty text and is reported as a difference.
    const auto compare = [&differences](const QString& what, const QVariant& actual, const QString& wanted) {
        if (actual.toString() != wanted)
            differences << QStringLiteral("%1 is %2, expected %3").arg(what, actual.toString(), wanted);
    };
    // Items are separated by blanks, so a single item can never contain one.
    const QStringList items = expected.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    for (const QString& item : items) {
        if (const auto m = program.match(item); m.hasMatch()) {
            compare(QStringLiteral("program %1 status").arg(m.captured(1)),
                    programValue(m.captured(1).toInt(), QStringLiteral("P_CHECKED_OUT")), m.captured(2));
        } else if (const auto l = line.match(item); l.hasMatch()) {
            compare(QStringLiteral("line %1 status").arg(l.captured(1)),
                    lineValue(l.captured(1).toInt(), QStringLiteral("CheckedOut")), l.captured(2));
            // The link is compared only when the item names one.
            if (!l.captured(3).isEmpty())
                compare(QStringLiteral("line %1 link").arg(l.captured(1)),
                        lineValue(l.captured(1).toInt(), QStringLiteral("T_LINK")), l.captured(3));
        } else if (const auto g = gage.match(item); g.hasMatch()) {
            compare(QStringLiteral("gage %1 status").arg(g.captured(1)),
                    gageValue(g.captured(1).toInt(), QStringLiteral("CheckedOut")), g.captured(2));
            compare(QStringLiteral("gage %1 kit").arg(g.captured(1)),
                    gageValue(g.captured(1).toInt(), QStringLiteral("CheckedOutKit")), g.captured(3));
            if (!g.captured(4).isEmpty()) {
                // Only null counts as undated; any value at all in CheckedOutDate counts as dated.
                const bool dated = !gageValue(g.captured(1).toInt(), QStringLiteral("CheckedOutDate")).isNull();
                if (dated != (g.captured(4) == QLatin1String(",dated")))
                    differences << QStringLiteral("gage %1 is %2").arg(g.captured(1),
                                                                       dated ? QStringLiteral("dated")
                                                                             : QStringLiteral("undated"));
            }
        } else {
            // An item that matches none of the three patterns is reported as a difference, so a
            // typo in an expectation makes the test fail.
            differences << QStringLiteral("cannot read the expectation \"%1\"").arg(item);
        }
    }
    // Empty exactly when every item was read and held.
    return differences.join(QStringLiteral("; "));
}

} // namespace morvale::test
