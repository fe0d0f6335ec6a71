/*
 * Places each printed band in the next label cell of the current sheet, cut to the label's height.
 * A sheet goes to the sink when it is full, when a break asks for it, or at the end.
 */
#include "reports/LabelPaginator.h"

#include "reports/PageSink.h"

#include <algorithm>
#include <cmath>

namespace morvale {

namespace {

constexpr double kEpsilon = 1e-6;

} // namespace

LabelPaginator::LabelPaginator(const LabelSheet& sheet, const QMarginsF& margins, PageSink& sink)
    : m_sheet(sheet), m_margins(margins), m_sink(sink)
{
}

QList<ReportItem> LabelPaginator::fitting(const QList<ReportItem>& items, double height)
{
    QList<ReportItem> kept;
    for (const ReportItem& item : items) {
        if (item.rect.bottom() <= height + kEpsilon) {
            kept << item;
            continue;
        }
        // Items that start at or below the foot, and items that must stay whole, are left out.
        if (item.rect.top() >= height - kEpsilon || item.keepsWhole())
            continue;
        ReportItem cut = item;
        if (item.lineHeight > 0) {
            const QStringList lines = item.lines();
            const double first = item.rect.top() + item.textOffset;
            // Lines that fit: a label 30 high, with text from 20 + 1 in lines of 4, gives floor(9
            // / 4) = 2 lines, ending at 29.
            const int fit = std::clamp(int(std::floor((height - first) / item.lineHeight + kEpsilon)), 0,
                                       int(lines.size()));
            if (fit == 0)
                continue;
            cut.text = lines.mid(0, fit).join(QLatin1Char('\n'));
            cut.rect.setBottom(first + fit * item.lineHeight);
        } else {
            // Boxes and lines end at the foot and are marked as open there.
            cut.rect.setBottom(height);
            cut.openEdges |= ReportItem::BottomOpen;
        }
        kept << cut;
    }
    return kept;
}

void LabelPaginator::place(const LaidOutBand& band)
{
    if (!m_page) {
        m_page = ReportPageContent();
        m_next = 0;
    }
    const QRectF cell = m_sheet.cell(m_next, m_margins);
    for (ReportItem item : fitting(band.items, m_sheet.height)) {
        item.rect.translate(cell.topLeft());
        m_page->items.append(std::move(item));
    }
    if (++m_next >= m_sheet.perPage())
        finishPage();
}

void LabelPaginator::breakPage()
{
    if (m_page && m_next > 0)
        finishPage();
}

void LabelPaginator::finish()
{
    // If no sheet was finished yet, an empty one is made so the report has a page.
    if (!m_page && m_finished == 0)
        m_page = ReportPageContent();
    if (m_page)
        finishPage();
}

void LabelPaginator::finishPage()
{
    ++m_finished;
    m_sink.addPage(std::move(*m_page));
    m_page.reset();
    m_next = 0;
}

} // namespace morvale
