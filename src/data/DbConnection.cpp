#include "data/DbConnection.h"

#include "data/DataError.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>
#include <QUrl>

namespace morvale {

namespace {

QString driverName(Backend backend)
{
    return backend == Backend::File ? QStringLiteral("QSQLITE") : QStringLiteral("QMYSQL");
}

// The first bytes of a file tell SQLite and Access (Jet/ACE) databases apart without opening them.
enum class FileKind { SQLite, Access, Other };

FileKind fileKind(const QByteArray& head)
{
    if (head.startsWith(QByteArrayLiteral("SQLite format 3\0")))
        return FileKind::SQLite;
    if (head.indexOf("Standard Jet DB") >= 0 || head.indexOf("Standard ACE DB") >= 0)
        return FileKind::Access;
    return FileKind::Other;
}

QString lastErrorText(const QSqlError& error)
{
    QString text = error.databaseText().trimmed();
    if (text.isEmpty())
        text = error.text().trimmed();
    return text;
}

} // namespace

DbConnection::DbConnection(QString connectionName, Backend backend)
    : m_name(std::move(connectionName)), m_backend(backend)
{
    QSqlDatabase::addDatabase(driverName(backend), m_name);
}

DbConnection::~DbConnection()
{
    {
        QSqlDatabase db = QSqlDatabase::database(m_name, false);
        if (db.isOpen())
            db.close();
    }
    QSqlDatabase::removeDatabase(m_name);
}

void DbConnection::openFile(const QString& path)
{
    const QString shown = QDir::toNativeSeparators(path);
    if (m_backend != Backend::File)
        throw DataError(QStringLiteral("The connection %1 is not a database file connection").arg(m_name));
    close();

    const QFileInfo info(path);
    if (path.isEmpty() || !info.exists())
        throw DataError(QStringLiteral("The database file %1 does not exist").arg(shown));
    if (info.isDir())
        throw DataError(QStringLiteral("%1 is not a database file: it is a folder").arg(shown));
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw DataError(QStringLiteral("Cannot read the database file %1: %2").arg(shown, file.errorString()));
    const QByteArray head = file.read(100);
    file.close();
    switch (fileKind(head)) {
    case FileKind::SQLite:
        break;
    case FileKind::Access:
        throw DataError(QStringLiteral("%1 is a Microsoft Access database file; Morvale opens SQLite database "
                                       "files only, so the file must be converted to SQLite first")
                            .arg(shown));
    case FileKind::Other:
        throw DataError(QStringLiteral("%1 is not a database file").arg(shown));
    }

    QSqlDatabase db = database();
    if (!db.isValid())
        throw DataError(QStringLiteral("The SQLite database driver is not available"));
    // "mode=rw" opens an existing file only: a file that vanished since the check is never created empty.
    QUrl url = QUrl::fromLocalFile(info.absoluteFilePath());
    url.setQuery(QStringLiteral("mode=rw"));
    db.setDatabaseName(url.toString(QUrl::FullyEncoded));
    db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_URI;QSQLITE_BUSY_TIMEOUT=10000"));
    if (!db.open()) {
        const QString reason = lastErrorText(db.lastError());
        db.setDatabaseName(QString());
        throw DataError(QStringLiteral("Cannot open the database file %1: %2").arg(shown, reason));
    }
    // A damaged file passes the header check but fails on its first read.
    QSqlQuery probe(db);
    if (!probe.exec(QStringLiteral("select count(*) from sqlite_master"))) {
        const QString reason = lastErrorText(probe.lastError());
        probe = QSqlQuery();
        db.close();
        throw DataError(QStringLiteral("Cannot read the database file %1: %2").arg(shown, reason));
    }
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
    if (!db.open())
        throw DataError(QStringLiteral("Cannot connect to %1: %2").arg(where, lastErrorText(db.lastError())));
    // Doubled quotes are then the whole quoting of a text literal, as on the file back end.
    QSqlQuery mode(db);
    if (!mode.exec(QStringLiteral("SET SESSION sql_mode = CONCAT_WS(',', NULLIF(@@SESSION.sql_mode, ''), "
                                  "'NO_BACKSLASH_ESCAPES')"))) {
        const QString reason = lastErrorText(mode.lastError());
        mode = QSqlQuery();
        db.close();
        throw DataError(QStringLiteral("Cannot set up the session on %1: %2").arg(where, reason));
    }
}

void DbConnection::reopen()
{
    QSqlDatabase db = database();
    ++m_generation;
    if (db.isOpen())
        db.close();
    if (m_backend == Backend::MySQL)
        openMySQL(db.hostName(), db.port(), db.userName(), db.password(), db.databaseName());
    else if (!db.databaseName().isEmpty())
        openFile(QUrl(db.databaseName()).toLocalFile());
}

void DbConnection::close()
{
    QSqlDatabase db = database();
    if (db.isOpen()) {
        db.close();
        ++m_generation;
    }
}

bool DbConnection::isOpen() const
{
    return database().isOpen();
}

QSqlDatabase DbConnection::database() const
{
    return QSqlDatabase::database(m_name, false);
}

} // namespace morvale
