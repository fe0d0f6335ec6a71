/*
 * Runs the built morvalectl as a child process for the tests and sets up a demo for it to work on.
 * runCtl starts the program in a given environment, waits for it and gathers its exit code and
 * both outputs into a CtlResult, while ctlEnvironment moves the data and system settings folders
 * under a temporary home. CtlDemo::make runs "make-demo" through ctl(), which builds that
 * environment for the demo's own temporary folder, and only when that succeeds opens the test's
 * two connections to what was made. partPrograms() and library() are therefore usable only after
 * make() returned true. run() is ctl() with the data folder option put in front.
 */
#include "CtlDemo.h"

#include "TestDatabases.h"
#include "TestServer.h"
#include "schema/DemoSchema.h"

#include <QDir>
#include <QProcess>

namespace morvale::test {

CtlResult runCtl(const QStringList& arguments, const QProcessEnvironment& environment)
{
    QProcess process;
    process.setProcessEnvironment(environment);
    process.start(QStringLiteral(MORVALECTL_PATH), arguments);
    CtlResult result;
    // The wait is 300000 ms, five minutes. On a timeout or a crash, exit stays -1, out and lines
    // stay empty, and only err is set.
    if (!process.waitForFinished(300000) || process.exitStatus() != QProcess::NormalExit) {
        result.err = QStringLiteral("morvalectl did not finish: ") + process.errorString();
        return result;
    }
    result.exit = process.exitCode();
    result.out = QString::fromUtf8(process.readAllStandardOutput());
    // SkipEmptyParts drops blank lines and the empty piece after a final newline, so "a\nb\n"
    // gives the two entries "a" and "b".
    result.lines = result.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    result.err = QString::fromUtf8(process.readAllStandardError());
    return result;
}

QProcessEnvironment ctlEnvironment(const QString& home)
{
    // Everything else in the test's own environment, such as PATH and QT_QPA_PLATFORM, is passed
    // on unchanged.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("XDG_DATA_HOME"), home + QStringLiteral("/xdg-data"));
    env.insert(QStringLiteral("XDG_CONFIG_DIRS"), home + QStringLiteral("/xdg-config"));
    return env;
}

QString describe(const CtlResult& result)
{
    // The two-argument arg() fills %2 and %3 in one pass, so a "%3" printed on standard output is
    // not replaced by the error text.
    return QStringLiteral("exit %1; stdout: %2; stderr: %3").arg(result.exit).arg(result.out, result.err);
}

bool CtlDemo::make(const QString& backendTag, const QString& scale)
{
    // Without the temporary folder there is no home and no data folder to hand to make-demo.
    if (!m_dir.isValid()) {
        m_error = QStringLiteral("no temporary folder");
        return false;
    }
    // The back end is set before any later return, so backend() reflects the tag even when make()
    // fails.
    m_backend = backendFromTag(backendTag);
    QStringList arguments{QStringLiteral("make-demo"), dataDir(), QStringLiteral("--scale"), scale};
    std::optional<TestServer> server;
    // Only the server back end needs the test server. Its connection options are added, and
    // "--replace" asks make-demo to replace databases that already exist there.
    if (m_backend == Backend::MySQL) {
        server = TestServer::fromEnvironment(&m_error);
        if (!server)
            return false;
        arguments << server->ctlArguments() << QStringLiteral("--replace");
    }
    const CtlResult made = ctl(arguments);
    if (made.exit != 0) {
        m_error = QStringLiteral("make-demo failed: ") + describe(made);
        return false;
    }
    // The counter is shared by every CtlDemo in the test program, so each make() names its
    // connections apart. For example, the first gives "ctl-demo-1-p" and "ctl-demo-1-g", and the
    // next gives "ctl-demo-2-…".
    static int number = 0;
    const QString name = QStringLiteral("ctl-demo-%1").arg(++number);
    m_partPrograms = std::make_unique<DbConnection>(name + QStringLiteral("-p"), m_backend);
    m_library = std::make_unique<DbConnection>(name + QStringLiteral("-g"), m_backend);
    // On the file back end the two files make-demo wrote in the data folder are opened. Otherwise
    // the server databases are opened, and server is only dereferenced there, where it was filled
    // above.
    if (m_backend == Backend::File) {
        m_partPrograms->openFile(file(DemoSchema::partProgramFileName()));
        m_library->openFile(file(DemoSchema::gageLibraryFileName()));
    } else {
        m_partPrograms->openMySQL(server->host, server->port, server->user, server->password,
                                  DemoSchema::partProgramDatabaseName());
        m_library->openMySQL(server->host, server->port, server->user, server->password,
                             DemoSchema::gageLibraryDatabaseName());
    }
    return true;
}

QString CtlDemo::file(const QString& name) const
{
    // Joins name onto the data folder without checking that the file exists.
    return QDir(dataDir()).filePath(name);
}

CtlResult CtlDemo::ctl(const QStringList& arguments) const
{
    QProcessEnvironment env = ctlEnvironment(home());
    // Removing the variable lets a run test how morvalectl behaves when no platform is forced.
    if (m_withoutPlatform)
        env.remove(QStringLiteral("QT_QPA_PLATFORM"));
    return runCtl(arguments, env);
}

CtlResult CtlDemo::run(QStringList arguments) const
{
    // Prepended in reverse, so the list becomes "--data-dir", the data folder, then the caller's
    // arguments.
    arguments.prepend(dataDir());
    arguments.prepend(QStringLiteral("--data-dir"));
    return ctl(arguments);
}

} // namespace morvale::test
