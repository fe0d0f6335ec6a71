/*
 * Collects the barcodes that could not be encoded while pages pass through to the next sink: each
 * page is noted first, then handed on when a next sink exists. Problems are grouped by band and
 * element, and each group keeps its first reason and a count. lines turns the groups into a
 * summary that lists at most kShown groups and ends with a count of the rest.
 */
#include "reports/BarcodeProblems.h"

#include "reports/BarcodeSymbol.h"
#include "reports/ReportDefinition.h"

#include <algorithm>

namespace morvale {

namespace {

constexpr int kShown = 10;

} // namespace

void BarcodeProblems::addPage(ReportPageContent page)
{
    note(page);
    if (m_next != nullptr)
        m_next->addPage(std::move(page));
}

void BarcodeProblems::note(const ReportPageContent& page)
{
    const ReportDefinition& report = m_report;
    for (const ReportItem& item : page.items) {
        // Items without a barcode, or with a valid one, are not problems.
        if (!item.barcode || item.barcode->isValid())
            continue;
        // Every invalid code is counted here, including those whose element is never listed.
        ++m_count;
        // One line per element: the first value it could not print, and how many more.
        auto same = std::find_if(m_problems.begin(), m_problems.end(), [&](const Problem& p) {
            return p.band == item.band && p.element == item.element;
        });
        if (same != m_problems.end()) {
            ++same->times;
            continue;
        }
        // Once the list is full, codes of new elements add only to m_count and show up in the
        // closing "... and N more".
        if (m_problems.size() > kShown)
            continue;
        Problem problem;
        problem.band = item.band;
        problem.element = item.element;
        const ReportElement& e = report.bands.at(item.band).elements.at(item.element);
        // An unnamed element is numbered from 1.
        const QString element = e.name.isEmpty() ? QStringLiteral("the barcode element %1").arg(item.element + 1)
                                                 : QStringLiteral("the barcode \"%1\"").arg(e.name);
        problem.where = QStringLiteral("%1 in %2").arg(element, report.bandDescription(item.band));
        problem.why = item.barcode->problem();
        problem.times = 1;
        m_problems.append(problem);
    }
}

QStringList BarcodeProblems::lines() const
{
    if (m_count == 0)
        return {};
    QStringList lines{
        QStringLiteral("%1 code(s) could not be printed; an empty frame stands in their place:").arg(m_count)};
    int listed = 0;
    for (const Problem& p : m_problems.mid(0, kShown)) {
        const QString more = p.times > 1 ? QStringLiteral(" (and %1 more of this barcode)").arg(p.times - 1) : QString();
        lines << QStringLiteral("%1: %2%3").arg(p.where, p.why, more);
        // listed adds up the codes covered by the lines shown; for example, 30 failed codes with
        // 25 listed end with "... and 5 more".
        listed += p.times;
    }
    if (listed < m_count)
        lines << QStringLiteral("... and %1 more").arg(m_count - listed);
    return lines;
}

} // namespace morvale
