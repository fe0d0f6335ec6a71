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
    if (connection.backend() == Backend::File) {
        runSessionStatement(connection, QStringLiteral("PRAGMA query_only = 1"));
    } else {
        if (connection.inTransaction())
            return;
        runSessionStatement(connection, QStringLiteral("START TRANSACTION READ ONLY"));
    }
    m_active = true;
}

ReadOnlySession::~ReadOnlySession()
{
    if (!m_active || !m_connection.isOpen())
        return;
    try {
        runSessionStatement(m_connection, m_connection.backend() == Backend::File
                                              ? QStringLiteral("PRAGMA query_only = 0")
                                              : QStringLiteral("COMMIT"));
    } catch (...) {
        // A lost server session ended its transaction with it.
    }
}

} // namespace morvale
