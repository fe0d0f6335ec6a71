/*
 * Fills a MySQL work database and moves its tables into the destination. refuseExisting() records
 * the source table names and the destination tables they match, and must come before
 * moveIntoPlace(), which reads them. create() sets the session modes, records the connection's
 * generation, and makes the work database and its tables. moveIntoPlace() renames everything in
 * one statement, moving replaced tables to a second work database, then drops the work databases.
 * discard(), also run by the destructor, drops the work database unless the move succeeded.
 */
#include "convert/ServerTarget.h"

#include "convert/ConvertError.h"
#include "data/DataError.h"
#include "data/DbConnection.h"
#include "schema/DemoSchema.h"

#include <QRandomGenerator>
#include <QSqlQuery>

namespace morvale {

namespace {

// Every database this target makes, work or destination, gets this character set and collation.
const QString kDatabaseOptions = QStringLiteral(" CHARACTER SET utf8mb4 COLLATE utf8mb4_general_ci");

} // namespace

ServerTarget::ServerTarget(ServerDestination destination, bool replace)
    : m_destination(std::move(destination)), m_replace(replace), m_schema(Backend::MySQL)
{
}

ServerTarget::~ServerTarget()
{
    discard();
}

QString ServerTarget::discard() noexcept
{
    // Nothing to drop before create() named a work database, nor after the move, which drops it
    // itself.
    if (m_moved || m_work.isEmpty())
        return {};
    const QString work = m_work;
    if (!dropDatabase(work))
        return QStringLiteral("The work database %1 on the server could not be dropped; drop it by hand.")
            .arg(work);
    // m_work is kept when the drop failed, so the destructor's call tries again.
    m_work.clear();
    return {};
}

void ServerTarget::checkSession() const
{
    // m_session holds the generation from create(), when the sql_mode was set. Any other value
    // means the connection was opened anew and lost that mode.
    if (m_connection->generation() != m_session)
        throw DataError(
            QStringLiteral("The connection to the MySQL server %1:%2 was lost during the conversion")
                .arg(m_destination.host)
                .arg(m_destination.port),
            DataError::Reason::ConnectionLost);
}

QString ServerTarget::tableNameFor(const QString& sourceTable) const
{
    for (const QString& name : {DemoSchema::programsTable(), DemoSchema::kitLineTable(Backend::MySQL),
                                DemoSchema::libraryTable(Backend::MySQL)}) {
        // The match ignores case, so a source table named "Gages" takes the back end's spelling.
        if (sourceTable.compare(name, Qt::CaseInsensitive) == 0)
            return name;
    }
    return sourceTable;
}

QString ServerTarget::description() const
{
    return QStringLiteral("the database %1 on the MySQL server %2:%3")
        .arg(m_destination.database, m_destination.host)
        .arg(m_destination.port);
}

void ServerTarget::connect()
{
    // One connection serves refuseExisting(), create() and moveIntoPlace().
    if (m_connection)
        return;
    m_connection = std::make_unique<DbConnection>(QStringLiteral("morvale-convert-server"), Backend::MySQL);
    m_connection->openMySQL(m_destination.host, m_destination.port, m_destination.user,
                            m_destination.password, QString());
}

bool ServerTarget::databaseExists(const QString& name)
{
    QSqlQuery query = m_connection->run(
        QStringLiteral("SELECT COUNT(*) FROM information_schema.schemata WHERE schema_name = ?"), {name});
    return query.next() && query.value(0).toInt() > 0;
}

void ServerTarget::refuseExisting(const QVector<SourceTable>& tables)
{
    connect();
    m_tables.clear();
    m_existing.clear();
    for (const SourceTable& table : tables)
        m_tables << table.name;
    if (!databaseExists(m_destination.database))
        return;
    // Table names follow the server's lower_case_table_names: compared exactly when it is 0.
    QSqlQuery setting = m_connection->run(QStringLiteral("SELECT @@lower_case_table_names"));
    // Any other setting, or no answer, compares names without case.
    const bool exact = setting.next() && setting.value(0).toInt() == 0;
    QSqlQuery present = m_connection->run(
        QStringLiteral("SELECT table_name FROM information_schema.tables WHERE table_schema = ?"),
        {m_destination.database});
    while (present.next()) {
        const QString existing = present.value(0).toString();
        for (const QString& table : std::as_const(m_tables)) {
            // Without case, several source tables may match one existing name, and each is mapped
            // to it.
            if (exact ? existing == table : existing.compare(table, Qt::CaseInsensitive) == 0)
                m_existing.insert(table, existing);
        }
    }
    if (!m_existing.isEmpty() && !m_replace) {
        QStringList names;
        for (const QString& table : std::as_const(m_tables)) {
            if (m_existing.contains(table))
                names << table;
        }
        throw ConvertError(
            QStringLiteral("%1 already holds the table%2 %3; add --replace to replace %4 (the "
                           "rows %5 are lost)")
                .arg(description(), names.size() > 1 ? QStringLiteral("s") : QString(),
                     names.join(QStringLiteral(", ")),
                     names.size() > 1 ? QStringLiteral("them") : QStringLiteral("it"),
                     names.size() > 1 ? QStringLiteral("they hold") : QStringLiteral("it holds")));
    }
}

DbConnection& ServerTarget::create(const QVector<SourceTable>& tables)
{
    connect();
    // A zero in an AutoNumber column is kept as zero, and a value that does not fit is an error, not a
    // warning with a clipped value.
    m_connection->run(QStringLiteral("SET SESSION sql_mode = CONCAT_WS(',', NULLIF(@@SESSION.sql_mode, ''), "
                                     "'NO_AUTO_VALUE_ON_ZERO', 'STRICT_ALL_TABLES')"));
    // Recorded after the sql_mode is set, so checkSession() can tell when a reconnect lost it.
    m_session = m_connection->generation();
    // Sixteen lowercase hex digits of a 64-bit random number, padded with zeros.
    const QString work = QStringLiteral("morvale_convert_%1")
                             .arg(QRandomGenerator::system()->generate64(), 16, 16, QLatin1Char('0'));
    // No statement that changes the server is tried twice: a reply lost with the session may hide that the
    // first try succeeded.
    m_connection->run(QStringLiteral("CREATE DATABASE %1%2").arg(m_schema.quote(work), kDatabaseOptions), {},
                      false);
    // Set only after CREATE DATABASE succeeded, so discard() drops no database this target did not
    // make.
    m_work = work;
    for (const SourceTable& table : tables) {
        // createStatements is given the work database, so the tables are made inside it.
        for (const QString& sql : m_schema.createStatements(table, m_work))
            m_connection->run(sql, {}, false);
    }
    return *m_connection;
}

QString ServerTarget::tableName(const QString& table) const
{
    return m_schema.quote(m_work) + QLatin1Char('.') + m_schema.quote(table);
}

void ServerTarget::moveIntoPlace()
{
    const QString destination = m_schema.quote(m_destination.database);
    // Whether the destination was made here decides whether the failure path may drop it.
    const bool made = !databaseExists(m_destination.database);
    if (made)
        m_connection->run(QStringLiteral("CREATE DATABASE %1%2").arg(destination, kDatabaseOptions), {},
                          false);
    QString replaced;
    QStringList renames;
    try {
        if (!m_existing.isEmpty()) {
            // The database for the replaced tables is named from the work database with "_old".
            replaced = m_work + QStringLiteral("_old");
            m_connection->run(
                QStringLiteral("CREATE DATABASE %1%2").arg(m_schema.quote(replaced), kDatabaseOptions), {},
                false);
            for (const QString& table : std::as_const(m_tables)) {
                const auto existing = m_existing.constFind(table);
                // Only a destination table that matches a source table is moved out.
                if (existing != m_existing.cend())
                    renames << QStringLiteral("%1.%2 TO %3.%2")
                                   .arg(destination, m_schema.quote(*existing), m_schema.quote(replaced));
            }
        }
        // Each work table goes to the destination under its source name. A table it replaces was
        // moved out earlier in the same statement, so the name is free.
        for (const QString& table : std::as_const(m_tables))
            renames
                << QStringLiteral("%1 TO %2.%3").arg(tableName(table), destination, m_schema.quote(table));
        // One statement: the server renames all of the tables or none.
        m_connection->run(QStringLiteral("RENAME TABLE ") + renames.join(QStringLiteral(", ")), {}, false);
    } catch (...) {
        // These drops remove only databases that are still empty, so a rename that did go through
        // keeps its tables.
        if (!replaced.isEmpty())
            dropDatabase(replaced, true);
        if (made)
            dropDatabase(m_destination.database, true);
        throw;
    }
    // From here the destination holds the new tables, so failing to drop a work database is only a
    // note.
    m_moved = true;
    for (const QString& name : {replaced, m_work}) {
        if (name.isEmpty())
            continue;
        try {
            m_connection->run(QStringLiteral("DROP DATABASE %1").arg(m_schema.quote(name)), {}, false);
        } catch (const DataError& error) {
            m_notes
                << QStringLiteral("the work database %1 could not be dropped: %2").arg(name, error.message());
        }
    }
}

// With onlyEmpty, a count that cannot be read or is not zero leaves the database in place and
// still returns true, because the server answered.
bool ServerTarget::dropDatabase(const QString& name, bool onlyEmpty) noexcept
{
    try {
        if (!m_connection)
            return false;
        if (onlyEmpty) {
            QSqlQuery tables = m_connection->run(
                QStringLiteral("SELECT COUNT(*) FROM information_schema.tables WHERE table_schema = ?"),
                {name}, false);
            if (!tables.next() || tables.value(0).toInt() != 0)
                return true;
        }
        m_connection->run(QStringLiteral("DROP DATABASE IF EXISTS %1").arg(m_schema.quote(name)), {}, false);
        return true;
    } catch (...) {
        // The server is gone or refuses.
        return false;
    }
}

} // namespace morvale
