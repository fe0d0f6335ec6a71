// Prints how long the "Gage Library" and "Gage Labels" starter reports take and how much memory they need (the
// labels: a QR Code for every library gage), at the shop and the large demo scales on database files: once
// written into a PDF page by page (as "morvalectl report" does), once laid out with all its pages kept (as
// the preview holds them), and once more shown in the preview window's page view, which draws every page
// ahead. The demo data are made first; the peak
// memory (VmHWM) is reset after they are made and again before each measurement, and includes the main
// window's datasets that are open while a report runs.
//
//   bench_reports [--scale shop|large]
//
// Not a test: it prints figures and checks nothing.

#include "BenchCrib.h"
#include "BenchFigures.h"

#include "config/AppConfig.h"
#include "data/DataStore.h"
#include "demo/DemoCrib.h"
#include "demo/DemoReports.h"
#include "demo/DemoWriter.h"
#include "reports/PdfFile.h"
#include "reports/ReportDefinition.h"
#include "reports/ReportFile.h"
#include "reports/ReportJob.h"
#include "reports/ReportPreview.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QApplication>
#include <QPrintPreviewWidget>
#include <QTemporaryDir>
#include <QTextStream>

#include <cstdio>
#include <malloc.h>

using namespace morvale;

namespace {

// Starts a new peak: the kernel sets VmHWM back to the current resident size.
void resetPeakMemory()
{
    malloc_trim(0);
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    if (clear.open(QIODevice::WriteOnly))
        clear.write("5");
}

void measure(QTextStream& out, const QString& name, const QString& scaleName, int gages, const QString& folder,
             DataStore& store, const AppConfig& config)
{
    ReportDefinition report;
    QString error;
    if (!ReportFile::load(folder + name + QStringLiteral(".qr2"), &report, &error)) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return;
    }
    const double baseline = bench::statusMegabytes("VmRSS");

    // Into a PDF, page by page.
    resetPeakMemory();
    QElapsedTimer timer;
    timer.start();
    const QString pdfPath = folder + name + QStringLiteral(".pdf");
    int pdfPages = 0;
    {
        PdfFile pdf(pdfPath, report, name);
        ReportJob(&store, config, folder).run(report, pdf);
        if (!pdf.commit(&error))
            std::fprintf(stderr, "%s\n", qPrintable(error));
        pdfPages = pdf.pageCount();
    }
    const double pdfSeconds = double(timer.nsecsElapsed()) / 1e9;
    const double pdfPeak = bench::statusMegabytes("VmHWM");
    const double pdfMegabytes = double(QFileInfo(pdfPath).size()) / (1024.0 * 1024.0);

    // Laid out with every page kept, as for the preview.
    resetPeakMemory();
    timer.restart();
    qsizetype previewPages = 0;
    {
        const QList<ReportPageContent> pages = ReportJob(&store, config, folder).run(report);
        previewPages = pages.size();
    }
    const double previewSeconds = double(timer.nsecsElapsed()) / 1e9;
    const double previewPeak = bench::statusMegabytes("VmHWM");

    // The preview window: laid out, then every page drawn into its page view.
    resetPeakMemory();
    timer.restart();
    {
        ReportPreview window(folder + name + QStringLiteral(".qr2"), report,
                             ReportJob(&store, config, folder).run(report));
        window.previewWidget()->updatePreview();
    }
    const double windowSeconds = double(timer.nsecsElapsed()) / 1e9;
    const double windowPeak = bench::statusMegabytes("VmHWM");

    out << QStringLiteral("%1\t%2\t%3\t%4\t%5\t%6\t%7\t%8\t%9\t%10\t%11\t%12\n")
               .arg(name, scaleName)
               .arg(gages)
               .arg(pdfPages)
               .arg(pdfSeconds, 0, 'f', 2)
               .arg(pdfPeak, 0, 'f', 1)
               .arg(pdfMegabytes, 0, 'f', 1)
               .arg(previewSeconds, 0, 'f', 2)
               .arg(previewPeak, 0, 'f', 1)
               .arg(windowSeconds, 0, 'f', 2)
               .arg(windowPeak, 0, 'f', 1)
               .arg(baseline, 0, 'f', 1);
    if (previewPages != pdfPages)
        std::fprintf(stderr, "the preview laid out %lld pages, the PDF %d\n", qlonglong(previewPages), pdfPages);
    out.flush();
}

void runOne(QTextStream& out, DemoScale scale, const QString& scaleName)
{
    QTemporaryDir dir;
    const QString folder = dir.path() + QLatin1Char('/');
    int gages = 0;
    {
        const DemoCrib crib = DemoCrib::make(scale, folder + QStringLiteral("pictures/"), QDateTime::currentDateTime());
        gages = int(crib.gages.size());
        DemoWriter::writeFiles(crib, folder);
    }
    DemoReports::write(folder, nullptr);
    const AppConfig config = bench::cribConfig(std::nullopt, folder);
    bench::QuietPrompt prompt;
    DataStore store;
    store.connectBackend(config, folder, prompt);
    for (const QString& name : {QStringLiteral("Gage Library"), QStringLiteral("Gage Labels")})
        measure(out, name, scaleName, gages, folder, store, config);
}

} // namespace

int main(int argc, char* argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTextStream out(stdout);
    QStringList scales{QStringLiteral("shop"), QStringLiteral("large")};
    const QStringList arguments = QCoreApplication::arguments().mid(1);
    if (arguments.size() == 2 && arguments[0] == QLatin1String("--scale")) {
        scales = {arguments[1]};
    } else if (!arguments.isEmpty()) {
        std::fprintf(stderr, "usage: bench_reports [--scale shop|large]\n");
        return 2;
    }
    out << "report\tscale\tgages\tpages\tPDF (s)\tPDF peak VmHWM (MB)\tPDF size (MB)\tlayout kept (s)\t"
           "layout kept peak VmHWM (MB)\tpreview window (s)\tpreview window peak VmHWM (MB)\tresident before (MB)\n";
    out.flush();
    try {
        for (const QString& scaleName : scales) {
            const std::optional<DemoScale> scale = demoScaleFromName(scaleName);
            if (!scale) {
                std::fprintf(stderr, "unknown scale %s\n", qPrintable(scaleName));
                return 2;
            }
            runOne(out, *scale, scaleName);
        }
    } catch (const AppError& error) {
        std::fprintf(stderr, "%s\n", qPrintable(error.message()));
        return 1;
    }
    return 0;
}
