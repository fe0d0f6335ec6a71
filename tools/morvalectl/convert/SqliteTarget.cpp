/*
 * Builds the SQLite file in a temporary folder beside the destination and renames it into place.
 * refuseExisting() checks the path and changes nothing. create() makes the missing folders and the
 * work folder, then makes the tables in one transaction through a plain Qt connection and opens a
 * DbConnection on the file. moveIntoPlace() closes that connection and renames the file, refusing
 * to overwrite unless replacing. discard(), also run by the destructor, removes the work folder
 * and the folders create() made unless the move succeeded.
 */
#include "convert/SqliteTarget.h"

#include "convert/ConvertError.h"
#include "data/DataError.h"
#include "data/DbConnection.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>

namespace morvale {

namespace {

const QString kCreateConnection = QStringLiteral("morvale-convert-create");

// Renames from over to; without replace an existing to is kept and the rename refused.
bool renameFile(const QString& from, const QString& to, bool replace, QString& reason)
{
    const QByteArray source = QFile::encodeName(from);
    const QByteArray target = QFile::encodeName(to);
    int result = 0;
    if (replace) {
        // A plain rename replaces an existing target in one step.
        result = ::rename(source.constData(), target.constData());
    } else {
        // With RENAME_NOREPLACE the kernel refuses with EEXIST when the target exists, with no gap
        // between check and rename.
        result = ::renameat2(AT_FDCWD, source.constData(), AT_FDCWD, target.constData(), RENAME_NOREPLACE);
        if (result != 0 && (errno == EINVAL || errno == ENOSYS)) {
            // A file system without the no-replace rename: check, then rename.
            if (QFileInfo::exists(to)) {
                // Setting errno makes the reason read as an existing file.
                errno = EEXIST;
            } else {
                result = ::rename(source.constData(), target.constData());
            }
        }
    }
    if (result != 0)
        reason = QString::fromLocal8Bit(std::strerror(errno));
    return result == 0;
}

} // namespace

SqliteTarget::SqliteTarget(const QString& path, bool replace)
    : m_path(QFileInfo(path).absoluteFilePath()), m_replace(replace), m_schema(Backend::File)
{
}

SqliteTarget::~SqliteTarget()
{
    discard();
}

QString SqliteTarget::discard() noexcept
{
    // The connection is closed before the files under it are removed.
    m_connection.reset();
    QSqlDatabase::removeDatabase(kCreateConnection);
    if (m_moved)
        return {};
    QString problem;
    if (m_work) {
        const QString work = m_work->path();
        if (!m_work->remove())
            problem = QStringLiteral("The work folder %1 could not be removed; remove it by hand.")
                          .arg(QDir::toNativeSeparators(work));
        m_work.reset();
    }
    for (const QString& folder : std::as_const(m_madeFolders))
        QDir().rmdir(folder);
    m_madeFolders.clear();
    return problem;
}

QString SqliteTarget::shownPath() const
{
    return QDir::toNativeSeparators(m_path);
}

QString SqliteTarget::description() const
{
    return QStringLiteral("the SQLite database file %1").arg(shownPath());
}

void SqliteTarget::refuseExisting(const QVector<SourceTable>&)
{
    const QFileInfo info(m_path);
    if (info.isDir())
        throw ConvertError(QStringLiteral("%1 is a folder; name the database file to make").arg(shownPath()));
    if (info.exists() && !m_replace)
        throw ConvertError(
            QStringLiteral("%1 already exists; add --replace to replace it (what it holds is lost)")
                .arg(shownPath()));
    // Walks up to the nearest existing ancestor; if that is not a folder, the file cannot be made
    // under it.
    for (QFileInfo folder(info.absolutePath()); !folder.isRoot(); folder = QFileInfo(folder.absolutePath())) {
        if (folder.exists()) {
            if (!folder.isDir())
                throw ConvertError(
                    QStringLiteral("Cannot make %1: %2 is not a folder")
                        .arg(shownPath(), QDir::toNativeSeparators(folder.absoluteFilePath())));
            break;
        }
    }
}

DbConnection& SqliteTarget::create(const QVector<SourceTable>& tables)
{
    const QString folder = QFileInfo(m_path).absolutePath();
    // Collected before mkpath, deepest first, so discard() removes only the folders made here.
    for (QString f = folder; !QFileInfo::exists(f); f = QFileInfo(f).absolutePath())
        m_madeFolders << f;
    if (!QDir().mkpath(folder))
        throw DataError(QStringLiteral("Cannot make the folder %1").arg(QDir::toNativeSeparators(folder)));
    // The work folder sits in the destination's own folder, so the final rename moves the file
    // without copying it.
    m_work = std::make_unique<QTemporaryDir>(QDir(folder).filePath(QStringLiteral(".convert-access-XXXXXX")));
    if (!m_work->isValid()) {
        const QString reason = m_work->errorString();
        m_work.reset();
        throw DataError(QStringLiteral("Cannot make a work folder in %1: %2")
                            .arg(QDir::toNativeSeparators(folder), reason));
    }
    const QString work = m_work->filePath(QFileInfo(m_path).fileName());
    {
        // The tables are made through a connection of their own: Morvale's connections never create a file.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), kCreateConnection);
        db.setDatabaseName(work);
        if (!db.open())
            throw DataError(QStringLiteral("Cannot make the database file %1: %2")
                                .arg(QDir::toNativeSeparators(work), db.lastError().text()));
        QSqlQuery query(db);
        QStringList statements{QStringLiteral("BEGIN")};
        for (const SourceTable& table : tables)
            statements += m_schema.createStatements(table);
        statements << QStringLiteral("COMMIT");
        for (const QString& sql : std::as_const(statements)) {
            if (!query.exec(sql)) {
                const QString reason = query.lastError().text();
                // The query and the connection are released before the throw, so no open use
                // remains when the connection is removed.
                query = QSqlQuery();
                db.close();
                throw DataError(QStringLiteral("Cannot make the tables: %1 (%2)").arg(reason, sql));
            }
        }
        query = QSqlQuery();
        db.close();
    }
    // Called after the block, once the last QSqlDatabase copy is gone, so Qt removes the
    // connection without a warning.
    QSqlDatabase::removeDatabase(kCreateConnection);
    m_connection = std::make_unique<DbConnection>(QStringLiteral("morvale-convert-sqlite"), Backend::File);
    m_connection->setDescription(QString(), QStringLiteral("the new database file"));
    m_connection->openFile(work);
    return *m_connection;
}

void SqliteTarget::moveIntoPlace()
{
    // The same path create() used; m_work must exist, so this needs a successful create().
    const QString work = m_work->filePath(QFileInfo(m_path).fileName());
    // Closed before the rename, so no connection holds the work file.
    m_connection.reset();
    QString reason;
    if (!renameFile(work, m_path, m_replace, reason)) {
        // A failed no-replace rename with the file now present means the file was made after
        // refuseExisting().
        if (!m_replace && QFileInfo::exists(m_path))
            throw ConvertError(
                QStringLiteral("%1 appeared while the file was converted; add --replace to replace "
                               "it (what it holds is lost)")
                    .arg(shownPath()));
        throw DataError(
            QStringLiteral("Cannot move the new database file to %1: %2").arg(shownPath(), reason));
    }
    m_moved = true;
}

} // namespace morvale
