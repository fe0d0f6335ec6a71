// Prints how fast the data store works on a realistic crib: for each back end and scale it makes the demo
// data (a temporary folder of SQLite files, or the databases corveth and gages on the server named by
// MORVALE_TEST_MYSQL_HOST/PORT/USER/PASSWORD), then times connecting and opening the three datasets, moving
// through 1,000 master rows with the kit lines following, and posting 1,000 edits of master rows, and reads
// the peak memory of that work (VmHWM, reset after the data were made).
//
//   bench_datastore [--scale shop|large] [--backend file|mysql]
//
// Not a test: it prints figures and checks nothing.

#include "BenchCrib.h"
#include "BenchFigures.h"

#include "config/AppConfig.h"
#include "data/DataStore.h"
#include "data/Dataset.h"
#include "demo/DemoCrib.h"
#include "demo/DemoPictures.h"
#include "demo/DemoWriter.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTextStream>

#include <cstdio>
#include <malloc.h>
#include <optional>

using namespace morvale;

namespace {

// Starts a new peak: the kernel sets VmHWM back to the current resident size.
void resetPeakMemory()
{
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    if (clear.open(QIODevice::WriteOnly)) {
        clear.write("5");
    }
}

double seconds(QElapsedTimer& timer)
{
    return double(timer.nsecsElapsed()) / 1e9;
}

void runOne(QTextStream& out, const QString& backendName, DemoScale scale, const QString& scaleName,
            const std::optional<DemoServer>& server)
{
    QTemporaryDir dir;
    const QString folder = dir.path() + QLatin1Char('/');
    int programs = 0, lines = 0, gages = 0;
    QElapsedTimer timer;
    timer.start();
    {
        const DemoCrib crib = DemoCrib::make(scale, folder + QStringLiteral("pictures/"), QDateTime::currentDateTime());
        programs = int(crib.programs.size());
        lines = int(crib.lines.size());
        gages = int(crib.gages.size());
        if (server) {
            DemoWriter::writeServer(crib, *server);
        } else {
            DemoWriter::writeFiles(crib, folder);
        }
    }
    const double makeSeconds = seconds(timer);
    const AppConfig config = bench::cribConfig(server, folder);

    // The made data are freed; hand their memory back so that the peak below is the data store's own.
    malloc_trim(0);
    resetPeakMemory();
    bench::QuietPrompt prompt;
    DataStore store;
    timer.restart();
    store.connectBackend(config, folder, prompt);
    const double connectSeconds = seconds(timer);

    Dataset& master = *store.programs();
    Dataset& kit = *store.kitLines();
    const int masterRows = master.recordCount();
    const int moves = std::min(1000, masterRows - 1);
    long kitRows = 0;
    timer.restart();
    master.first();
    for (int i = 0; i < moves; ++i) {
        master.next();
        kitRows += kit.recordCount();
    }
    const double moveSeconds = seconds(timer);

    // Edits of master rows as the kit commands make them; only the edit and the post are timed.
    const int posts = std::min(1000, masterRows);
    qint64 postNanos = 0;
    for (int i = 0; i < posts; ++i) {
        master.setRecNo(i);
        QElapsedTimer one;
        one.start();
        master.edit();
        master.setAsDateTime(QStringLiteral("p_checked_out_date"), QDateTime::currentDateTime());
        master.post();
        postNanos += one.nsecsElapsed();
    }
    const double peak = bench::statusMegabytes("VmHWM");

    // Bytes a row of the library costs as the dataset holds it, and as a vector of QVariants a row (the
    // way rows were held before), measured by the allocator on a copy made of the same values.
    Dataset& library = *store.library();
    library.setFiltered(false);
    const int libraryRows = library.recordCount();
    const double compact = libraryRows > 0 ? double(library.bytesHeld()) / libraryRows : 0;
    double asVariants = 0;
    {
        malloc_trim(0);
        const size_t before = mallinfo2().uordblks;
        QVector<QVector<QVariant>> copy;
        copy.reserve(libraryRows);
        for (int row = 0; row < libraryRows; ++row) {
            QVector<QVariant> values(library.fieldCount());
            for (int column = 0; column < library.fieldCount(); ++column) {
                const QVariant value = library.valueAt(row, column);
                // A text of its own, as a driver hands it out.
                values[column] = value.typeId() == QMetaType::QString ? QVariant(QString(value.toString().data(), value.toString().size())) : value;
            }
            copy.append(std::move(values));
        }
        asVariants = libraryRows > 0 ? double(mallinfo2().uordblks - before) / libraryRows : 0;
    }

    out << QStringLiteral("%1\t%2\t%3\t%4\t%5\t%6\t%7\t%8\t%9\t%10\t%11\n")
               .arg(backendName, scaleName)
               .arg(programs)
               .arg(lines)
               .arg(gages)
               .arg(makeSeconds, 0, 'f', 1)
               .arg(connectSeconds * 1000, 0, 'f', 0)
               .arg(QStringLiteral("%1 (%2 kit lines read)").arg(moveSeconds * 1000, 0, 'f', 0).arg(kitRows))
               .arg(double(postNanos) / 1e6, 0, 'f', 0)
               .arg(peak, 0, 'f', 1)
               .arg(QStringLiteral("%1 | %2").arg(compact, 0, 'f', 0).arg(asVariants, 0, 'f', 0));
    out.flush();
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    QStringList scales{QStringLiteral("shop"), QStringLiteral("large")};
    QStringList backends{QStringLiteral("file"), QStringLiteral("mysql")};
    const QStringList arguments = QCoreApplication::arguments().mid(1);
    for (qsizetype i = 0; i + 1 < arguments.size(); i += 2) {
        if (arguments[i] == QLatin1String("--scale")) {
            scales = {arguments[i + 1]};
        } else if (arguments[i] == QLatin1String("--backend")) {
            backends = {arguments[i + 1]};
        }
    }
    if (arguments.size() % 2 != 0) {
        std::fprintf(stderr, "usage: bench_datastore [--scale shop|large] [--backend file|mysql]\n");
        return 2;
    }

    out << "backend\tscale\tprograms\tkit lines\tgages\tmake data (s)\tconnect+open (ms)\t"
           "1,000 master rows (ms)\t1,000 posts (ms)\tpeak memory VmHWM (MB)\t"
           "bytes a library row: held | as QVariant vectors\n";
    out.flush();
    return bench::forEachBackendAndScale("bench_datastore", backends, scales,
                                         [&out](const QString& backend, DemoScale scale, const QString& scaleName,
                                                const std::optional<DemoServer>& server) {
                                             runOne(out, backend, scale, scaleName, server);
                                         });
}
