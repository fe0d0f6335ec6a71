#pragma once

#include <QString>
#include <QStringList>
#include <QVector>
#include <optional>

namespace morvale {

class DbConnection;

// Reads the part-program database (programs, gages) and the gage library (gagemaster) of one back end and
// lists where kit lines and library gages disagree, with the rows involved, so that someone can put them
// right. On the file back end it also runs SQLite's integrity check of both files.
//
// It changes nothing: both databases are read through the part-program connection of a DataStore (which
// reaches the library database too) inside one read-only transaction that is rolled back at the end, so a
// command committed meanwhile at another workstation is seen whole or not at all. Each table is read once,
// whatever its size.
class CribCheck final
{
public:
    enum class Kind {
        GageOutWithoutLine, // a library gage out (1) with a kit (> 0) that no line of that kit links
        GageOnSeveralKits,  // a gage linked by lines at the machine (1) of two or more part programs
        LineOutWithoutGage, // a line at the machine whose gage is not out with the line's program
        LineToMissingGage,  // a line linking (T_LINK > 0) a gage the library does not hold
        DamagedFile,        // a database file that fails SQLite's integrity check
    };

    // A part program as a finding names it; known is false when no programs row has that P_ID.
    struct Program
    {
        int id = 0;
        QString partNumber;
        QString operation;
        bool known = false;
    };

    struct Gage
    {
        int id = 0; // gage_id
        QString serial;
        QString suffix;
        int status = 0;     // CheckedOut
        int kit = 0;        // CheckedOutKit
        Program kitProgram; // the program of kit, when kit > 0
    };

    struct Line
    {
        int counter = 0; // S_COUNTER
        int link = 0;    // T_LINK
        QString serial;
        QString suffix;
        int status = 0;           // CheckedOut
        Program program;          // S_ID
        std::optional<Gage> gage; // the linked library gage, when the library holds it
    };

    struct Finding
    {
        Kind kind = Kind::GageOutWithoutLine;
        std::optional<Gage> gage; // GageOutWithoutLine: the gage
        QVector<Line> lines;      // GageOnSeveralKits: the lines at the machine linking one gage, by P_ID;
                                  // LineOutWithoutGage, LineToMissingGage: the line
        QString file;             // DamagedFile: the path of the file
        QStringList problems;     // DamagedFile: what the integrity check reported
    };

    struct Result
    {
        // In the order of Kind; within a kind by gage_id, or by P_ID and S_COUNTER.
        QVector<Finding> findings;
        int programs = 0; // rows read
        int lines = 0;
        int gages = 0;
        bool integrityChecked = false; // the files' integrity check ran (file back end)
        // When a damaged file could not be read for the other checks: the database's error; those checks
        // found nothing then because they did not run.
        QString unread;

        int count(Kind kind) const;
        bool clean() const { return findings.isEmpty() && unread.isEmpty(); }
    };

    CribCheck(DbConnection& partPrograms, DbConnection& gageLibrary);
    Q_DISABLE_COPY_MOVE(CribCheck)

    // Throws DataError when a database cannot be read and no damage found by the integrity check explains it.
    Result run();

private:
    void checkIntegrity(DbConnection& connection, QVector<Finding>& damaged);
    void compare(Result& result);

    DbConnection& m_partPrograms;
    DbConnection& m_gageLibrary;
};

} // namespace morvale
