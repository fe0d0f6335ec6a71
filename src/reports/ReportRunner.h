#pragma once

#include "library/Picture.h"
#include "reports/ReportDefinition.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <functional>

class QPagedPaintDevice;
class QPainter;

namespace morvale {

struct AppConfig;
class Dataset;

// One element placed on a page, with its text and picture resolved. rect is in millimetres from the
// paper's top-left corner.
struct ReportItem
{
    ReportElement element;
    QRectF rect;
    QString text;        // Text, Field, System
    QString pictureFile; // Picture: the file shown, empty when none
    Picture picture;
};

struct ReportPageContent
{
    QList<ReportItem> items;
};

// Runs a report over the datasets it names: lays out its bands page by page (title on the first page, page
// header and column header on each, one detail band per row of the report's dataset, the summary after the
// last row, the page footer at the foot of each page) and paints the pages.
//
// Datasets are found by component name through the lookup; a name it does not know, or a dataset that is
// closed, holds no rows (its fields print empty). A report without rows still produces its pages. Walking
// the report's dataset leaves its current row where it was.
class ReportRunner final
{
public:
    using DatasetLookup = std::function<Dataset*(const QString& componentName)>;

    ReportRunner(const ReportDefinition& report, DatasetLookup lookup, const AppConfig& config,
                 QString userDataDir);

    // The date and time the system values show; the moment of run() unless set.
    void setNow(const QDateTime& now) { m_now = now; }

    QList<ReportPageContent> run();

    // Paints laid-out pages on a printer, a PDF writer or a preview: page size and orientation of the
    // report, no printer margins of its own (the report's margins are part of the layout).
    static void render(const ReportDefinition& report, const QList<ReportPageContent>& pages,
                       QPagedPaintDevice& device);
    static void paintPage(QPainter& painter, const ReportPageContent& page, double dotsPerMm);
    static QPageLayout pageLayout(const ReportDefinition& report);

private:
    void startPage();
    void finishPage();
    void place(const ReportBand& band);
    bool fits(double height) const;
    QString fieldText(const QString& datasetField) const;
    Dataset* dataset(const QString& name) const;

    const ReportDefinition& m_report;
    DatasetLookup m_lookup;
    const AppConfig& m_config;
    QString m_userDataDir;
    QDateTime m_now;
    QList<ReportPageContent> m_pages;
    double m_y = 0;
    bool m_bodyOnPage = false; // a detail or summary band was placed on the current page
};

} // namespace morvale
