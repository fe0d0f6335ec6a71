#pragma once

#include <QSqlDatabase>
#include <QString>

namespace morvale {

enum class Backend { File, MySQL };

// One named database connection (a SQLite file or a MySQL/MariaDB database). Owns the Qt connection
// name and removes it on destruction.
class DbConnection final
{
public:
    DbConnection(QString connectionName, Backend backend);
    ~DbConnection();
    Q_DISABLE_COPY_MOVE(DbConnection)

    // Opens a SQLite database file; a missing file or a file that is not SQLite (an Access file is named
    // as such) throws DataError naming the path. The file is never created.
    void openFile(const QString& path);
    // Opens a MySQL/MariaDB database and sets NO_BACKSLASH_ESCAPES on the session.
    void openMySQL(const QString& host, int port, const QString& user, const QString& password,
                   const QString& database);
    void close();
    // Closes and opens the session again with the same values (after the server was lost).
    void reopen();

    bool isOpen() const;
    // Changes whenever the session is closed or replaced; statements prepared on an older session
    // must not be used again.
    quint64 generation() const { return m_generation; }
    Backend backend() const { return m_backend; }
    const QString& name() const { return m_name; }
    QSqlDatabase database() const;

private:
    QString m_name;
    Backend m_backend;
    quint64 m_generation = 0;
};

} // namespace morvale
