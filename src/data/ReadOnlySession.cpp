#include "data/ReadOnlySession.h"

#include "data/DbConnection.h"
#include "data/SqlErrors.h"

#include <QSqlQuery>

namespace morvale {

namespace {

// Session statements are run as they are, not prepared: a server does not prepare every one of them.
void runSessionStatement(DbConnection& connection, const QString& sql)
{
    QSqlQuery query(connection.database());
    if (!query.exec(sql))
        throw SqlErrors::toDataError(query.lastError(), connection.backend());
}

} // namespace

ReadOnlySession::ReadOnlySession(DbConnection& connection) : m_connection(connection)
{
    connection.ensureOpen();
    // A server session already inside a unit of work is left as it is: it cannot start another transaction.
    if (connection.backend() == Backend::MySQL && connection.inTransaction())
        return;
    runSessionStatement(connection, connection.dialect().beginReadOnly());
    m_active = true;
}

ReadOnlySession::~ReadOnlySession()
{
    if (!m_active || !m_connection.isOpen())
        return;
    try {
        runSessionStatement(m_connection, m_connection.dialect().endReadOnly());
    } catch (...) {
        // A lost server session ended its transaction with it.
    }
}

} // namespace morvale
