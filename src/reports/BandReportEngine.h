#pragma once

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

    // A bare name is taken from the user data folder. False (no window, no message) when the name names no
    // file or the file is not a report this program reads. Throws ReportError (no window) when the report
    // cannot run: a query the database refuses, a script that fails.
    bool preview(const QString& reportFile) override;
    // Modal: returns when the designer closes.
    void design(const QString& reportFile) override;

    // The designer on the file (or on a new report of that name), not yet shown.
    ReportDesigner* createDesigner(const QString& reportFile);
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
};

} // namespace morvale
