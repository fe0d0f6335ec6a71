// The MariaDB server lost in the middle of a loop of kit commands on one long-lived DataStore, as a
// workstation meets a server crash: the command the server dies under and every command during the outage
// fail in seconds with a message that says nothing was changed, the first command after the restart goes
// through on a reopened session, and the crib check finds nothing.
//
// The server is a throwaway one of this test's own (its own data folder and port), never the suite's shared
// server, which other tests use at the same time. mariadbd and mariadb-install-db must be installed
// (scripts/install-deps.sh does it): without them the test fails.

#include "RecordingPrompt.h"
#include "TestDatabases.h"

#include "data/DataError.h"
#include "data/DataStore.h"
#include "data/Dataset.h"
#include "data/DbConnection.h"
#include "workflow/CribCheck.h"
#include "workflow/KitWorkflow.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <memory>
#include <optional>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <unistd.h>

using namespace morvale;
using namespace morvale::test;

namespace {

// A command that fails without a hang ends well inside this; it is no speed target.
constexpr qint64 kHangMs = 60000;

QString findProgram(const QString& name)
{
    QString path = QStandardPaths::findExecutable(name);
    if (path.isEmpty())
        path = QStandardPaths::findExecutable(
            name,
            {QStringLiteral("/usr/sbin"), QStringLiteral("/usr/local/sbin"), QStringLiteral("/usr/bin")});
    return path;
}

// A TCP port on 127.0.0.1 that nothing listens on just now.
int freePort()
{
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    if (fd < 0)
        return 0;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = 0;
    socklen_t length = sizeof(address);
    int port = 0;
    if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0 &&
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) == 0)
        port = ntohs(address.sin_port);
    ::close(fd);
    return port;
}

// A MariaDB server in a temporary folder, on a free port, root without a password. It is killed when this
// object goes, and the kernel kills it when the test process dies first; its folder is removed.
class ThrowawayServer final
{
public:
    ThrowawayServer() = default;
    ~ThrowawayServer() { kill(); }
    Q_DISABLE_COPY_MOVE(ThrowawayServer)

    bool install(QString& error)
    {
        m_server = findProgram(QStringLiteral("mariadbd"));
        const QString installer = findProgram(QStringLiteral("mariadb-install-db"));
        if (m_server.isEmpty() || installer.isEmpty()) {
            error =
                QStringLiteral("mariadbd and mariadb-install-db are needed (scripts/install-deps.sh installs "
                               "them)");
            return false;
        }
        if (!m_dir.isValid()) {
            error = QStringLiteral("no temporary folder: ") + m_dir.errorString();
            return false;
        }
        m_port = freePort();
        if (m_port == 0) {
            error = QStringLiteral("no free port on 127.0.0.1");
            return false;
        }
        QProcess process;
        process.setProcessChannelMode(QProcess::MergedChannels);
        process.start(installer,
                      QStringList{QStringLiteral("--no-defaults"), QStringLiteral("--datadir=") + dataDir(),
                                  QStringLiteral("--auth-root-authentication-method=normal"),
                                  QStringLiteral("--skip-test-db")}
                          << userArguments());
        if (!process.waitForFinished(180000) || process.exitStatus() != QProcess::NormalExit ||
            process.exitCode() != 0) {
            error = QStringLiteral("mariadb-install-db failed: ") + QString::fromLocal8Bit(process.readAll());
            return false;
        }
        return true;
    }

    // Starts mariadbd on the installed folder and waits until it answers.
    bool start(QString& error)
    {
        m_process = std::make_unique<QProcess>();
        // What the server says before its log file is open goes beside it.
        m_process->setProcessChannelMode(QProcess::MergedChannels);
        m_process->setStandardOutputFile(m_dir.filePath(QStringLiteral("console.log")), QIODevice::Append);
        m_process->setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGKILL); });
        const QString dir = m_dir.path();
        m_process->start(
            m_server,
            QStringList{QStringLiteral("--no-defaults"), QStringLiteral("--datadir=") + dataDir(),
                        QStringLiteral("--socket=") + dir + QStringLiteral("/mysqld.sock"),
                        QStringLiteral("--pid-file=") + dir + QStringLiteral("/mysqld.pid"),
                        // Its own tmpdir: a starting server removes every "#sql..." file in its tmpdir, and in
                        // /tmp those would be the temporary tables of the shared test server.
                        QStringLiteral("--tmpdir=") + dir,
                        QStringLiteral("--port=%1").arg(m_port), QStringLiteral("--bind-address=127.0.0.1"),
                        QStringLiteral("--skip-name-resolve"),
                        QStringLiteral("--innodb-buffer-pool-size=32M"),
                        QStringLiteral("--log-error=") + dir + QStringLiteral("/error.log")}
                << userArguments());
        if (!m_process->waitForStarted(30000)) {
            error = QStringLiteral("mariadbd did not start: ") + m_process->errorString();
            return false;
        }
        QElapsedTimer waited;
        waited.start();
        while (waited.elapsed() < 120000) {
            if (m_process->state() == QProcess::NotRunning) {
                error = QStringLiteral("mariadbd ended; its log:\n") + log();
                return false;
            }
            try {
                DbConnection probe(QStringLiteral("throwaway-server-probe"), Backend::MySQL);
                probe.openMySQL(host(), m_port, user(), QString(), QString());
                return true;
            } catch (const DataError&) {
                QTest::qWait(200);
            }
        }
        error = QStringLiteral("mariadbd did not answer within two minutes; its log:\n") + log();
        return false;
    }

    // Ends the server at once, as a crash would, and waits until it is gone.
    void kill()
    {
        if (!m_process || m_process->state() == QProcess::NotRunning)
            return;
        m_process->kill();
        m_process->waitForFinished(30000);
    }

    static QString host() { return QStringLiteral("127.0.0.1"); }
    static QString user() { return QStringLiteral("root"); }
    int port() const { return m_port; }

private:
    QString dataDir() const { return m_dir.filePath(QStringLiteral("data")); }
    static QStringList userArguments()
    {
        // The server refuses to run as root unless told to.
        return ::getuid() == 0 ? QStringList{QStringLiteral("--user=root")} : QStringList{};
    }
    QString log() const
    {
        QString text;
        for (const char* name : {"console.log", "error.log"}) {
            QFile file(m_dir.filePath(QLatin1String(name)));
            if (file.open(QIODevice::ReadOnly))
                text += QString::fromLocal8Bit(file.readAll());
        }
        return text;
    }

    QTemporaryDir m_dir;
    QString m_server;
    int m_port = 0;
    std::unique_ptr<QProcess> m_process;
};

// The status columns of every row, read through fresh connections of the fixture:
// "P1=0 ... L10=0@1 ... G1=0/0 ..." (program status; line status @ T_LINK; gage status / CheckedOutKit).
// With full set, every column of every row, to show that nothing at all was changed.
QString crib(const TestDatabases& db, bool full = false)
{
    static int number = 0;
    ++number;
    const auto partPrograms = db.connect(TestDatabases::Database::PartPrograms,
                                         QStringLiteral("serverloss-corveth-%1").arg(number));
    const auto library =
        db.connect(TestDatabases::Database::GageLibrary, QStringLiteral("serverloss-gages-%1").arg(number));
    struct Table
    {
        DbConnection* connection;
        const char* sql;
        const char* format; // %1 key, %2 and %3 the next two columns
    };
    const Table tables[] = {
        {partPrograms.get(), "SELECT P_ID, P_CHECKED_OUT, '', programs.* FROM programs ORDER BY P_ID",
         "P%1=%2%3"},
        {partPrograms.get(), "SELECT S_COUNTER, CheckedOut, T_LINK, gages.* FROM gages ORDER BY S_COUNTER",
         "L%1=%2@%3"},
        {library.get(),
         "SELECT gage_id, CheckedOut, CheckedOutKit, gagemaster.* FROM gagemaster ORDER BY gage_id",
         "G%1=%2/%3"},
    };
    QStringList out;
    for (const Table& table : tables) {
        QSqlQuery query = table.connection->run(QString::fromLatin1(table.sql));
        while (query.next()) {
            QString row =
                QString::fromLatin1(table.format)
                    .arg(query.value(0).toString(), query.value(1).toString(), query.value(2).toString());
            if (full) {
                for (int i = 3; i < query.record().count(); ++i)
                    row += QLatin1Char('|') + query.value(i).toString();
            }
            out << row;
        }
    }
    return out.join(QLatin1Char(' '));
}

} // namespace

class TestServerLoss final : public QObject
{
    Q_OBJECT

private slots:
    void serverKilledDuringLoop();
};

void TestServerLoss::serverKilledDuringLoop()
{
    ThrowawayServer server;
    QString error;
    QVERIFY2(server.install(error), qPrintable(error));
    QVERIFY2(server.start(error), qPrintable(error));

    // The fixture goes to this server.
    TestDatabases db;
    db.setServer(TestServer{server.host(), server.port(), server.user(), QString()});
    QVERIFY2(db.create(QStringLiteral("mysql")), qPrintable(db.errorText()));

    DataStore store;
    RecordingPrompt prompt;
    const AppConfig config = db.config();
    QVERIFY(store.connectBackend(config, db.userDataDir(), prompt) == DataStore::ConnectResult::Connected);
    KitWorkflow workflow(*store.programs(), *store.kitLines(), *store.library(),
                         *store.partProgramConnection(), prompt, config);

    struct Outcome
    {
        std::optional<DataError> error;
        qint64 ms = 0;
    };
    using KitCommand = std::optional<KitCommandSummary> (KitWorkflow::*)();
    const auto command = [&](KitCommand run, int programId) {
        Outcome outcome;
        QElapsedTimer timer;
        timer.start();
        try {
            if (!workflow.selectProgram(programId))
                throw DataError(QStringLiteral("program %1 is not listed").arg(programId));
            (workflow.*run)();
        } catch (const DataError& e) {
            outcome.error = e;
        }
        outcome.ms = timer.elapsed();
        return outcome;
    };
    const auto failedCleanly = [](const Outcome& outcome, const char* what) {
        if (!outcome.error)
            return QStringLiteral("%1 did not fail").arg(QLatin1String(what));
        const QString text = outcome.error->message();
        if (outcome.error->reason() != DataError::Reason::ConnectionLost ||
            !text.contains(QLatin1String("cannot be reached")) ||
            !text.contains(QLatin1String("nothing was changed")))
            return QStringLiteral("%1 failed with another error: %2").arg(QLatin1String(what), text);
        if (outcome.ms > kHangMs)
            return QStringLiteral("%1 took %2 ms to fail").arg(QLatin1String(what)).arg(outcome.ms);
        return QString();
    };

    // The loop while the server is up.
    for (auto run : {&KitWorkflow::checkOut, &KitWorkflow::checkIn}) {
        const Outcome up = command(run, 1);
        QVERIFY2(!up.error, qPrintable(up.error ? up.error->message() : QString()));
    }
    const QString before = crib(db, true);

    // Check-out of program 1 posts gage 1, then line 10: the server dies between the two, inside the unit of
    // work, and the line's post meets the lost session.
    bool killed = false;
    store.kitLines()->setBeforePostHook([&](Dataset&) {
        if (!killed) {
            killed = true;
            server.kill();
        }
    });
    const Outcome underKill = command(&KitWorkflow::checkOut, 1);
    store.kitLines()->setBeforePostHook({});
    QVERIFY(killed);
    const QString killedText = failedCleanly(underKill, "the check-out the server died under");
    QVERIFY2(killedText.isEmpty(), qPrintable(killedText));

    // The outage: every command fails the same way.
    QList<qint64> outageMs;
    const std::pair<KitCommand, int> outage[] = {{&KitWorkflow::checkIn, 1},
                                                              {&KitWorkflow::checkOut, 2},
                                                              {&KitWorkflow::toCrib, 3},
                                                              {&KitWorkflow::checkOut, 1}};
    for (const auto& [run, programId] : outage) {
        const Outcome down = command(run, programId);
        const QString text = failedCleanly(down, "a command during the outage");
        QVERIFY2(text.isEmpty(), qPrintable(text));
        outageMs << down.ms;
    }
    qInfo(
        "server killed: the command under the kill failed in %lld ms, the %lld commands during the outage in "
        "%s ms",
        underKill.ms, qlonglong(outageMs.size()), qPrintable([&] {
            QStringList ms;
            for (qint64 m : std::as_const(outageMs))
                ms << QString::number(m);
            return ms.join(QLatin1String(", "));
        }()));
    qInfo("the message: %s", qPrintable(underKill.error->message()));

    QVERIFY2(server.start(error), qPrintable(error));
    // The server's recovery undid the open unit of work: gage 1 is not out, nothing else changed.
    QCOMPARE(crib(db, true), before);

    // The next command reopens the lost session and does its whole work.
    const Outcome after = command(&KitWorkflow::checkOut, 1);
    QVERIFY2(!after.error, qPrintable(after.error ? after.error->message() : QString()));
    QCOMPARE(crib(db),
             QStringLiteral("P1=10 P2=1 P3=16 P4=0 L10=1@1 L11=1@2 L12=6@0 L20=1@4 L21=1@5 L30=18@6 "
                            "L31=16@42 G1=1/1 G2=1/1 G3=0/0 G4=1/2 G5=1/2 G6=18/0 G7=15/0 G42=0/0"));
    const Outcome checkIn = command(&KitWorkflow::checkIn, 1);
    QVERIFY2(!checkIn.error, qPrintable(checkIn.error ? checkIn.error->message() : QString()));

    CribCheck check(*store.partProgramConnection(), *store.gageLibraryConnection());
    const CribCheck::Result result = check.run();
    QVERIFY2(result.clean(), qPrintable(QStringLiteral("%1 findings").arg(result.findings.size())));
}

QTEST_MAIN(TestServerLoss)
#include "tst_serverloss.moc"
