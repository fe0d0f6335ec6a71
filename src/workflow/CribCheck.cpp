/*
 * Checks the crib's records for consistency. It reads programs, kit lines and the gage library
 * once each and turns every mismatch into a finding; on the file back end, SQLite integrity checks
 * of both files run first. run sets the order: checkIntegrity gathers DamagedFile findings, then
 * compare reads everything inside one ReadTransaction on the part-program connection and fills the
 * Result. A DataError during compare is rethrown unless damage was found; in that case the partial
 * Result is dropped and only the damage and the error text remain. Damage findings are appended
 * last, so the findings follow the order of Kind.
 */
#include "workflow/CribCheck.h"

#include "data/DataError.h"
#include "data/DataStore.h"
#include "data/DbConnection.h"
#include "data/KitStatus.h"
#include "data/SqlErrors.h"

#include <QHash>
#include <QSet>
#include <QSqlDatabase>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>

#include <algorithm>

namespace morvale {

namespace {

// Status and id fields as the commands read them: empty is 0.
int integer(const QVariant& value)
{
    return value.isNull() ? 0 : value.toInt();
}

// Runs one statement forward-only and turns a failed exec into a DataError naming what was being
// read. Errors while fetching rows are checked by the callers after their loops.
void exec(QSqlQuery& query, const QString& sql, const QString& what)
{
    query.setForwardOnly(true);
    if (!query.exec(sql))
        throw DataError(QStringLiteral("Cannot read %1: %2").arg(what, SqlErrors::text(query.lastError())));
}

// A read-only transaction on one connection, rolled back when it goes out of scope: nothing read inside it
// can ever be written back.
class ReadTransaction final
{
public:
    // Runs the dialect's statements that begin a snapshot; any failure throws a DataError out of
    // the constructor.
    ReadTransaction(DbConnection& connection, QString what)
        : m_db(connection.database()), m_what(std::move(what))
    {
        QSqlQuery query(m_db);
        for (const QString& statement : connection.dialect().beginSnapshot())
            exec(query, statement, m_what);
        m_open = true;
    }
    ~ReadTransaction()
    {
        // Runs on every exit from compare, including a thrown DataError, so the transaction never
        // stays open. The ROLLBACK's own outcome is ignored.
        if (m_open)
            QSqlQuery(m_db).exec(QStringLiteral("ROLLBACK"));
    }
    Q_DISABLE_COPY_MOVE(ReadTransaction)

    // SQLite takes the snapshot of each database of the connection at the first read of it; reading every
    // one at once fixes them together.
    void fixSnapshot(const QStringList& schemas)
    {
        // Counting the rows of each schema's sqlite_master touches every listed database, here
        // main and the library schema.
        QSqlQuery query(m_db);
        for (const QString& schema : schemas)
            exec(query, QStringLiteral("SELECT count(*) FROM %1.sqlite_master").arg(schema), m_what);
    }

private:
    QSqlDatabase m_db;
    QString m_what;
    bool m_open = false;
};

// A library row, and whether compare met a kit line of the gage's own kit (CheckedOutKit) linking
// it. A link from another kit's line does not set the flag.
struct LibraryGage
{
    CribCheck::Gage gage;
    bool linkedByKit = false; // a line of the gage's kit links it
};

bool byProgramAndCounter(const CribCheck::Line& a, const CribCheck::Line& b)
{
    return a.program.id != b.program.id ? a.program.id < b.program.id : a.counter < b.counter;
}

} // namespace

// Counts the findings of one kind by a linear scan.
int CribCheck::Result::count(Kind kind) const
{
    return int(std::count_if(findings.cbegin(), findings.cend(),
                             [kind](const Finding& f) { return f.kind == kind; }));
}

CribCheck::CribCheck(DbConnection& partPrograms, DbConnection& gageLibrary)
    : m_partPrograms(partPrograms), m_gageLibrary(gageLibrary)
{
}

CribCheck::Result CribCheck::run()
{
    QVector<Finding> damaged;
    // The back end is taken from the part-program connection alone, and both files are checked
    // before compare. That way the damage findings are ready if reading fails.
    if (m_partPrograms.backend() == Backend::File) {
        checkIntegrity(m_partPrograms, damaged);
        checkIntegrity(m_gageLibrary, damaged);
    }
    Result result;
    result.integrityChecked = m_partPrograms.backend() == Backend::File;
    try {
        compare(result);
    } catch (const DataError& error) {
        // With no damage found, nothing explains the read error, so it propagates to the caller.
        if (damaged.isEmpty())
            throw;
        // Rows read before the error prove nothing: only the damage is reported.
        result = Result();
        result.integrityChecked = true;
        result.unread = error.message();
    }
    // Damage findings are kept whether or not compare succeeded, and they go after compare's four
    // kinds.
    result.findings += damaged;
    return result;
}

void CribCheck::checkIntegrity(DbConnection& connection, QVector<Finding>& damaged)
{
    QSqlDatabase db = connection.database();
    QSqlQuery query(db);
    query.setForwardOnly(true);
    QString file = db.databaseName();
    if (query.exec(QStringLiteral("PRAGMA database_list"))) {
        while (query.next()) {
            if (query.value(1).toString() == QLatin1String("main"))
                file = query.value(2).toString();
        }
    }
    QStringList problems;
    if (query.exec(QStringLiteral("PRAGMA main.integrity_check"))) {
        // A row may hold several lines of its own.
        while (query.next())
            problems << query.value(0).toString().split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        if (query.lastError().isValid())
            problems << SqlErrors::text(query.lastError());
    } else {
        // A file damaged badly enough fails the check itself.
        problems << SqlErrors::text(query.lastError());
    }
    // Exactly one "ok" line means the file is intact. Anything else, even an empty list, yields a
    // finding.
    if (problems == QStringList{QStringLiteral("ok")})
        return;
    Finding finding;
    finding.kind = Kind::DamagedFile;
    finding.file = file;
    finding.problems = problems;
    damaged << finding;
}

// Reads the three tables in turn into memory, then derives the four mismatch kinds from them in
// Kind order.
void CribCheck::compare(Result& result)
{
    // The part-program session reaches the library database too (the library file attached to it, or the
    // library database of the same server), so both are read in one snapshot.
    const QSqlDatabase partPrograms = m_partPrograms.database();
    // The driver quotes the schema name as an identifier so that it can prefix gagemaster.
    const QString librarySchema =
        partPrograms.driver()->escapeIdentifier(DataStore::gageLibrarySchema(), QSqlDriver::TableName);
    const QString libraryTable = librarySchema + QStringLiteral(".gagemaster");
    ReadTransaction read(m_partPrograms, QStringLiteral("the databases"));
    // Only the file back end needs the extra reads that fix the snapshots of main and the library
    // together.
    if (m_partPrograms.backend() == Backend::File)
        read.fixSnapshot({QStringLiteral("main"), librarySchema});

    QHash<int, Program> programs;
    {
        QSqlQuery query(partPrograms);
        exec(query, QStringLiteral("SELECT P_ID, P_PART_NUMBER, P_OPERATION FROM programs"),
             QStringLiteral("the part programs"));
        while (query.next()) {
            // Every row read here is known; programOf below gives known false for an id absent
            // from this table.
            Program program{integer(query.value(0)), query.value(1).toString(), query.value(2).toString(),
                            true};
            programs.insert(program.id, program);
            ++result.programs;
        }
        if (query.lastError().isValid())
            throw DataError(
                QStringLiteral("Cannot read the part programs: %1").arg(SqlErrors::text(query.lastError())));
    }
    // Returns a copy. For example, programOf(42) with no P_ID 42 yields id 42, empty texts and
    // known false, so findings still name the id.
    const auto programOf = [&programs](int id) { return programs.value(id, Program{id, {}, {}, false}); };

    QHash<int, LibraryGage> library;
    {
        QSqlQuery query(partPrograms);
        exec(query,
             QStringLiteral("SELECT gage_id, GageSN, Suffix, CheckedOut, CheckedOutKit FROM %1")
                 .arg(libraryTable),
             QStringLiteral("the gage library"));
        while (query.next()) {
            Gage gage;
            gage.id = integer(query.value(0));
            gage.serial = query.value(1).toString();
            gage.suffix = query.value(2).toString();
            gage.status = integer(query.value(3));
            gage.kit = integer(query.value(4));
            // A duplicate gage_id replaces the earlier entry, while gages still counts every row.
            library.insert(gage.id, LibraryGage{gage, false});
            ++result.gages;
        }
        if (query.lastError().isValid())
            throw DataError(
                QStringLiteral("Cannot read the gage library: %1").arg(SqlErrors::text(query.lastError())));
    }

    // One pass over the kit lines. Only the lines that end up in a finding, or may (lines at the machine),
    // are kept.
    QVector<Line> outWithoutGage;
    QVector<Line> toMissingGage;
    QHash<int, QVector<Line>> outLinesByGage;
    {
        QSqlQuery query(partPrograms);
        exec(query, QStringLiteral("SELECT S_COUNTER, S_ID, T_LINK, CheckedOut, GageSN, Suffix FROM gages"),
             QStringLiteral("the kit lines"));
        while (query.next()) {
            ++result.lines;
            const int programId = integer(query.value(1));
            const int link = integer(query.value(2));
            const int status = integer(query.value(3));
            // A link of 0 or less means no gage, so nothing is looked up. A positive link absent
            // from the library marks the line missing.
            const auto gage = link > 0 ? library.find(link) : library.end();
            const bool missing = link > 0 && gage == library.end();
            // Only a line of the gage's own kit clears it from GageOutWithoutLine, whatever that
            // line's status.
            if (gage != library.end() && gage->gage.kit == programId)
                gage->linkedByKit = true;
            // For example, a crib line linking gage 7, which the library holds, is skipped here.
            // The same line linking an absent gage 99 is kept.
            if (!missing && status != ksMachine)
                continue;

            Line line;
            line.counter = integer(query.value(0));
            line.link = link;
            line.serial = query.value(4).toString();
            line.suffix = query.value(5).toString();
            line.status = status;
            line.program = programOf(programId);
            if (gage != library.end()) {
                line.gage = gage->gage;
                // kitProgram is filled only for a gage recorded with a kit; kit 0 keeps the
                // default Program.
                if (line.gage->kit > 0)
                    line.gage->kitProgram = programOf(line.gage->kit);
            }
            if (missing)
                toMissingGage << line;
            // Example: a line of P_ID 5 linking gage 7 is held when gage 7 is at the machine with
            // CheckedOutKit 5. Any other combination makes a machine line a LineOutWithoutGage
            // finding.
            const bool heldByLine =
                gage != library.end() && gage->gage.status == ksMachine && gage->gage.kit == programId;
            // A machine line with link 0 or a missing gage also lands here, so one line can appear
            // under both LineOutWithoutGage and LineToMissingGage.
            if (status == ksMachine && !heldByLine)
                outWithoutGage << line;
            // Only machine lines are grouped by link; each group is then tested for several
            // programs.
            if (status == ksMachine && link > 0)
                outLinesByGage[link] << line;
        }
        if (query.lastError().isValid())
            throw DataError(
                QStringLiteral("Cannot read the kit lines: %1").arg(SqlErrors::text(query.lastError())));
    }

    QVector<Gage> unlinked;
    for (const LibraryGage& entry : std::as_const(library)) {
        // A gage at the machine with a kit that no line of that kit linked during the pass.
        if (entry.gage.status == ksMachine && entry.gage.kit > 0 && !entry.linkedByKit) {
            Gage gage = entry.gage;
            gage.kitProgram = programOf(gage.kit);
            unlinked << gage;
        }
    }
    // QHash iteration order is unspecified, so the gages are sorted by gage_id for a stable
    // report.
    std::sort(unlinked.begin(), unlinked.end(), [](const Gage& a, const Gage& b) { return a.id < b.id; });
    for (const Gage& gage : std::as_const(unlinked)) {
        Finding finding;
        finding.kind = Kind::GageOutWithoutLine;
        finding.gage = gage;
        result.findings << finding;
    }

    QList<int> shared;
    for (auto it = outLinesByGage.cbegin(); it != outLinesByGage.cend(); ++it) {
        QSet<int> kits;
        // Distinct P_IDs are counted. Two machine lines of one kit linking the same gage make no
        // finding; lines of kits 3 and 8 do.
        for (const Line& line : it.value())
            kits.insert(line.program.id);
        if (kits.size() > 1)
            shared << it.key();
    }
    // Shared gages are reported by ascending gage_id, and each finding holds all the gage's
    // machine lines.
    std::sort(shared.begin(), shared.end());
    for (int link : std::as_const(shared)) {
        Finding finding;
        finding.kind = Kind::GageOnSeveralKits;
        finding.lines = outLinesByGage.value(link);
        std::sort(finding.lines.begin(), finding.lines.end(), byProgramAndCounter);
        result.findings << finding;
    }

    // Both single-line kinds are handled alike, LineOutWithoutGage first. The vectors are reached
    // through pointers, so they are sorted in place and each line gets its own finding.
    for (const auto& [kind, lines] : {std::pair{Kind::LineOutWithoutGage, &outWithoutGage},
                                      std::pair{Kind::LineToMissingGage, &toMissingGage}}) {
        std::sort(lines->begin(), lines->end(), byProgramAndCounter);
        for (const Line& line : std::as_const(*lines)) {
            Finding finding;
            finding.kind = kind;
            finding.lines = {line};
            result.findings << finding;
        }
    }
}

} // namespace morvale
