#include "data/ReadOnlySession.h"

#include "data/DbConnection.h"
#include "data/SqlErrors.h"

#include <QSqlQuery>

namespace morvale {

ReadOnlySession::ReadOnlySession(DbConnection& connection) : m_connection(connection)
{
    connection.ensureOpen();
    // A server session already inside a unit of work is left as it is: it cannot start another transaction.
    if (connection.backend() == Backend::MySQL && connection.inTransaction())
        return;
    connection.runUnprepared(connection.dialect().beginReadOnly());
    m_active = true;
}

ReadOnlySession::~ReadOnlySession()
{
    if (!m_active || !m_connection.isOpen())
        return;
    try {
        m_connection.runUnprepared(m_connection.dialect().endReadOnly());
    } catch (...) {
        // A lost server session ended its transaction with it.
    }
}

} // namespace morvale
