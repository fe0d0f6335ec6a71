#pragma once

#include "reports/ReportPage.h"

#include <QList>

#include <utility>

namespace morvale {

// Receives the pages of a report run one by one, as each is finished; a page never changes afterwards.
class PageSink
{
public:
    virtual ~PageSink() = default;
    virtual void addPage(ReportPageContent page) = 0;
};

// Keeps every page it receives, in order.
class PageList final : public PageSink
{
public:
    void addPage(ReportPageContent page) override { pages.append(std::move(page)); }
    QList<ReportPageContent> pages;
};

} // namespace morvale
