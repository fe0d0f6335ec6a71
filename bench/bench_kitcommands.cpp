// Prints how long the kit commands take on the largest kit of the shop demo: check-out and check-in of
// that kit, repeated, on each back end (a temporary folder of SQLite files, and the server named by
// MORVALE_TEST_MYSQL_HOST/PORT/USER/PASSWORD when those are set).
//
//   bench_kitcommands [--scale small|shop|large] [--backend file|mysql] [--rounds N]
//
// Not a test: it prints figures and checks nothing.

#include "BenchCrib.h"

#include "config/AppConfig.h"
#include "data/DataStore.h"
#include "data/Dataset.h"
#include "demo/DemoCrib.h"
#include "demo/DemoWriter.h"
#include "workflow/KitWorkflow.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QHash>
#include <QTemporaryDir>
#include <QTextStream>

#include <algorithm>
#include <cstdio>
#include <optional>

using namespace morvale;

namespace {

// Sorts its own copy and takes the element at size/2, the upper middle for an even count: for {4,
// 1, 3, 2} it sorts to {1, 2, 3, 4} and returns 3. An empty list gives 0.
double median(QList<double> values)
{
    std::sort(values.begin(), values.end());
    return values.isEmpty() ? 0 : values[values.size() / 2];
}

void runOne(QTextStream& out, const QString& backendName, DemoScale scale, const QString& scaleName, int rounds,
            const std::optional<DemoServer>& server)
{
    QTemporaryDir dir;
    const QString folder = dir.path() + QLatin1Char('/');
    int largest = 0;
    int largestLines = 0;
    {
        const DemoCrib crib = DemoCrib::make(scale, folder + QStringLiteral("pictures/"), QDateTime::currentDateTime());
        // Kit lines counted per programId, so the program with the most lines is the largest kit.
        QHash<int, int> lines;
        for (const DemoKitLine& line : crib.lines)
            ++lines[line.programId];
        for (auto it = lines.cbegin(); it != lines.cend(); ++it) {
            // QHash visits keys in no fixed order, so a tie goes to the smaller P_ID: with
            // programs 7 and 3 at 12 lines each, 3 is chosen whichever comes first. With no kit
            // lines at all, largest stays 0.
            if (it.value() > largestLines || (it.value() == largestLines && it.key() < largest)) {
                largest = it.key();
                largestLines = it.value();
            }
        }
        // The crib lives only inside this block, so it is freed before the store connects; only
        // the counts outlive it.
        if (server)
            DemoWriter::writeServer(crib, *server);
        else
            DemoWriter::writeFiles(crib, folder);
    }
    const AppConfig config = bench::cribConfig(server, folder);
    bench::QuietPrompt prompt;
    DataStore store;
    store.connectBackend(config, folder, prompt);
    // The workflow runs on the store's datasets and connection, so it can be built only after
    // connectBackend has run.
    KitWorkflow workflow(*store.programs(), *store.kitLines(), *store.library(), *store.partProgramConnection(),
                         prompt, config);
    // Returns without printing a row for this back end; the remaining back ends are still
    // measured.
    if (!workflow.selectProgram(largest)) {
        std::fprintf(stderr, "the largest kit (P_ID %d) is not listed\n", largest);
        return;
    }
    QList<double> checkOut;
    QList<double> checkIn;
    // Each round times a check-out and then a check-in of the same kit, so every check-in follows
    // a check-out of its own.
    for (int round = 0; round < rounds; ++round) {
        QElapsedTimer timer;
        timer.start();
        workflow.checkOut();
        checkOut << double(timer.nsecsElapsed()) / 1e6;
        timer.restart();
        workflow.checkIn();
        checkIn << double(timer.nsecsElapsed()) / 1e6;
    }
    // One row per back end: back end, scale, P_ID, line count, then both medians to one decimal.
    out << QStringLiteral("%1\t%2\t%3\t%4\t%5\t%6\n")
               .arg(backendName, scaleName)
               .arg(largest)
               .arg(largestLines)
               .arg(median(checkOut), 0, 'f', 1)
               .arg(median(checkIn), 0, 'f', 1);
    out.flush();
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    QString scaleName = QStringLiteral("shop");
    QStringList backends{QStringLiteral("file"), QStringLiteral("mysql")};
    // A zero, negative or non-numeric --rounds value is raised to 1 by std::max below.
    int rounds = 9;
    const QStringList arguments = QCoreApplication::arguments().mid(1);
    // Arguments come in flag and value pairs. An odd count is rejected, and unknown flags are
    // skipped along with their value.
    if (arguments.size() % 2 != 0) {
        std::fprintf(stderr, "usage: bench_kitcommands [--scale small|shop|large] [--backend file|mysql] [--rounds N]\n");
        return 2;
    }
    for (qsizetype i = 0; i + 1 < arguments.size(); i += 2) {
        if (arguments[i] == QLatin1String("--scale"))
            scaleName = arguments[i + 1];
        else if (arguments[i] == QLatin1String("--backend"))
            backends = {arguments[i + 1]};
        else if (arguments[i] == QLatin1String("--rounds"))
            rounds = std::max(1, arguments[i + 1].toInt());
    }
    // The scale is checked here, so a bad name exits with 2 before the header line is printed.
    const std::optional<DemoScale> scale = demoScaleFromName(scaleName);
    if (!scale) {
        std::fprintf(stderr, "unknown scale %s\n", qPrintable(scaleName));
        return 2;
    }
    out << "backend\tscale\tlargest kit (P_ID)\tkit lines\tcheck-out, median (ms)\tcheck-in, median (ms)\n";
    out.flush();
    // Only the one scale is passed. Without the server settings the mysql back end is skipped with
    // a notice.
    return bench::forEachBackendAndScale("bench_kitcommands", backends, {scaleName},
                                         [&out, rounds](const QString& backend, DemoScale scale, const QString& name,
                                                        const std::optional<DemoServer>& server) {
                                             runOne(out, backend, scale, name, rounds, server);
                                         });
}
