#include "reports/Paginator.h"

#include "reports/BandLayout.h"
#include "reports/PageSink.h"
#include "reports/ReportError.h"

namespace morvale {

namespace {

constexpr double kEpsilon = 1e-6;
// Less room than this for the body and the page can hold nothing of it.
constexpr double kLeastBody = 2.0;

} // namespace

Paginator::Paginator(const QRectF& content, PageSink& sink, PageBands pageBands)
    : m_content(content), m_sink(sink), m_pageBands(std::move(pageBands))
{
}

int Paginator::pageNumber() const
{
    return m_finished + 1;
}

void Paginator::startPage()
{
    m_page = ReportPageContent();
    m_bodyOnPage = false;
    m_y = m_content.top();
    m_limit = m_content.bottom();
    const int number = m_finished + 1;
    // The footer is made now, so its room is known, and put on the page when the page is done.
    m_footer.reset();
    if (m_pageBands.footer) {
        m_footer = m_pageBands.footer(number);
        if (m_footer)
            m_limit = m_content.bottom() - m_footer->height;
    }
    if (number == 1 && m_pageBands.title) {
        if (const std::optional<LaidOutBand> title = m_pageBands.title())
            put(*title);
    }
    m_headers = 0;
    if (m_pageBands.top) {
        for (const LaidOutBand& band : m_pageBands.top(number)) {
            put(band);
            m_headers += band.height;
        }
    }
    if (room() < kLeastBody) {
        throw ReportError(QStringLiteral("The report's title, page header, column header and page footer fill the "
                                         "whole page %1: nothing else fits on it. Make them lower.")
                              .arg(number),
                          ReportError::Reason::Report);
    }
}

void Paginator::finishPage()
{
    if (!m_page)
        return;
    if (m_footer) {
        m_y = m_limit;
        put(*m_footer);
        m_footer.reset();
    }
    ++m_finished;
    m_sink.addPage(std::move(*m_page));
    m_page.reset();
    m_bodyOnPage = false;
}

void Paginator::put(const LaidOutBand& band)
{
    for (ReportItem item : band.items) {
        item.rect.translate(m_content.left(), m_y);
        m_page->items.append(std::move(item));
    }
    m_y += band.height;
}

void Paginator::place(LaidOutBand band, double keepWith)
{
    if (!m_page)
        startPage();
    if (band.height + keepWith <= room() + kEpsilon) {
        put(band);
        m_bodyOnPage = true;
        return;
    }
    // A band an empty page can hold goes there whole; a taller one starts here and goes on over pages. The
    // next page has no title, and as much page header and footer as this one.
    const double emptyPageRoom = m_limit - m_content.top() - m_headers;
    if (band.height + keepWith <= emptyPageRoom + kEpsilon && room() < emptyPageRoom - kEpsilon) {
        finishPage();
        startPage();
        put(band);
        m_bodyOnPage = true;
        return;
    }
    for (;;) {
        if (band.height <= room() + kEpsilon) {
            put(band);
            m_bodyOnPage = true;
            return;
        }
        const LaidOutBand part = BandLayout::takeFitting(band, room(), !m_bodyOnPage);
        if (!part.items.isEmpty() || part.height > kEpsilon) {
            put(part);
            m_bodyOnPage = true;
        }
        finishPage();
        startPage();
    }
}

void Paginator::breakPage()
{
    if (m_page && m_bodyOnPage)
        finishPage();
}

void Paginator::finish()
{
    if (!m_page && m_finished == 0)
        startPage();
    finishPage();
}

} // namespace morvale
