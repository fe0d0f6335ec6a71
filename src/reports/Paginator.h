#pragma once

#include "reports/ReportPage.h"

#include <QRectF>

#include <functional>
#include <optional>

namespace morvale {

class PageSink;

// Puts laid-out bands on pages. A page starts when the first band needs it: its top bands (the title on the
// first page, the page header, the column header) go at the top, its page footer at the foot; the bands of
// the body fill the room between, never the footer's. A band that does not fit goes to the next page whole
// when a page can hold it, and is cut over as many pages as it needs when none can.
class Paginator final
{
public:
    struct PageBands
    {
        // The title (first page only), the bands at the top of a page in order (page header, column header)
        // and its page footer; called as the page starts.
        std::function<std::optional<LaidOutBand>()> title;
        std::function<QList<LaidOutBand>(int pageNumber)> top;
        std::function<std::optional<LaidOutBand>(int pageNumber)> footer;
    };

    // content: the page's room inside its margins, millimetres on the paper.
    Paginator(const QRectF& content, PageSink& sink, PageBands pageBands);

    // The page the next band goes on (a page not started yet counts).
    int pageNumber() const;
    // keepWith: room that must stay below the band on the same page (a group header keeps its first row).
    void place(LaidOutBand band, double keepWith = 0);
    // The next band starts a new page, unless nothing of the body is on this one yet.
    void breakPage();
    // Ends the last page; a report without any band still gets its one page.
    void finish();

private:
    void startPage();
    void finishPage();
    void put(const LaidOutBand& band);
    double room() const { return m_limit - m_y; }

    QRectF m_content;
    PageSink& m_sink;
    PageBands m_pageBands;
    std::optional<ReportPageContent> m_page;
    std::optional<LaidOutBand> m_footer;
    int m_finished = 0;
    double m_y = 0;
    double m_headers = 0; // height of the page header and column header of this page
    double m_limit = 0;
    bool m_bodyOnPage = false;
};

} // namespace morvale
