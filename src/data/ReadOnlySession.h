#pragma once

#include <QtGlobal>

namespace morvale {

class DbConnection;

// While it lives, the connection's session refuses to write: a SQLite connection is set to query_only (all
// its attached files included), a server session runs a READ ONLY transaction (which also gives every read of
// the session one snapshot of the data). Reports run inside one, so that nothing a report holds can change
// a database. A server connection that is already inside a unit of work is left as it is.
class ReadOnlySession final
{
public:
    // Throws DataError when the session cannot be set so.
    explicit ReadOnlySession(DbConnection& connection);
    ~ReadOnlySession();
    Q_DISABLE_COPY_MOVE(ReadOnlySession)

private:
    DbConnection& m_connection;
    bool m_active = false;
};

} // namespace morvale
