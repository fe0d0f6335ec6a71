// Morvale's start-up against the floor (bench_floor: a bare Qt program with the same connections and the same
// three start-up queries), and how long the GUI thread stalls for Refresh, a sort and a filter change.
//
//   bench_startup [--scale shop|large] [--backend file|mysql] [--pairs N]
//
// For each back end and scale it makes the demo data (a temporary folder of SQLite files, or the databases
// corveth and gages on the server named by MORVALE_TEST_MYSQL_HOST/PORT/USER/PASSWORD), then starts Morvale's
// start-up path and the floor alternately, N pairs (5 by default), each in a process of its own on the offscreen
// platform, and prints for each: the time from the process start to the first paint of the window with data,
// the CPU time and the peak memory by then (min and median), and Morvale's ratio to the floor. Morvale's runs
// then measure the longest time the GUI thread did not answer during Refresh, a sort by part number and a
// filter-row change (the median of the runs).
//
// Not a test: it prints figures and checks nothing.

#include "BenchCrib.h"
#include "PaintReporter.h"

#include "app/StartUp.h"
#include "config/AppConfig.h"
#include "config/Program.h"
#include "demo/DemoCrib.h"
#include "demo/DemoWriter.h"
#include "grid/DataGrid.h"
#include "mainwindow/TForm1.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <QTextStream>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <optional>

using namespace morvale;

namespace {

// The longest time the event loop did not come round while action runs and settles, in milliseconds.
double guiStall(const std::function<void()>& action, int settleMs)
{
    QElapsedTimer clock;
    clock.start();
    qint64 last = clock.nsecsElapsed();
    qint64 longest = 0;
    QTimer ticker;
    ticker.setInterval(1);
    QObject::connect(&ticker, &QTimer::timeout, [&] {
        const qint64 now = clock.nsecsElapsed();
        longest = std::max(longest, now - last);
        last = now;
    });
    ticker.start();
    QTimer::singleShot(0, action);
    QEventLoop loop;
    QTimer::singleShot(settleMs, &loop, &QEventLoop::quit);
    loop.exec();
    const qint64 now = clock.nsecsElapsed();
    longest = std::max(longest, now - last);
    return double(longest) / 1e6;
}

// The child: Morvale's own start-up, as the program runs it, then the stalls.
int runMorvale(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Morvale"));
    QApplication::setOrganizationName(QStringLiteral("Velmora Software"));
    QApplication::setQuitOnLastWindowClosed(false);
    bench::QuietPrompt prompt;
    StartUp startUp(program());
    startUp.resolveDirectories();
    startUp.createWindows(&prompt);
    TForm1* form = startUp.mainWindow();
    const auto stalls = [form] {
        const QString partNumber = QStringLiteral("cxGrid1DBTableView1P_PART_NUMBER");
        const QString description = QStringLiteral("cxGrid1DBTableView1P_PART_DESCRIPTION");
        const double refresh = guiStall([form] { form->Refresh1Click(); }, 1500);
        const double sort = guiStall([form, partNumber] { form->masterGrid()->sortBy(partNumber, SortOrder::Descending); }, 500);
        const double filter =
            guiStall([form, description] { form->masterGrid()->setFilterRowText(description, QStringLiteral("FLANGE")); },
                     1500);
        std::printf("stalls %.1f %.1f %.1f\n", refresh, sort, filter);
        std::fflush(stdout);
        QCoreApplication::quit();
    };
    // The window has data once the kit grid's rows are painted.
    auto* kitView = form->kitGrid()->findChild<QAbstractItemView*>();
    // --start-only: the start-up alone, for a profiler.
    const bool startOnly = QCoreApplication::arguments().contains(QStringLiteral("--start-only"));
    bench::PaintReporter reporter(kitView ? kitView->viewport() : static_cast<QWidget*>(form),
                                  [stalls, startOnly] {
                                      if (startOnly)
                                          QCoreApplication::quit();
                                      else
                                          QTimer::singleShot(300, stalls);
                                  });
    form->show();
    return QApplication::exec();
}

struct Run
{
    double startMs = -1;
    double cpuMs = -1;
    double peakMb = -1;
    QList<double> stalls;
};

// Starts a program and reads its figures; the start time counts from just before the process is started.
Run runChild(const QString& program, const QStringList& arguments, const QProcessEnvironment& env)
{
    QProcess process;
    process.setProcessEnvironment(env);
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    const qint64 started = bench::monotonicNanoseconds();
    process.start(program, arguments);
    Run run;
    if (!process.waitForFinished(600000)) {
        process.kill();
        return run;
    }
    for (const QByteArray& line : process.readAllStandardOutput().split('\n')) {
        const QList<QByteArray> parts = line.split(' ');
        if (parts.first() == "painted" && parts.size() == 4) {
            run.startMs = double(parts[1].toLongLong() - started) / 1e6;
            run.cpuMs = parts[2].toDouble();
            run.peakMb = parts[3].toDouble();
        } else if (parts.first() == "stalls") {
            for (qsizetype i = 1; i < parts.size(); ++i)
                run.stalls << parts[i].toDouble();
        }
    }
    return run;
}

double median(QList<double> values)
{
    std::sort(values.begin(), values.end());
    return values.isEmpty() ? 0 : values[values.size() / 2];
}

double minimum(const QList<double>& values)
{
    return values.isEmpty() ? 0 : *std::min_element(values.begin(), values.end());
}

void measure(QTextStream& out, const QString& backend, DemoScale scale, const QString& scaleName, int pairs,
             const std::optional<DemoServer>& server)
{
    QTemporaryDir dir;
    const QString data = dir.path() + QStringLiteral("/xdg/Velmora/Morvale");
    QDir().mkpath(data);
    {
        const DemoCrib crib = DemoCrib::make(scale, data + QStringLiteral("/pictures/"), QDateTime::currentDateTime());
        if (server) {
            DemoWriter::writeServer(crib, *server);
            DemoWriter::writeServerConfig(data, *server);
        } else {
            DemoWriter::writeFiles(crib, data);
            DemoWriter::writeFileConfig(data);
        }
    }
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("XDG_DATA_HOME"), dir.path() + QStringLiteral("/xdg"));
    if (!env.contains(QStringLiteral("QT_QPA_PLATFORM")))
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    const QString self = QCoreApplication::applicationFilePath();
    const QString floor = QCoreApplication::applicationDirPath() + QStringLiteral("/bench_floor");
    const QStringList floorArguments =
        server ? QStringList{QStringLiteral("--server"), server->host, QString::number(server->port), server->user,
                             server->password}
               : QStringList{QStringLiteral("--file"), data};

    QList<double> start[2], cpu[2], peak[2], refresh, sort, filter;
    for (int pair = 0; pair < pairs; ++pair) {
        const Run runs[2] = {runChild(self, {QStringLiteral("--child")}, env), runChild(floor, floorArguments, env)};
        for (int i = 0; i < 2; ++i) {
            if (runs[i].startMs < 0) {
                std::fprintf(stderr, "bench_startup: a %s run did not paint\n", i == 0 ? "Morvale" : "floor");
                continue;
            }
            start[i] << runs[i].startMs;
            cpu[i] << runs[i].cpuMs;
            peak[i] << runs[i].peakMb;
        }
        if (runs[0].stalls.size() == 3) {
            refresh << runs[0].stalls[0];
            sort << runs[0].stalls[1];
            filter << runs[0].stalls[2];
        }
    }
    const auto figure = [](const QList<double>& morvale, const QList<double>& floor) {
        return QStringLiteral("%1/%2 | %3/%4 | %5")
            .arg(minimum(morvale), 0, 'f', 0)
            .arg(median(morvale), 0, 'f', 0)
            .arg(minimum(floor), 0, 'f', 0)
            .arg(median(floor), 0, 'f', 0)
            .arg(median(floor) > 0 ? median(morvale) / median(floor) : 0, 0, 'f', 2);
    };
    out << QStringLiteral("%1\t%2\t%3\t%4\t%5\t%6\t%7\t%8\n")
               .arg(backend, scaleName, figure(start[0], start[1]), figure(cpu[0], cpu[1]),
                    QStringLiteral("%1 | %2 | %3")
                        .arg(median(peak[0]), 0, 'f', 1)
                        .arg(median(peak[1]), 0, 'f', 1)
                        .arg(median(peak[1]) > 0 ? median(peak[0]) / median(peak[1]) : 0, 0, 'f', 2))
               .arg(median(refresh), 0, 'f', 0)
               .arg(median(sort), 0, 'f', 0)
               .arg(median(filter), 0, 'f', 0);
    out.flush();
}

} // namespace

int main(int argc, char* argv[])
{
    for (int i = 1; i < argc; ++i) {
        if (QByteArray(argv[i]) == "--child")
            return runMorvale(argc, argv);
    }
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    QStringList scales{QStringLiteral("shop"), QStringLiteral("large")};
    QStringList backends{QStringLiteral("file"), QStringLiteral("mysql")};
    int pairs = 5;
    const QStringList arguments = QCoreApplication::arguments().mid(1);
    if (arguments.size() % 2 != 0) {
        std::fprintf(stderr, "usage: bench_startup [--scale shop|large] [--backend file|mysql] [--pairs N]\n");
        return 2;
    }
    for (qsizetype i = 0; i + 1 < arguments.size(); i += 2) {
        if (arguments[i] == QLatin1String("--scale"))
            scales = {arguments[i + 1]};
        else if (arguments[i] == QLatin1String("--backend"))
            backends = {arguments[i + 1]};
        else if (arguments[i] == QLatin1String("--pairs"))
            pairs = std::max(1, arguments[i + 1].toInt());
    }
    out << "backend\tscale\tstart-up to paint ms: Morvale min/median | floor min/median | ratio\t"
           "CPU ms: Morvale | floor | ratio\tpeak memory MB: Morvale | floor | ratio\t"
           "GUI stall ms: Refresh\tsort\tfilter change\n";
    out.flush();
    return bench::forEachBackendAndScale("bench_startup", backends, scales,
                                         [&out, pairs](const QString& backend, DemoScale scale, const QString& name,
                                                       const std::optional<DemoServer>& server) {
                                             measure(out, backend, scale, name, pairs, server);
                                         });
}
