/*
 * Connects report files to the data store and to the designer and preview windows. preview loads a
 * report by name, runs it through ReportJob into pages and shows them in a new top-level window
 * that the engine tracks through a QPointer. design runs a modal designer built by createDesigner
 * and keeps the designer's grid for the next designer. Each designer receives callbacks: one runs
 * a preview parented to the designer, another reads a field from a main-window dataset's current
 * row. Dataset names and field lists come from the store's programs, kit-line and library
 * datasets.
 */
#include "reports/BandReportEngine.h"

#include "data/DataStore.h"
#include "data/Dataset.h"
#include "reports/ReportDataSources.h"
#include "reports/ReportDesigner.h"
#include "reports/ReportFile.h"
#include "reports/ReportFiles.h"
#include "reports/ReportJob.h"
#include "reports/ReportPreview.h"
#include "reports/ReportQueryTester.h"

#include <QGuiApplication>
#include <QScopeGuard>
#include <QWidget>

namespace morvale {

BandReportEngine::BandReportEngine(DataStore* store, const AppConfig& config, QString userDataDir, QWidget* parent)
    : QObject(parent), m_store(store), m_config(config), m_userDataDir(std::move(userDataDir)), m_parent(parent)
{
    setObjectName(QStringLiteral("ReportDesignerDialog1"));
}

BandReportEngine::~BandReportEngine()
{
    // Previews have no parent window (so they are not kept above the main window); they end with the engine.
    for (const QPointer<ReportPreview>& window : std::as_const(m_previews))
        delete window.data();
}

QString BandReportEngine::resolve(const QString& reportFile) const
{
    // An empty name gives an empty path, which preview treats as failure.
    return reportFile.isEmpty() ? QString() : reportFilePath(m_userDataDir, reportFile);
}

bool BandReportEngine::preview(const QString& reportFile)
{
    const QString path = resolve(reportFile);
    ReportDefinition report;
    if (path.isEmpty() || !ReportFile::load(path, &report, nullptr))
        return false;
    ReportPreview* window = showPreview(path, std::move(report), nullptr);
    // Pointers to previews already destroyed are dropped, so the list does not keep growing with
    // dead entries.
    m_previews.removeAll(nullptr);
    m_previews.append(window);
    return true;
}

ReportPreview* BandReportEngine::showPreview(const QString& title, ReportDefinition report, QWidget* parent)
{
    QList<ReportPageContent> pages;
    {
        // A report at large scale takes a moment; the cursor says so.
        QGuiApplication::setOverrideCursor(Qt::WaitCursor);
        // The scope guard restores the cursor even when the run throws.
        const auto restore = qScopeGuard([] { QGuiApplication::restoreOverrideCursor(); });
        // The pages are built before the window is created, so a run that fails leaves no window
        // behind.
        pages = ReportJob(m_store, m_config, m_userDataDir).run(report);
    }
    auto* window = new ReportPreview(title, std::move(report), std::move(pages), parent);
    window->showMaximized();
    return window;
}

void BandReportEngine::design(const QString& reportFile)
{
    ReportDesigner* designer = createDesigner(reportFile);
    designer->exec();
    // The grid is read before the designer is deleted, so the next designer starts with it.
    m_grid = designer->grid();
    delete designer;
}

ReportDesigner* BandReportEngine::createDesigner(const QString& reportFile)
{
    // The query tester is created once, for the first designer, and reused after that; without a
    // store there is none.
    if (!m_tester && m_store != nullptr)
        m_tester = std::make_unique<ReportQueryTester>(m_store->partProgramConnection(), m_store->gageLibraryConnection());
    const QString path = resolve(reportFile);
    auto* designer = new ReportDesigner(path, datasetNames(), dataFields(), m_parent, m_tester.get());
    designer->setReportFolder(m_userDataDir);
    if (!reportFile.isEmpty())
        designer->setDisplayName(reportDisplayName(reportFile, path));
    designer->setGrid(m_grid);
    // The preview is the designer's own window: the designer is modal, and only its windows take input.
    designer->setPreviewRunner([this, designer](const ReportDefinition& report, const QString& title) {
        showPreview(title, report, designer);
    });
    designer->setMainWindowValues([this](const QString& name, const QString& field) -> std::optional<QVariant> {
        // The main window's datasets on their current rows: what the report would print now.
        Dataset* dataset = m_store == nullptr ? nullptr
                                              : ReportDataSources::mainWindowDataset(
                                                    [this](const QString& n) { return m_store->datasetByName(n); }, name);
        // Nothing is returned when there is no store or no dataset of that name, or when the
        // dataset is inactive, empty or lacks the field.
        if (dataset == nullptr || !dataset->isActive() || dataset->isEmpty() || !dataset->hasField(field))
            return std::nullopt;
        return dataset->value(field);
    });
    return designer;
}

QList<ReportPreview*> BandReportEngine::openPreviews() const
{
    QList<ReportPreview*> open;
    for (const QPointer<ReportPreview>& window : m_previews) {
        if (window)
            open.append(window);
    }
    return open;
}

QStringList BandReportEngine::datasetNames() const
{
    QStringList names;
    if (m_store == nullptr)
        return names;
    // The three datasets are listed in this fixed order, and any that are null are skipped.
    for (Dataset* dataset : {m_store->programs(), m_store->kitLines(), m_store->library()}) {
        if (dataset != nullptr)
            names.append(dataset->componentName());
    }
    return names;
}

QStringList BandReportEngine::dataFields() const
{
    QStringList fields;
    for (const QString& name : datasetNames()) {
        // datasetNames is empty when there is no store, so m_store is only used here when it is
        // set.
        Dataset* dataset = m_store->datasetByName(name);
        if (dataset == nullptr || !dataset->isActive())
            continue;
        for (const QString& field : dataset->fieldNames())
            fields.append(name + QLatin1Char('.') + field);
    }
    std::sort(fields.begin(), fields.end(),
              [](const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
    return fields;
}

} // namespace morvale
