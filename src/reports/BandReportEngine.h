#pragma once

#include "reports/DesignerGrid.h"
#include "reports/ReportEngine.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <memory>

class QWidget;

namespace morvale {

struct AppConfig;
class DataStore;
class ReportDesigner;
struct ReportDefinition;
class ReportPreview;
class ReportQueryTester;

// The program's report engine: report files of our own format, run over the main window's datasets of the
// active back end (found by component name), shown in a preview window and edited in the designer.
class BandReportEngine final : public QObject, public ReportEngine
{
    Q_OBJECT
public:
    // store may be null (no data): reports then print without rows. The designer opens over parent; preview
    // windows are ordinary windows of their own, closed when the engine ends.
    BandReportEngine(DataStore* store, const AppConfig& config, QString userDataDir, QWidget* parent);
    ~BandReportEngine() override;

    // A bare name is taken from the user data folder; names are matched as reportFilePath matches them. False
    // (no window, no message) when the name names no file or the file is not a report this program reads.
    // Throws ReportError (no window) when the report cannot run: a query the database refuses, a script that
    // fails. Without data (no store, or one not connected) the report prints its pages without rows.
    bool preview(const QString& reportFile) override;
    // Modal: returns when the designer closes.
    void design(const QString& reportFile) override;

    // The designer on the file (or on a new report of that name), not yet shown; its caption is the name as
    // handed in, its "Preview" runs the report it shows over this engine's data, and it has the grid the
    // last designer was left with.
    ReportDesigner* createDesigner(const QString& reportFile);
    // Runs a report and shows its preview; parent null: an ordinary window of its own (see preview()).
    ReportPreview* showPreview(const QString& title, ReportDefinition report, QWidget* parent);
    // The preview windows still open, oldest first.
    QList<ReportPreview*> openPreviews() const;
    // "dataset.field" of every field of the datasets a report can use, sorted without regard to case.
    QStringList dataFields() const;
    // The datasets a report can use: those of the active back end.
    QStringList datasetNames() const;

    QString resolve(const QString& reportFile) const;

private:
    DataStore* m_store;
    const AppConfig& m_config;
    QString m_userDataDir;
    QWidget* m_parent;
    QList<QPointer<ReportPreview>> m_previews;
    std::unique_ptr<ReportQueryTester> m_tester;
    DesignerGrid m_grid;
};

} // namespace morvale
