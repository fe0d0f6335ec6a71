#pragma once

#include "reports/LabelSheet.h"
#include "reports/ReportPage.h"

#include <QMarginsF>

#include <optional>

namespace morvale {

class PageSink;

// Puts printed detail bands on label sheets: each band in the next label, across, then down, a new sheet
// when one is full. A label never grows: of a band taller than its label, text lines that end below the
// label are left out, boxes and lines are cut at its foot, and a picture or code that no longer fits whole is
// left out (a part of a code scans as nothing or as something else).
class LabelPaginator final
{
public:
    LabelPaginator(const LabelSheet& sheet, const QMarginsF& margins, PageSink& sink);

    // The sheet the next label goes on (a sheet not started yet counts).
    int pageNumber() const { return m_finished + 1; }
    void place(const LaidOutBand& band);
    // The next label starts a new sheet, unless this one holds none yet.
    void breakPage();
    // Ends the last sheet; a report without any label still gets its one page.
    void finish();

    // The items of a band that fit in a label of that height, cut as described above.
    static QList<ReportItem> fitting(const QList<ReportItem>& items, double height);

private:
    void finishPage();

    LabelSheet m_sheet;
    QMarginsF m_margins;
    PageSink& m_sink;
    std::optional<ReportPageContent> m_page;
    int m_next = 0; // the next label's place on the sheet
    int m_finished = 0;
};

} // namespace morvale
