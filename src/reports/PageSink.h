#pragma once

#include "reports/ReportPage.h"

namespace morvale {

// Receives the pages of a report run one by one, as each is finished; a page never changes afterwards.
class PageSink
{
public:
    virtual ~PageSink() = default;
    virtual void addPage(ReportPageContent page) = 0;
};

} // namespace morvale
