#pragma once

#include "data/Backend.h"
#include "data/SqlDialect.h"

#include <QHash>
#include <QList>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QVariantList>

#include <memory>

namespace morvale {

// One named database connection (a SQLite file or a MySQL/MariaDB database). Owns the Qt connection
// name and removes it on destruction.
//
// A connection can reach more than one database: on the file back end other database files are attached
// to it under a schema name, on the server back end a table of another database of the same server is
// named with that database's name. Everything one transaction of the connection writes, in all of these
// databases, is committed or rolled back together.
class DbConnection final
{
public:
    // What it takes to open another connection to the same databases (on another thread, say).
    struct Recipe
    {
        Backend backend = Backend::File;
        QString filePath;                          // file back end
        QList<QPair<QString, QString>> attached;   // schema, path
        QString host;                              // server back end
        int port = 0;
        QString user;
        QString password;
        QString database;
        int lockTimeout = 10000;
        QHash<QString, QString> descriptions;
    };

    DbConnection(QString connectionName, Backend backend);
    ~DbConnection();
    Q_DISABLE_COPY_MOVE(DbConnection)

    // Opens a SQLite database file; a missing file or a file that is not SQLite (an Access file is named
    // as such) throws DataError naming the path. The file is never created.
    void openFile(const QString& path);
    // Opens a MySQL/MariaDB database and sets NO_BACKSLASH_ESCAPES on the session.
    void openMySQL(const QString& host, int port, const QString& user, const QString& password,
                   const QString& database);
    // File back end: attaches another existing database file under the schema name, also after every
    // reopen. The file is checked as openFile checks it. Throws DataError.
    void attachFile(const QString& schema, const QString& path);
    // The recipe of this open connection, and opening a connection (of the same back end) from one.
    Recipe recipe() const;
    void open(const Recipe& recipe);
    void close();
    // Closes and opens the session again with the same values (after the server was lost).
    void reopen();

    bool isOpen() const;
    // Before a statement: a server session that was lost is opened again with the same values, unless a
    // transaction is open on it (its work is gone with the session: the error is thrown instead). A file
    // is never reopened behind the user's back. Throws DataError.
    void ensureOpen();
    // Prepares and runs one statement, forward only, with values bound in order. A server session found
    // lost is opened again and the statement tried once more when mayRetry is set and no transaction is
    // open. Throws DataError with the reason of the failure.
    QSqlQuery run(const QString& sql, const QVariantList& values = {}, bool mayRetry = true);
    // The same, on a statement prepared once and kept for the next use of the same text on this session
    // (reads with the same filter shape, updates of the same fields). The caller reads what it needs and
    // calls finish() before the same text is run again.
    QSqlQuery& runPrepared(const QString& sql, const QVariantList& values = {}, bool mayRetry = true);
    // Runs a session or transaction statement as it is: not prepared (a server does not prepare every one of
    // them) and never retried on a new session. Throws DataError.
    void runUnprepared(const QString& sql);
    // Changes whenever the session is closed or replaced; statements prepared on an older session
    // must not be used again.
    quint64 generation() const { return m_generation; }
    Backend backend() const { return m_backend; }
    SqlDialect dialect() const { return SqlDialect(m_backend); }
    const QString& name() const { return m_name; }
    QSqlDatabase database() const;

    // How messages name a database of this connection ("the gage library database /data/gages.mdb");
    // schema empty: the connection's own database.
    void setDescription(const QString& schema, const QString& text);
    QString description(const QString& schema = {}) const;

    // How long a statement waits for a lock another connection holds before it fails as busy.
    void setLockTimeout(int milliseconds);
    int lockTimeout() const { return m_lockTimeout; }

    // One unit of work. begin: on the file back end the write lock of every attached file is taken at
    // once (waiting up to the lock timeout), so nothing another connection writes can come between the
    // reads and the writes of the transaction; on the server the transaction starts, and a lost session
    // is opened again first (nothing is lost then: no transaction was open). commit: writes everything
    // at once. rollback: undoes everything; it never throws, and a session that was lost has been rolled
    // back by the server. While a transaction is open, a lost session is never replaced behind its back.
    void beginTransaction();
    void commitTransaction();
    void rollbackTransaction() noexcept;
    bool inTransaction() const { return m_inTransaction; }

private:
    void checkFile(const QString& path) const;
    void setUpSession(const QString& where);
    void applyLockTimeout();
    // Runs attempt, which runs one statement on the session and throws DataError when it fails. A server
    // session found lost (before, or by the failure) is opened again and attempt run once more, when
    // mayRetry is set and no transaction is open; the one place a lost session is replaced.
    template <typename Attempt>
    decltype(auto) reconnecting(bool mayRetry, Attempt attempt);

    QString m_name;
    Backend m_backend;
    quint64 m_generation = 0;
    void forgetStatements();

    QList<QPair<QString, QString>> m_attached; // schema, path
    // Prepared statements by their text, of the open session (forgotten whenever it is closed or replaced).
    QHash<QString, std::shared_ptr<QSqlQuery>> m_statements;
    QHash<QString, QString> m_descriptions;    // by lower-case schema
    int m_lockTimeout = 10000;
    bool m_inTransaction = false;
};

} // namespace morvale
