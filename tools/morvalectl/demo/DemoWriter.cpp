/*
 * Stores a DemoCrib as demo data and points Morvale.ini at it. insert does the shared work: it
 * fills the programs and kit-line tables on the part-program connection in one transaction and
 * commits, then fills the gage table on the other connection in a second transaction. writeFiles
 * and writeServer differ only in how they create the two empty databases and open the connections
 * before calling insert. The two exists checks let a caller test beforehand. The two config
 * writers are independent of the data writes.
 */
#include "demo/DemoWriter.h"

#include "config/AppConfig.h"
#include "config/IniFile.h"
#include "data/DataError.h"
#include "data/DbConnection.h"
#include "demo/BatchInsert.h"
#include "schema/DemoSchema.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QSqlError>
#include <QSqlQuery>

namespace morvale {

namespace {

// Binds a date as text with millisecond precision. A null QDateTime becomes a null QVariant of
// string type, so the column receives SQL NULL while still being bound as text.
QVariant dateValue(const QDateTime& date)
{
    return date.isNull() ? QVariant(QMetaType(QMetaType::QString))
                         : QVariant(date.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz")));
}

// Runs fill inside one transaction of db; a failure rolls everything back.
template<typename Fill>
void inTransaction(QSqlDatabase db, Fill&& fill)
{
    if (!db.transaction()) {
        throw DataError(QStringLiteral("Cannot start a transaction: %1").arg(db.lastError().text()));
    }
    try {
        fill();
    } catch (...) {
        // Any exception from fill, not only DataError, undoes the open work and is rethrown
        // unchanged. The result of rollback itself is not checked.
        db.rollback();
        throw;
    }
    if (!db.commit()) {
        // The reason is read before rollback, so the following rollback cannot alter the message
        // reported.
        const QString reason = db.lastError().text();
        db.rollback();
        throw DataError(QStringLiteral("Cannot commit the demo data: %1").arg(reason));
    }
}

// Makes folder absolute before it goes into the ini file, so a relative argument is stored as a
// full path that does not depend on the reader's working directory.
QString folderWithSeparator(const QString& folder)
{
    return withTrailingSeparator(QDir(folder).absolutePath());
}

} // namespace

void DemoWriter::insert(const DemoCrib& crib, DbConnection& partPrograms, DbConnection& gageLibrary)
{
    // The kit-line table name follows the part-program connection's back end, while the gage table
    // below uses the gage-library connection's own back end.
    const Backend backend = partPrograms.backend();
    inTransaction(partPrograms.database(), [&] {
        // Each column list pairs position by position with the values passed to add: nine here,
        // thirteen for kit lines and eleven for gages. Adding a column means editing both lists
        // together.
        BatchInsert programs(partPrograms.database(), DemoSchema::programsTable(),
                             {QStringLiteral("P_ID"), QStringLiteral("P_PART_NUMBER"), QStringLiteral("P_OPERATION"),
                              QStringLiteral("P_PART_DESCRIPTION"), QStringLiteral("P_OP_DESCRIPTION"),
                              QStringLiteral("P_FIG_CODE"), QStringLiteral("T_MACHINE"),
                              QStringLiteral("P_CHECKED_OUT"), QStringLiteral("p_checked_out_date")});
        for (const DemoProgram& p : crib.programs) {
            programs.add({p.id, p.partNumber, p.operation, p.partDescription, p.opDescription, p.figCode,
                          p.machine, p.status, dateValue(p.checkedOutDate)});
        }
        // finish runs inside the transaction lambda, so whatever it executes commits or rolls back
        // with the rows added above.
        programs.finish();

        BatchInsert lines(partPrograms.database(), DemoSchema::kitLineTable(backend),
                          {QStringLiteral("S_COUNTER"), QStringLiteral("S_ID"), QStringLiteral("S_NUMBER"),
                           QStringLiteral("T_LINK"), QStringLiteral("GageSN"), QStringLiteral("Suffix"),
                           QStringLiteral("GageDescription"), QStringLiteral("Category"),
                           QStringLiteral("GageLocation"), QStringLiteral("PictureLink"), QStringLiteral("Machine"),
                           QStringLiteral("CheckedOut"), QStringLiteral("checkedoutdate")});
        for (const DemoKitLine& l : crib.lines) {
            // The kit-line number is bound as decimal text, e.g. 7 becomes "7".
            lines.add({l.counter, l.programId, QString::number(l.number), l.link, l.serial, l.suffix,
                       l.description, l.category, l.location, l.picture, l.machine, l.status,
                       dateValue(l.checkedOutDate)});
        }
        lines.finish();
    });

    // This transaction starts only after the first has committed. If it fails, the program and
    // kit-line rows already committed stay in the part-program database.
    inTransaction(gageLibrary.database(), [&] {
        BatchInsert gages(gageLibrary.database(), DemoSchema::libraryTable(gageLibrary.backend()),
                          {QStringLiteral("gage_id"), QStringLiteral("GageSN"), QStringLiteral("Suffix"),
                           QStringLiteral("GageDescription"), QStringLiteral("GageLocation"),
                           QStringLiteral("PictureLink"), QStringLiteral("Active"), QStringLiteral("Machine"),
                           QStringLiteral("CheckedOut"), QStringLiteral("CheckedOutDate"),
                           QStringLiteral("CheckedOutKit")});
        for (const DemoGage& g : crib.gages) {
            gages.add({g.id, g.serial, g.suffix, g.description, g.location, g.picture, g.active, g.machine,
                       g.status, dateValue(g.checkedOutDate), g.kit});
        }
        gages.finish();
    });
}

bool DemoWriter::databaseFilesExist(const QString& folder)
{
    const QDir dir(folder);
    // Returns true when either file is present, so a folder holding only one of them also counts
    // as existing.
    return QFileInfo::exists(dir.filePath(DemoSchema::partProgramFileName())) ||
           QFileInfo::exists(dir.filePath(DemoSchema::gageLibraryFileName()));
}

void DemoWriter::writeFiles(const DemoCrib& crib, const QString& folder)
{
    // The files are made in a work folder beside their place and moved there only when complete, so an
    // interrupted run never leaves a half-filled Corveth.mdb that looks like finished demo data.
    if (!QDir().mkpath(folder)) {
        throw DataError(QStringLiteral("Cannot create the folder %1").arg(folder));
    }
    // The work folder lies inside folder itself, so the final renames stay within one directory.
    // QTemporaryDir removes it and any leftovers when work leaves scope, including on an
    // exception.
    QTemporaryDir work(QDir(folder).filePath(QStringLiteral(".make-demo-XXXXXX")));
    if (!work.isValid()) {
        throw DataError(QStringLiteral("Cannot create a work folder in %1: %2").arg(folder, work.errorString()));
    }
    DemoSchema::createDatabaseFiles(work.path());
    const QDir from(work.path());
    {
        // The braces limit both connections to this block, so they are destroyed after insert and
        // before their files are renamed.
        DbConnection partPrograms(QStringLiteral("morvale-demo-corveth"), Backend::File);
        partPrograms.openFile(from.filePath(DemoSchema::partProgramFileName()));
        DbConnection gageLibrary(QStringLiteral("morvale-demo-gages"), Backend::File);
        gageLibrary.openFile(from.filePath(DemoSchema::gageLibraryFileName()));
        insert(crib, partPrograms, gageLibrary);
    }
    const QDir to(folder);
    // QFile::rename does not overwrite an existing file, so an older target is removed first. The
    // part-program file is moved last; if its move fails, the new gage library has already
    // replaced the old one.
    for (const QString& name : {DemoSchema::gageLibraryFileName(), DemoSchema::partProgramFileName()}) {
        const QString target = to.filePath(name);
        if ((QFileInfo::exists(target) && !QFile::remove(target)) || !QFile::rename(from.filePath(name), target)) {
            throw DataError(QStringLiteral("Cannot move the new database file to %1").arg(target));
        }
    }
}

bool DemoWriter::serverDatabasesExist(const DemoServer& server)
{
    DbConnection connection(QStringLiteral("morvale-demo-server"), Backend::MySQL);
    // Connects without selecting a database, because the query only asks whether the two databases
    // exist.
    connection.openMySQL(server.host, server.port, server.user, server.password, QString());
    QSqlQuery query(connection.database());
    query.prepare(QStringLiteral("SELECT COUNT(*) FROM information_schema.schemata WHERE schema_name IN (?, ?)"));
    query.addBindValue(DemoSchema::partProgramDatabaseName());
    query.addBindValue(DemoSchema::gageLibraryDatabaseName());
    if (!query.exec() || !query.next()) {
        throw DataError(QStringLiteral("Cannot list the databases of %1: %2")
                            .arg(server.host, query.lastError().text()));
    }
    // The count is 0, 1 or 2; any positive count means at least one of the two names is taken.
    return query.value(0).toInt() > 0;
}

void DemoWriter::writeServer(const DemoCrib& crib, const DemoServer& server)
{
    // The databases are created first because both connections below select them by name when
    // opening.
    DemoSchema::createServerDatabases(server.host, server.port, server.user, server.password);
    DbConnection partPrograms(QStringLiteral("morvale-demo-corveth"), Backend::MySQL);
    partPrograms.openMySQL(server.host, server.port, server.user, server.password,
                           DemoSchema::partProgramDatabaseName());
    DbConnection gageLibrary(QStringLiteral("morvale-demo-gages"), Backend::MySQL);
    gageLibrary.openMySQL(server.host, server.port, server.user, server.password,
                          DemoSchema::gageLibraryDatabaseName());
    insert(crib, partPrograms, gageLibrary);
}

void DemoWriter::writeFileConfig(const QString& folder)
{
    const QString dir = folderWithSeparator(folder);
    // The ini file goes into the same folder whose path is stored for both databases, with
    // UseMySQL set to 0.
    IniFile(dir + QLatin1String(kConfigFileName))
        .writeSection(QStringLiteral("Databases"), {{QStringLiteral("UseMySQL"), QStringLiteral("0")},
                                                    {QStringLiteral("CorvethDBPath"), dir},
                                                    {QStringLiteral("GageLibraryDBPath"), dir}});
}

void DemoWriter::writeServerConfig(const QString& folder, const DemoServer& server)
{
    const QString dir = folderWithSeparator(folder);
    // The password is stored as given and the port as decimal text, e.g. "3306". No database path
    // keys are written in this case.
    IniFile(dir + QLatin1String(kConfigFileName))
        .writeSection(QStringLiteral("Databases"), {{QStringLiteral("UseMySQL"), QStringLiteral("1")},
                                                    {QStringLiteral("MySQLHost"), server.host},
                                                    {QStringLiteral("MySQLUser"), server.user},
                                                    {QStringLiteral("MySQLPassword"), server.password},
                                                    {QStringLiteral("MySQLPort"), QString::number(server.port)}});
}

} // namespace morvale
