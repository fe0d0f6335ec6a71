// Several morvalectl processes at once over one small crib, as workstations and a barcode station would
// run them: check-out, check-in, Substitute and the gage commands compete for the few copies of shared
// serials, on both back ends. Whatever the order the processes meet in:
//   - every command ends done (0), refused with one of the commands' own messages (1), or with a message
//     that says nothing was changed because another workstation changed or held the same data (3);
//   - no command that was refused or failed left a row changed: triggers log every updated row with the
//     process that wrote it, and as many processes wrote as commands were done (each of those writes at
//     least one row), every row while a done command that concerns it ran;
//   - "morvalectl check" finds nothing afterwards.
//
// The mix is one that no serial order of the same commands can make inconsistent: no kit names a serial
// on two lines (Substitute would release a gage that the other line still names), no line links a gage
// the library lacks, and the location commands are left out (To Machine and To Crib move lines that are
// "not in library" to the machine by design).

#include "TestDatabases.h"

#include "config/AppConfig.h"
#include "data/DbConnection.h"
#include "schema/DemoSchema.h"

#include <QDateTime>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QHash>
#include <QMap>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSet>
#include <QSqlError>
#include <QSqlQuery>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <functional>
#include <limits>
#include <memory>
#include <vector>

using namespace morvale;
using namespace morvale::test;

namespace {

constexpr int kWorkers = 4;
constexpr int kCommandsPerWorker = 60;

// The crib: six kits of three lines over five serials. SN-A has two copies and a permanent gage of machine
// M1, SN-E a single copy, the others two copies, and every serial is on the kits of three or four programs.
struct Kit
{
    int programId;
    const char* machine;
    QList<int> links; // the gage each line links at the start, lines S_COUNTER programId * 10 + 1, 2, 3
};
const Kit kKits[] = {
    {11, "M1", {101, 201, 301}}, {12, "M2", {102, 202, 401}}, {13, "M1", {201, 301, 501}},
    {14, "M2", {102, 302, 402}}, {15, "M1", {103, 401, 501}}, {16, "M2", {202, 302, 501}},
};
struct Gage
{
    int id;
    const char* serial;
    const char* suffix;
    int status;
    const char* machine;
};
const Gage kGages[] = {
    {101, "SN-A", "1", 0, ""}, {102, "SN-A", "2", 0, ""}, {103, "SN-A", "P", 18, "M1"},
    {201, "SN-B", "1", 0, ""}, {202, "SN-B", "2", 0, ""}, {301, "SN-C", "1", 0, ""},
    {302, "SN-C", "2", 0, ""}, {401, "SN-D", "1", 0, ""}, {402, "SN-D", "2", 0, ""},
    {501, "SN-E", "1", 0, ""},
};
constexpr int kPermanentGage = 103;

QString serialOf(int gageId)
{
    for (const Gage& gage : kGages) {
        if (gage.id == gageId)
            return QLatin1String(gage.serial);
    }
    return {};
}

const Kit& kitOf(int programId)
{
    for (const Kit& kit : kKits) {
        if (kit.programId == programId)
            return kit;
    }
    return kKits[0];
}

bool fill(TestDatabases& db)
{
    using D = TestDatabases::Database;
    const QString lines = DemoSchema::kitLineTable(db.backend());
    const QString library = DemoSchema::libraryTable(db.backend());
    bool ok = db.exec(D::PartPrograms, QStringLiteral("DELETE FROM programs")) &&
              db.exec(D::PartPrograms, QStringLiteral("DELETE FROM ") + lines) &&
              db.exec(D::GageLibrary, QStringLiteral("DELETE FROM ") + library);
    for (const Kit& kit : kKits) {
        ok = ok && db.exec(D::PartPrograms,
                           QStringLiteral("INSERT INTO programs (P_ID, P_PART_NUMBER, P_OPERATION, "
                                          "P_PART_DESCRIPTION, P_OP_DESCRIPTION, P_FIG_CODE, T_MACHINE, "
                                          "P_CHECKED_OUT) VALUES (?, ?, '10', 'Part', 'Mill', 'A', ?, 0)"),
                           {kit.programId, QStringLiteral("300-%1").arg(kit.programId),
                            QLatin1String(kit.machine)});
        for (int line = 0; line < kit.links.size(); ++line) {
            const int link = kit.links[line];
            ok = ok &&
                 db.exec(D::PartPrograms,
                         QStringLiteral("INSERT INTO %1 (S_COUNTER, S_ID, S_NUMBER, T_LINK, GageSN, Suffix, "
                                        "GageDescription, Category, GageLocation, PictureLink, Machine, "
                                        "CheckedOut) VALUES (?, ?, ?, ?, ?, '', 'Gage', 'Gage', 'Crib', '', "
                                        "'', 0)")
                             .arg(lines),
                         {kit.programId * 10 + line + 1, kit.programId, QString::number(line + 1), link,
                          serialOf(link)});
        }
    }
    for (const Gage& gage : kGages) {
        ok = ok &&
             db.exec(D::GageLibrary,
                     QStringLiteral("INSERT INTO %1 (gage_id, GageSN, Suffix, GageDescription, GageLocation, "
                                    "PictureLink, Active, Machine, CheckedOut, CheckedOutKit) "
                                    "VALUES (?, ?, ?, 'Gage', 'Crib', '', 1, ?, ?, 0)")
                         .arg(library),
                     {gage.id, QLatin1String(gage.serial), QLatin1String(gage.suffix),
                      QLatin1String(gage.machine), gage.status});
    }
    return ok;
}

enum class Kind { CheckOut, CheckIn, Substitute, GageCheckIn, GageCheckOut };

struct Command
{
    Kind kind = Kind::CheckOut;
    int programId = 0;
    int line = 0;
    int gageId = 0;
    int worker = 0;
    // Filled by the run: wall-clock milliseconds around the process, its exit status and standard error.
    qint64 start = 0;
    qint64 end = 0;
    int exit = -1;
    bool crashed = false;
    QString err;

    QStringList arguments() const
    {
        switch (kind) {
        case Kind::CheckOut:
            return {QStringLiteral("checkout"), QString::number(programId)};
        case Kind::CheckIn:
            return {QStringLiteral("checkin"), QString::number(programId)};
        case Kind::Substitute:
            return {QStringLiteral("substitute"), QString::number(programId), QString::number(line),
                    QString::number(gageId)};
        case Kind::GageCheckIn:
            return {QStringLiteral("gage-checkin"), QString::number(gageId)};
        case Kind::GageCheckOut:
            return {QStringLiteral("gage-checkout"), QString::number(gageId)};
        }
        return {};
    }
    QString describe(qint64 origin) const
    {
        return QStringLiteral("worker %1: %2 [%3..%4 ms] exit %5%6: %7")
            .arg(worker)
            .arg(arguments().join(QLatin1Char(' ')))
            .arg(start - origin)
            .arg(end - origin)
            .arg(exit)
            .arg(crashed ? QStringLiteral(" (crashed)") : QString(), err.trimmed());
    }
};

// The same commands on every run: the order the processes meet in is what varies.
QVector<Command> commandList()
{
    QVector<Command> commands;
    for (int worker = 1; worker <= kWorkers; ++worker) {
        QRandomGenerator random(quint32(4700 + worker));
        for (int i = 0; i < kCommandsPerWorker; ++i) {
            Command c;
            c.worker = worker;
            const Kit& kit = kKits[random.bounded(int(std::size(kKits)))];
            const int pick = random.bounded(100);
            if (pick < 30) {
                c.kind = Kind::CheckOut;
                c.programId = kit.programId;
            } else if (pick < 55) {
                c.kind = Kind::CheckIn;
                c.programId = kit.programId;
            } else if (pick < 80) {
                c.kind = Kind::Substitute;
                c.programId = kit.programId;
                c.line = random.bounded(int(kit.links.size())) + 1;
                // Mostly a copy of the line's serial; now and then a gage of another serial.
                const QString serial = serialOf(kit.links[c.line - 1]);
                const bool anySerial = random.bounded(10) == 0;
                QVector<int> choice;
                for (const Gage& gage : kGages) {
                    if (anySerial || QLatin1String(gage.serial) == serial)
                        choice << gage.id;
                }
                c.gageId = choice[random.bounded(int(choice.size()))];
            } else {
                c.kind = pick < 90 ? Kind::GageCheckIn : Kind::GageCheckOut;
                c.gageId = kGages[random.bounded(int(std::size(kGages)))].id;
            }
            commands << c;
        }
    }
    return commands;
}

// Runs each worker's commands one after the other, the workers at the same time; meanwhile is called once
// a fifth of the commands have ended. False when they did not all end within the time given.
bool runWorkers(QVector<Command>& commands, const QString& dataDir, int timeoutMs,
                const std::function<void()>& meanwhile)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // The user's own data folders are never looked at.
    env.insert(QStringLiteral("XDG_DATA_HOME"), dataDir + QStringLiteral("xdg-data"));
    env.insert(QStringLiteral("XDG_CONFIG_DIRS"), dataDir + QStringLiteral("xdg-config"));
    QVector<QVector<Command*>> queues(kWorkers);
    for (Command& c : commands)
        queues[c.worker - 1] << &c;

    QEventLoop loop;
    int running = kWorkers;
    std::vector<std::unique_ptr<QProcess>> processes;
    QVector<int> next(kWorkers, 0);
    qsizetype ended = 0;
    std::function<void(int)> startNext = [&](int w) {
        if (next[w] >= queues[w].size()) {
            if (--running == 0)
                loop.quit();
            return;
        }
        Command& c = *queues[w][next[w]];
        c.start = QDateTime::currentMSecsSinceEpoch();
        processes[w]->start(QStringLiteral(MORVALECTL_PATH),
                            QStringList{QStringLiteral("--data-dir"), dataDir} + c.arguments());
    };
    for (int w = 0; w < kWorkers; ++w) {
        auto process = std::make_unique<QProcess>();
        process->setProcessEnvironment(env);
        process->setStandardOutputFile(QProcess::nullDevice());
        QProcess* p = process.get();
        const auto end = [&, w, p](bool crashed, int exit) {
            Command& c = *queues[w][next[w]];
            c.end = QDateTime::currentMSecsSinceEpoch();
            c.crashed = crashed;
            c.exit = crashed ? -1 : exit;
            c.err += QString::fromUtf8(p->readAllStandardError());
            ++next[w];
            if (++ended == commands.size() / 5)
                meanwhile();
            QTimer::singleShot(0, &loop, [&startNext, w] { startNext(w); });
        };
        QObject::connect(p, &QProcess::finished, &loop, [end](int exit, QProcess::ExitStatus status) {
            end(status != QProcess::NormalExit, exit);
        });
        QObject::connect(p, &QProcess::errorOccurred, &loop, [end](QProcess::ProcessError error) {
            if (error == QProcess::FailedToStart)
                end(true, -1);
        });
        processes.push_back(std::move(process));
    }
    bool timedOut = false;
    QTimer::singleShot(timeoutMs, &loop, [&] {
        timedOut = true;
        loop.quit();
    });
    for (int w = 0; w < kWorkers; ++w)
        startNext(w);
    loop.exec();
    return !timedOut;
}

const QString kNotSameSerial = QStringLiteral("Not the Same GageSN\nCan't Change it");
const QString kAlreadyOut = QStringLiteral("This Tool is Already Checked Out");
const QString kOtherMachine =
    QStringLiteral("This is a Permanent Gage of Machine M1\nCan't Use it for a Kit of Another Machine");
const QString kPermanent = QStringLiteral("Can't Change a Permanent Machine Gage");

// How a command may end whatever the other processes did: whether it can be done, and the refusals it may
// meet. Ending with "nothing was changed" is open to every command.
struct Allowed
{
    bool done = true;
    QStringList refusals;
};

Allowed allowedFor(const Command& c)
{
    switch (c.kind) {
    case Kind::CheckOut:
    case Kind::CheckIn:
        return {};
    case Kind::GageCheckIn:
    case Kind::GageCheckOut:
        return c.gageId == kPermanentGage ? Allowed{false, {kPermanent}} : Allowed{};
    case Kind::Substitute: {
        const Kit& kit = kitOf(c.programId);
        if (serialOf(c.gageId) != serialOf(kit.links[c.line - 1]))
            return {false, {kNotSameSerial}};
        if (c.gageId == kPermanentGage)
            return QLatin1String(kit.machine) == QLatin1String("M1") ? Allowed{}
                                                                     : Allowed{false, {kOtherMachine}};
        return {true, {kAlreadyOut}};
    }
    }
    return {};
}

enum class Outcome { Done, Refused, NothingChanged, Unexpected };

// How the one line begins that a done command prints on standard error to say what it did.
QLatin1String summaryStart(Kind kind)
{
    switch (kind) {
    case Kind::CheckOut:
    case Kind::GageCheckOut:
        return QLatin1String("Checked out ");
    case Kind::CheckIn:
    case Kind::GageCheckIn:
        return QLatin1String("Checked in ");
    case Kind::Substitute:
        break;
    }
    return QLatin1String("Substituted ");
}

// Sorts a command's end by its exit status and standard error (a done command's holds only the line that
// says what it did); detail receives the refusal's message or the kind of "nothing was changed".
Outcome outcomeOf(const Command& c, QString& detail)
{
    if (c.crashed)
        return Outcome::Unexpected;
    QString err = c.err;
    // The gage commands say what they were asked and answered before they begin.
    for (const char* question :
         {"Do You Want to Check This Gage In? Yes\n", "Do You Want to Check This Gage Out? Yes\n"}) {
        if ((c.kind == Kind::GageCheckIn || c.kind == Kind::GageCheckOut) &&
            err.startsWith(QLatin1String(question)))
            err.remove(0, qsizetype(qstrlen(question)));
    }
    const Allowed allowed = allowedFor(c);
    switch (c.exit) {
    case 0: {
        const bool saysWhatItDid = err.startsWith(summaryStart(c.kind)) && err.count(QLatin1Char('\n')) == 1 &&
                                   err.endsWith(QLatin1Char('\n'));
        return allowed.done && saysWhatItDid ? Outcome::Done : Outcome::Unexpected;
    }
    case 1:
        detail = err.chopped(err.endsWith(QLatin1Char('\n')) ? 1 : 0);
        return allowed.refusals.contains(detail) ? Outcome::Refused : Outcome::Unexpected;
    case 3: {
        static const QRegularExpression changed(QStringLiteral(
            "^morvalectl: [^\\n]+ was changed at another workstation; nothing was changed\\. Refresh "
            "and try again\\.\\n$"));
        static const QRegularExpression busy(QStringLiteral(
            "^morvalectl: Another workstation is changing the same data and the database stayed "
            "busy, so [^\\n]+ was not done; nothing was changed\\. Try again in a moment\\.\\n$"));
        if (changed.match(err).hasMatch()) {
            detail = QStringLiteral("changed at another workstation");
            return Outcome::NothingChanged;
        }
        if (busy.match(err).hasMatch()) {
            detail = QStringLiteral("busy");
            return Outcome::NothingChanged;
        }
        return Outcome::Unexpected;
    }
    default:
        return Outcome::Unexpected;
    }
}

// One updated row as the change log shows it.
struct Change
{
    QChar table; // P programs, L kit lines, G library gages
    int key = 0; // P_ID, S_COUNTER, gage_id
    qint64 at = 0;
    qint64 tx = 0;
};

// Triggers that log every updated row of the three tables into a table "changelog" of the same database,
// with the time of the writing statement in milliseconds and who wrote it: on the server the session (one
// per morvalectl process), in a database file the connection's count of changes so far (in both files
// together), which is 0 at the first write of each process. A rolled-back transaction takes its log rows
// with it.
class ChangeLog final
{
public:
    explicit ChangeLog(const TestDatabases& db) : m_db(db) {}
    ~ChangeLog() { remove(); }
    Q_DISABLE_COPY_MOVE(ChangeLog)

    bool install(QString& error)
    {
        const bool file = m_db.backend() == Backend::File;
        const QString table =
            file ? QStringLiteral("CREATE TABLE changelog (seq INTEGER PRIMARY KEY AUTOINCREMENT, tbl TEXT, "
                                  "k INTEGER, at INTEGER, tx INTEGER)")
                 : QStringLiteral(
                       "CREATE TABLE changelog (seq BIGINT AUTO_INCREMENT PRIMARY KEY, tbl CHAR(1), "
                       "k INT, at BIGINT, tx BIGINT) ENGINE=InnoDB");
        const QString trigger =
            file ? QStringLiteral(
                       "CREATE TRIGGER changelog_%1 AFTER UPDATE ON %1 BEGIN INSERT INTO changelog "
                       "(tbl, k, at, tx) VALUES ('%2', NEW.%3, CAST(strftime('%s', 'now') AS INTEGER) "
                       "* 1000 + CAST(round(strftime('%f', 'now') * 1000) AS INTEGER) % 1000, "
                       "total_changes()); END")
                 : QStringLiteral("CREATE TRIGGER changelog_%1 AFTER UPDATE ON %1 FOR EACH ROW INSERT INTO "
                                  "changelog (tbl, k, at, tx) VALUES ('%2', NEW.%3, "
                                  "FLOOR(UNIX_TIMESTAMP(NOW(6)) * 1000), CONNECTION_ID())");
        m_installed = true;
        return exec(TestDatabases::Database::PartPrograms,
                    {table,
                     trigger.arg(QStringLiteral("programs"), QStringLiteral("P"), QStringLiteral("P_ID")),
                     trigger.arg(DemoSchema::kitLineTable(m_db.backend()), QStringLiteral("L"),
                                 QStringLiteral("S_COUNTER"))},
                    error) &&
               exec(TestDatabases::Database::GageLibrary,
                    {table, trigger.arg(DemoSchema::libraryTable(m_db.backend()), QStringLiteral("G"),
                                        QStringLiteral("gage_id"))},
                    error);
    }

    // Every committed change of both databases; error set when the logs cannot be read.
    QVector<Change> read(QString& error) const
    {
        QVector<Change> changes;
        for (const auto which :
             {TestDatabases::Database::PartPrograms, TestDatabases::Database::GageLibrary}) {
            const auto connection = open(which);
            QSqlQuery query(connection->database());
            if (!query.exec(QStringLiteral("SELECT tbl, k, at, tx FROM changelog ORDER BY seq"))) {
                error = query.lastError().text();
                return {};
            }
            while (query.next()) {
                changes << Change{query.value(0).toString().at(0), query.value(1).toInt(),
                                  query.value(2).toLongLong(), query.value(3).toLongLong()};
            }
        }
        return changes;
    }

    // How many processes committed a change: the sessions that wrote, or the writes that were the first of
    // their connection.
    qsizetype writers(const QVector<Change>& changes) const
    {
        QSet<qint64> sessions;
        qsizetype firsts = 0;
        for (const Change& change : changes) {
            sessions.insert(change.tx);
            firsts += change.tx == 0 ? 1 : 0;
        }
        return m_db.backend() == Backend::File ? firsts : sessions.size();
    }

private:
    std::unique_ptr<DbConnection> open(TestDatabases::Database which) const
    {
        static int number = 0;
        return m_db.connect(which, QStringLiteral("changelog-%1").arg(++number));
    }

    bool exec(TestDatabases::Database which, const QStringList& statements, QString& error) const
    {
        try {
            const auto connection = open(which);
            QSqlQuery query(connection->database());
            for (const QString& sql : statements) {
                if (!query.exec(sql)) {
                    error = sql + QStringLiteral(": ") + query.lastError().text();
                    return false;
                }
            }
        } catch (const std::exception&) {
            error = QStringLiteral("cannot connect to the fixture's databases");
            return false;
        }
        return true;
    }

    // The server's databases outlive the test: the next fixture must find no triggers on its tables.
    void remove()
    {
        if (!m_installed || m_db.backend() != Backend::MySQL)
            return;
        QString ignored;
        exec(TestDatabases::Database::PartPrograms,
             {QStringLiteral("DROP TRIGGER IF EXISTS changelog_programs"),
              QStringLiteral("DROP TRIGGER IF EXISTS changelog_") + DemoSchema::kitLineTable(m_db.backend()),
              QStringLiteral("DROP TABLE IF EXISTS changelog")},
             ignored);
        exec(TestDatabases::Database::GageLibrary,
             {QStringLiteral("DROP TRIGGER IF EXISTS changelog_") + DemoSchema::libraryTable(m_db.backend()),
              QStringLiteral("DROP TABLE IF EXISTS changelog")},
             ignored);
    }

    const TestDatabases& m_db;
    bool m_installed = false;
};

// Whether a command that ended done can have written a change: it ran around it and it concerns the row.
bool explains(const Command& c, const Change& change)
{
    if (c.exit != 0 || c.crashed || change.at < c.start || change.at > c.end)
        return false;
    const bool gage = change.table == QLatin1Char('G');
    switch (c.kind) {
    case Kind::CheckOut:
    case Kind::CheckIn:
    case Kind::Substitute: {
        if (!gage)
            return (change.table == QLatin1Char('P') ? change.key : change.key / 10) == c.programId;
        for (int link : kitOf(c.programId).links) {
            if (serialOf(link) == serialOf(change.key))
                return true;
        }
        return false;
    }
    case Kind::GageCheckIn:
        // It also resets the lines of any kit that link the gage.
        return gage ? change.key == c.gageId : change.table == QLatin1Char('L');
    case Kind::GageCheckOut:
        return gage && change.key == c.gageId;
    }
    return false;
}

// Another workstation that keeps a lock for longer than the lock timeout (10 s): on the server the row of
// gage 301 (SN-C), so that commands wait for it half-way and give up after the rows they posted before; with
// database files the write lock of the part-program file, so that commands give up before they begin.
class LockHolder final
{
public:
    explicit LockHolder(const TestDatabases& db) : m_db(db) {}
    ~LockHolder() { release(); }
    Q_DISABLE_COPY_MOVE(LockHolder)

    // Errors are kept for error(): the commands run on meanwhile.
    void take()
    {
        try {
            const bool file = m_db.backend() == Backend::File;
            m_connection = m_db.connect(file ? TestDatabases::Database::PartPrograms
                                             : TestDatabases::Database::GageLibrary,
                                        QStringLiteral("lock-holder"));
            QSqlQuery query(m_connection->database());
            const QStringList statements =
                file ? QStringList{QStringLiteral("BEGIN IMMEDIATE")}
                     : QStringList{
                           QStringLiteral("START TRANSACTION"),
                           QStringLiteral("SELECT gage_id FROM gagemaster WHERE gage_id = 301 FOR UPDATE")};
            for (const QString& sql : statements) {
                if (!query.exec(sql)) {
                    m_error = sql + QStringLiteral(": ") + query.lastError().text();
                    return;
                }
                while (query.next()) {
                }
            }
        } catch (const std::exception&) {
            m_error = QStringLiteral("the lock holder cannot connect");
        }
    }
    void release()
    {
        if (!m_connection)
            return;
        QSqlQuery(m_connection->database()).exec(QStringLiteral("ROLLBACK"));
        m_connection.reset();
    }
    const QString& error() const { return m_error; }

private:
    const TestDatabases& m_db;
    std::unique_ptr<DbConnection> m_connection;
    QString m_error;
};

} // namespace

class TestContention final : public QObject
{
    Q_OBJECT

private slots:
    void commandsAtOnce_data() { addBackendRows(); }
    void commandsAtOnce();
};

void TestContention::commandsAtOnce()
{
    QFETCH(QString, backend);
    TestDatabases db;
    QVERIFY2(db.create(backend), qPrintable(db.errorText()));
    QVERIFY(fill(db));
    ChangeLog log(db);
    QString error;
    QVERIFY2(log.install(error), qPrintable(error));
    QVERIFY(db.writeConfigFile()); // Morvale.ini selecting the fixture, for commands that change data

    QVector<Command> commands = commandList();
    const qint64 origin = QDateTime::currentMSecsSinceEpoch();
    LockHolder holder(db);
    QObject scope; // ends the holder's timer with this test
    const bool ran = runWorkers(commands, db.userDataDir(), 240000, [&] {
        holder.take();
        QTimer::singleShot(11000, &scope, [&] { holder.release(); });
    });
    holder.release();
    QVERIFY2(ran, "the processes did not end within four minutes");
    QVERIFY2(holder.error().isEmpty(), qPrintable(holder.error()));
    const qint64 took = QDateTime::currentMSecsSinceEpoch() - origin;

    // Every command ended in one of the ways it may.
    QStringList unexpected;
    QMap<QString, int> refusals;
    QMap<QString, int> nothingChanged;
    QStringList gaveUp;
    int done = 0;
    for (const Command& c : std::as_const(commands)) {
        QString detail;
        switch (outcomeOf(c, detail)) {
        case Outcome::Done:
            ++done;
            break;
        case Outcome::Refused:
            ++refusals[detail];
            break;
        case Outcome::NothingChanged:
            ++nothingChanged[detail];
            gaveUp << c.arguments().join(QLatin1Char(' '));
            break;
        case Outcome::Unexpected:
            unexpected << c.describe(origin);
            break;
        }
    }
    int overlapping = 0;
    for (const Command& c : std::as_const(commands)) {
        for (const Command& other : std::as_const(commands)) {
            if (other.worker != c.worker && other.start < c.end && other.end > c.start) {
                ++overlapping;
                break;
            }
        }
    }
    const auto counts = [](const QMap<QString, int>& map) {
        QStringList parts;
        for (auto it = map.cbegin(); it != map.cend(); ++it)
            parts << QStringLiteral("%1 \"%2\"")
                         .arg(it.value())
                         .arg(QString(it.key()).replace(QLatin1Char('\n'), QLatin1Char(' ')));
        return parts.join(QStringLiteral(", "));
    };
    int refused = 0;
    for (int n : std::as_const(refusals))
        refused += n;
    int failed = 0;
    for (int n : std::as_const(nothingChanged))
        failed += n;
    qInfo("%s: %lld commands in %d processes at once, %.1f s; %d ran while another process's command ran",
          qPrintable(backend), qlonglong(commands.size()), kWorkers, double(took) / 1000.0, overlapping);
    qInfo("done %d; refused %d (%s); nothing changed %d (%s)%s%s", done, refused,
          qPrintable(counts(refusals)), failed, qPrintable(counts(nothingChanged)),
          gaveUp.isEmpty() ? "" : ": ", qPrintable(gaveUp.join(QStringLiteral(", "))));
    QVERIFY2(unexpected.isEmpty(), qPrintable(QStringLiteral("commands that ended otherwise:\n") +
                                              unexpected.join(QLatin1Char('\n'))));

    QProcess check;
    check.start(QStringLiteral(MORVALECTL_PATH),
                QStringList{QStringLiteral("--data-dir"), db.userDataDir(), QStringLiteral("check")});
    QVERIFY(check.waitForFinished(120000));
    QVERIFY2(check.exitStatus() == QProcess::NormalExit && check.exitCode() == 0,
             qPrintable(QString::fromUtf8(check.readAllStandardOutput() + check.readAllStandardError())));

    // Every command that ended done wrote at least one row, in one process of its own: as many processes
    // committed changes as commands were done, so no refused or failed command left a row changed.
    const QVector<Change> changes = log.read(error);
    QVERIFY2(error.isEmpty(), qPrintable(error));
    QStringList notDone;
    for (const Command& c : std::as_const(commands)) {
        if (c.exit != 0)
            notDone << c.describe(origin);
    }
    QVERIFY2(log.writers(changes) == done,
             qPrintable(
                 QStringLiteral("%1 processes committed changes, but %2 commands were done; the others:\n%3")
                     .arg(log.writers(changes))
                     .arg(done)
                     .arg(notDone.join(QLatin1Char('\n')))));
    // And each change was written while a done command that concerns the row ran.
    QStringList report;
    for (const Change& change : changes) {
        if (std::any_of(commands.cbegin(), commands.cend(),
                        [&](const Command& c) { return explains(c, change); }))
            continue;
        report << QStringLiteral("row %1%2 written at %3 ms; the commands running then:")
                      .arg(change.table)
                      .arg(change.key)
                      .arg(change.at - origin);
        for (const Command& c : std::as_const(commands)) {
            if (c.start <= change.at && c.end >= change.at)
                report << QStringLiteral("  ") + c.describe(origin);
        }
    }
    QVERIFY2(report.isEmpty(),
             qPrintable(QStringLiteral("changes no done command made:\n") + report.join(QLatin1Char('\n'))));

    qInfo("the databases took %lld row changes from %lld processes, one for each command done; each row was "
          "written while a done command on it ran",
          qlonglong(changes.size()), qlonglong(log.writers(changes)));
}

QTEST_MAIN(TestContention)
#include "tst_contention.moc"
