#pragma once

#include "reports/ReportDefinition.h"
#include "reports/ReportPage.h"

#include <QPageLayout>

class QPagedPaintDevice;
class QPainter;

namespace morvale {

// Paints laid-out pages on a printer, a PDF writer, a preview or an image.
class ReportPainter final
{
public:
    ReportPainter() = delete;

    // Page size and orientation of the report, no printer margins of its own (the report's margins are part
    // of the layout).
    static QPageLayout pageLayout(const ReportDefinition& report);
    static void render(const ReportDefinition& report, const QList<ReportPageContent>& pages, QPagedPaintDevice& device);
    // One page; dotsPerMm is the device's resolution.
    static void paintPage(QPainter& painter, const ReportDefinition& report, const ReportPageContent& page,
                          double dotsPerMm);
};

} // namespace morvale
