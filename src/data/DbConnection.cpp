/*
 * Wraps one named Qt SQL connection to a SQLite file (with other files attached under schema
 * names) or to a MySQL/MariaDB server. openFile checks a file's header, opens it by a mode=rw URI,
 * probes it with one read, and attaches again the files attached before; openMySQL sets connect
 * options, then the session mode and lock timeout. Every statement run through run or runPrepared
 * passes through reconnecting, which may reopen a lost server session and retry once, but never
 * while m_inTransaction is set. Prepared statements are kept by text until the session closes or
 * is replaced, and m_generation counts those replacements.
 */
#include "data/DbConnection.h"

#include "data/DataError.h"
#include "data/SqlErrors.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QUrl>

#include <algorithm>

namespace morvale {

namespace {

QString driverName(Backend backend)
{
    // Every back end other than File uses the MySQL driver.
    return backend == Backend::File ? QStringLiteral("QSQLITE") : QStringLiteral("QMYSQL");
}

// The first bytes of a file tell SQLite and Access (Jet/ACE) databases apart without opening them.
enum class FileKind { SQLite, Access, Other };

FileKind fileKind(const QByteArray& head)
{
    // The SQLite header must be at the very start of the bytes read; the Access markers may appear
    // anywhere within them.
    if (head.startsWith(QByteArrayLiteral("SQLite format 3\0")))
        return FileKind::SQLite;
    if (head.indexOf("Standard Jet DB") >= 0 || head.indexOf("Standard ACE DB") >= 0)
        return FileKind::Access;
    return FileKind::Other;
}

// A path as a shell command line needs it: bare when it holds only characters no shell treats specially,
// else in single quotes.
QString shellQuoted(const QString& path)
{
    static const QString safe = QStringLiteral("/._-+,:=@%");
    // An empty path, or one with any non-ASCII letter or other character outside the listed set,
    // is quoted.
    const bool bare = !path.isEmpty() && std::all_of(path.cbegin(), path.cend(), [](QChar c) {
        return (c.unicode() < 128 && c.isLetterOrNumber()) || safe.contains(c);
    });
    if (bare)
        return path;
    QString quoted = path;
    // Each single quote becomes '\'' (close the quote, an escaped quote, reopen), so O'Brien
    // becomes 'O'\''Brien'.
    quoted.replace(QLatin1Char('\''), QStringLiteral("'\\''"));
    return QLatin1Char('\'') + quoted + QLatin1Char('\'');
}

// The way from an Access file to one Morvale opens: morvalectl converts it into a file of the same name in a
// folder "sqlite" beside it, which the database folder setting then names.
QString accessFileRefusal(const QString& path)
{
    // For /data/gages.mdb the folder is /data/sqlite and the converted file
    // /data/sqlite/gages.mdb, both shown with native separators.
    const QFileInfo info(path);
    const QString folder = QDir::toNativeSeparators(info.absoluteDir().filePath(QStringLiteral("sqlite")));
    const QString converted = QDir::toNativeSeparators(QDir(folder).filePath(info.fileName()));
    return QStringLiteral("%1 is a Microsoft Access database file; Morvale opens SQLite database files only. "
                          "Convert it once with \"morvalectl convert-access %2 %3\", then set the database folder "
                          "to %4 (CorvethDBPath or GageLibraryDBPath in Morvale.ini)")
        .arg(QDir::toNativeSeparators(path), shellQuoted(QDir::toNativeSeparators(info.absoluteFilePath())),
             shellQuoted(converted), folder + QDir::separator());
}

// "mode=rw" opens an existing file only: a file that vanished since it was checked is never created empty.
QString existingFileUri(const QString& path)
{
    // The path is made absolute and fully percent-encoded; SQLite reads it as a URI only because
    // openFile sets QSQLITE_OPEN_URI.
    QUrl url = QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath());
    url.setQuery(QStringLiteral("mode=rw"));
    return url.toString(QUrl::FullyEncoded);
}

void bindValues(QSqlQuery& query, const QVariantList& values)
{
    // Values bind by position 0..n-1, matching the statement's ? placeholders in order.
    for (int i = 0; i < values.size(); ++i)
        query.bindValue(i, values[i]);
}

} // namespace

DbConnection::DbConnection(QString connectionName, Backend backend)
    : m_name(std::move(connectionName)), m_backend(backend)
{
    // The driver may be missing; the open methods detect that through an invalid database handle.
    QSqlDatabase::addDatabase(driverName(backend), m_name);
}

DbConnection::~DbConnection()
{
    // The transaction is rolled back while the session is still open; the database handle is
    // dropped in its own scope so no copy of it remains when the connection name is removed.
    rollbackTransaction();
    forgetStatements();
    {
        QSqlDatabase db = QSqlDatabase::database(m_name, false);
        if (db.isOpen())
            db.close();
    }
    QSqlDatabase::removeDatabase(m_name);
}

void DbConnection::checkFile(const QString& path) const
{
    const QString shown = QDir::toNativeSeparators(path);
    const QFileInfo info(path);
    // An empty path counts as a missing file.
    if (path.isEmpty() || !info.exists())
        throw DataError(QStringLiteral("The database file %1 does not exist").arg(shown));
    if (info.isDir())
        throw DataError(QStringLiteral("%1 is not a database file: it is a folder").arg(shown));
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw DataError(QStringLiteral("Cannot read the database file %1: %2").arg(shown, file.errorString()));
    // Up to 100 bytes are read; a file shorter than a header falls to Other.
    const QByteArray head = file.read(100);
    file.close();
    switch (fileKind(head)) {
    case FileKind::SQLite:
        return;
    case FileKind::Access:
        throw DataError(accessFileRefusal(path));
    case FileKind::Other:
        throw DataError(QStringLiteral("%1 is not a database file").arg(shown));
    }
}

void DbConnection::openFile(const QString& path)
{
    if (m_backend != Backend::File)
        throw DataError(QStringLiteral("The connection %1 is not a database file connection").arg(m_name));
    // Closing first means a failed check leaves the connection closed, not still open on the
    // earlier file.
    close();
    checkFile(path);

    const QString shown = QDir::toNativeSeparators(path);
    QSqlDatabase db = database();
    if (!db.isValid())
        throw DataError(QStringLiteral("The SQLite database driver is not available"));
    db.setDatabaseName(existingFileUri(path));
    // The lock timeout reaches SQLite as its busy timeout at open.
    db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_URI;QSQLITE_BUSY_TIMEOUT=%1").arg(m_lockTimeout));
    if (!db.open()) {
        const QString reason = SqlErrors::text(db.lastError());
        // The name is cleared so reopen and recipe never find a path that did not open.
        db.setDatabaseName(QString());
        throw DataError(QStringLiteral("Cannot open the database file %1: %2").arg(shown, reason));
    }
    // A damaged file passes the header check but fails on its first read.
    QSqlQuery probe(db);
    if (!probe.exec(QStringLiteral("select count(*) from sqlite_master"))) {
        const QString reason = SqlErrors::text(probe.lastError());
        // The probe is released before the close so no active query is left on the closed
        // database.
        probe = QSqlQuery();
        db.close();
        throw DataError(QStringLiteral("Cannot read the database file %1: %2").arg(shown, reason));
    }
    probe = QSqlQuery();
    // The list is copied and cleared because attachFile appends each file again on success;
    // without the clear each reopen would double it.
    const QList<QPair<QString, QString>> attached = m_attached;
    m_attached.clear();
    for (const auto& [schema, file] : attached)
        attachFile(schema, file);
}

void DbConnection::attachFile(const QString& schema, const QString& path)
{
    if (m_backend != Backend::File)
        throw DataError(QStringLiteral("The connection %1 is not a database file connection").arg(m_name));
    checkFile(path);
    const QString shown = QDir::toNativeSeparators(path);
    QSqlDatabase db = database();
    // A schema name cannot be a bound value, so it is escaped as an identifier, while the file's
    // URI is bound.
    const QString name = db.driver()->escapeIdentifier(schema, QSqlDriver::TableName);
    QSqlQuery query(db);
    if (!query.prepare(QStringLiteral("ATTACH DATABASE ? AS %1").arg(name))) {
        throw DataError(QStringLiteral("Cannot open the database file %1: %2")
                            .arg(shown, SqlErrors::text(query.lastError())));
    }
    query.addBindValue(existingFileUri(path));
    if (!query.exec())
        throw DataError(QStringLiteral("Cannot open the database file %1: %2")
                            .arg(shown, SqlErrors::text(query.lastError())));
    if (!query.exec(QStringLiteral("select count(*) from %1.sqlite_master").arg(name))) {
        const QString reason = SqlErrors::text(query.lastError());
        // A file that attaches but cannot be read is detached again, so it is not left on the
        // session.
        query.exec(QStringLiteral("DETACH DATABASE %1").arg(name));
        throw DataError(QStringLiteral("Cannot read the database file %1: %2").arg(shown, reason));
    }
    // Recorded only after it reads, so a reopen attaches only files that worked.
    m_attached.append({schema, path});
}

void DbConnection::openMySQL(const QString& host, int port, const QString& user, const QString& password,
                             const QString& database)
{
    if (m_backend != Backend::MySQL)
        throw DataError(QStringLiteral("The connection %1 is not a MySQL connection").arg(m_name));
    close();
    QSqlDatabase db = this->database();
    if (!db.isValid())
        throw DataError(QStringLiteral("The MySQL database driver is not available"));
    db.setHostName(host);
    db.setPort(port);
    db.setUserName(user);
    db.setPassword(password);
    db.setDatabaseName(database);
    // FOUND_ROWS: an update that matches its row but changes no value still counts the row.
    // Timeouts: a lost server gives an error instead of a frozen program.
    db.setConnectOptions(QStringLiteral("CLIENT_FOUND_ROWS=1;MYSQL_OPT_CONNECT_TIMEOUT=10;"
                                        "MYSQL_OPT_READ_TIMEOUT=15;MYSQL_OPT_WRITE_TIMEOUT=15"));
    const QString where = database.isEmpty()
                              ? QStringLiteral("the MySQL server %1:%2").arg(host).arg(port)
                              : QStringLiteral("the database \"%1\" on the MySQL server %2:%3")
                                    .arg(database, host)
                                    .arg(port);
    if (!db.open()) {
        // A failed connect carries ConnectionLost, the reason that reconnecting and ensureOpen
        // treat as a lost server.
        throw DataError(QStringLiteral("Cannot connect to %1: %2").arg(where, SqlErrors::text(db.lastError())),
                        DataError::Reason::ConnectionLost);
    }
    setUpSession(where);
}

void DbConnection::setUpSession(const QString& where)
{
    QSqlDatabase db = database();
    // Doubled quotes are then the whole quoting of a text literal, as on the file back end.
    QSqlQuery mode(db);
    // NULLIF turns an empty mode into NULL, which CONCAT_WS skips: '' becomes
    // 'NO_BACKSLASH_ESCAPES', 'STRICT_TRANS_TABLES' becomes
    // 'STRICT_TRANS_TABLES,NO_BACKSLASH_ESCAPES'.
    if (!mode.exec(QStringLiteral("SET SESSION sql_mode = CONCAT_WS(',', NULLIF(@@SESSION.sql_mode, ''), "
                                  "'NO_BACKSLASH_ESCAPES')"))) {
        const QString reason = SqlErrors::text(mode.lastError());
        mode = QSqlQuery();
        db.close();
        throw DataError(QStringLiteral("Cannot set up the session on %1: %2").arg(where, reason));
    }
    mode = QSqlQuery();
    applyLockTimeout();
}

void DbConnection::setLockTimeout(int milliseconds)
{
    // Negative values become 0; the value is kept for later opens and applied at once only to an
    // open session.
    m_lockTimeout = qMax(0, milliseconds);
    if (isOpen())
        applyLockTimeout();
}

void DbConnection::applyLockTimeout()
{
    QSqlQuery query(database());
    if (!query.exec(dialect().lockTimeout(m_lockTimeout)))
        throw SqlErrors::toDataError(query.lastError(), m_backend);
}

DbConnection::Recipe DbConnection::recipe() const
{
    const QSqlDatabase db = database();
    Recipe recipe;
    recipe.backend = m_backend;
    if (m_backend == Backend::File) {
        // The stored name is the mode=rw URI, so the path is recovered with toLocalFile.
        recipe.filePath = QUrl(db.databaseName()).toLocalFile();
        recipe.attached = m_attached;
    } else {
        recipe.host = db.hostName();
        recipe.port = db.port();
        recipe.user = db.userName();
        recipe.password = db.password();
        recipe.database = db.databaseName();
    }
    recipe.lockTimeout = m_lockTimeout;
    recipe.descriptions = m_descriptions;
    return recipe;
}

void DbConnection::open(const Recipe& recipe)
{
    // Timeout and descriptions are set first, so the opening below and its error messages use
    // them.
    m_lockTimeout = recipe.lockTimeout;
    m_descriptions = recipe.descriptions;
    if (m_backend == Backend::MySQL) {
        openMySQL(recipe.host, recipe.port, recipe.user, recipe.password, recipe.database);
        return;
    }
    // Cleared so openFile attaches nothing left from before; the recipe's files are then attached
    // in its order.
    m_attached.clear();
    openFile(recipe.filePath);
    for (const auto& [schema, path] : recipe.attached)
        attachFile(schema, path);
}

void DbConnection::reopen()
{
    forgetStatements();
    QSqlDatabase db = database();
    // The generation changes even when nothing was open, and the transaction flag is dropped
    // because the session's work is gone.
    ++m_generation;
    m_inTransaction = false;
    if (db.isOpen())
        db.close();
    if (m_backend == Backend::MySQL)
        openMySQL(db.hostName(), db.port(), db.userName(), db.password(), db.databaseName());
    else if (!db.databaseName().isEmpty())
        openFile(QUrl(db.databaseName()).toLocalFile());
}

void DbConnection::close()
{
    forgetStatements();
    QSqlDatabase db = database();
    m_inTransaction = false;
    if (db.isOpen()) {
        db.close();
        // The generation changes only when an open session is actually closed.
        ++m_generation;
    }
}

bool DbConnection::isOpen() const
{
    return database().isOpen();
}

void DbConnection::ensureOpen()
{
    if (isOpen())
        return;
    // Only a server connection that was once given a host, outside a transaction, is reopened
    // here.
    if (m_backend == Backend::MySQL && !database().hostName().isEmpty() && !m_inTransaction) {
        reopen();
        return;
    }
    throw DataError(QStringLiteral("The connection to %1 is not open").arg(description()),
                    m_backend == Backend::MySQL ? DataError::Reason::ConnectionLost : DataError::Reason::Other);
}

template <typename Attempt>
decltype(auto) DbConnection::reconnecting(bool mayRetry, Attempt attempt)
{
    // The first attempt's ConnectionLost error leads to one reopen and one more attempt; any error
    // of the second attempt propagates.
    ensureOpen();
    try {
        return attempt();
    } catch (const DataError& error) {
        if (!mayRetry || m_inTransaction || error.reason() != DataError::Reason::ConnectionLost)
            throw;
    }
    reopen();
    return attempt();
}

QSqlQuery DbConnection::run(const QString& sql, const QVariantList& values, bool mayRetry)
{
    return reconnecting(mayRetry, [&] {
        QSqlQuery query(database());
        // Forward-only results let the driver skip caching rows for going back.
        query.setForwardOnly(true);
        bool ok = query.prepare(sql);
        if (ok) {
            bindValues(query, values);
            ok = query.exec();
        }
        if (!ok)
            throw SqlErrors::toDataError(query.lastError(), m_backend);
        return query;
    });
}

QSqlQuery& DbConnection::runPrepared(const QString& sql, const QVariantList& values, bool mayRetry)
{
    return reconnecting(mayRetry, [&]() -> QSqlQuery& {
        // A session's statements are worth keeping, but not without bound: a shop's filter texts vary.
        constexpr qsizetype kMostStatements = 64;
        // At the limit the whole cache is dropped, not a single statement. A reference returned
        // earlier is only valid until the cache is cleared.
        if (m_statements.size() >= kMostStatements)
            forgetStatements();
        // operator[] inserts an empty slot for a new text, which is prepared below.
        std::shared_ptr<QSqlQuery>& slot = m_statements[sql];
        bool ok = true;
        if (!slot) {
            slot = std::make_shared<QSqlQuery>(database());
            slot->setForwardOnly(true);
            ok = slot->prepare(sql);
        }
        QSqlQuery& query = *slot;
        if (ok) {
            bindValues(query, values);
            ok = query.exec();
        }
        if (ok)
            return query;
        // query lives in the slot, so the error is taken before the slot is removed; a statement
        // that fails is prepared afresh next time.
        const DataError error = SqlErrors::toDataError(query.lastError(), m_backend);
        m_statements.remove(sql);
        throw error;
    });
}

void DbConnection::forgetStatements()
{
    m_statements.clear();
}

QSqlDatabase DbConnection::database() const
{
    return QSqlDatabase::database(m_name, false);
}

void DbConnection::setDescription(const QString& schema, const QString& text)
{
    // Keys are lower-cased so a schema is found whatever its case.
    m_descriptions.insert(schema.toLower(), text);
}

QString DbConnection::description(const QString& schema) const
{
    const QString text = m_descriptions.value(schema.toLower());
    if (!text.isEmpty())
        return text;
    return schema.isEmpty() ? QStringLiteral("the database") : QStringLiteral("the database %1").arg(schema);
}

void DbConnection::runUnprepared(const QString& sql)
{
    QSqlQuery query(database());
    if (!query.exec(sql))
        throw SqlErrors::toDataError(query.lastError(), m_backend);
}

void DbConnection::beginTransaction()
{
    // A closed server connection with a host set may still begin: reconnecting opens it again.
    if (m_inTransaction)
        throw DataError(QStringLiteral("A unit of work is already open on %1").arg(description()));
    if (!isOpen() && (m_backend != Backend::MySQL || database().hostName().isEmpty()))
        throw DataError(QStringLiteral("The database connection is not open"));
    // A server session lost since the last command is opened again: nothing was open on it.
    reconnecting(true, [this] { runUnprepared(dialect().beginTransaction()); });
    // Set only after the begin statement succeeded.
    m_inTransaction = true;
}

void DbConnection::commitTransaction()
{
    if (!m_inTransaction)
        throw DataError(QStringLiteral("No unit of work is open on %1").arg(description()));
    // If COMMIT throws, the flag stays set, so the caller can still roll back.
    runUnprepared(QStringLiteral("COMMIT"));
    m_inTransaction = false;
}

void DbConnection::rollbackTransaction() noexcept
{
    if (!m_inTransaction)
        return;
    // The flag is cleared first, so the connection counts as out of the transaction even if
    // ROLLBACK fails; the catch keeps the noexcept promise.
    m_inTransaction = false;
    try {
        QSqlDatabase db = database();
        if (db.isOpen()) {
            QSqlQuery query(db);
            // Fails harmlessly when the database already ended the transaction (a lost session, or an
            // error that SQLite answers with a rollback of its own).
            query.exec(QStringLiteral("ROLLBACK"));
        }
    } catch (...) {
    }
}

} // namespace morvale
