#pragma once

#include <QString>

namespace morvale {

// The report engine the report commands hand a chosen report name to: as the user typed or chose it, a bare
// name meaning a file of the user data folder.
class ReportEngine
{
public:
    virtual ~ReportEngine() = default;
    // Loads the report, binds it to the datasets it names and opens its preview (not modal); false when the
    // file cannot be loaded, in which case no window opens and nothing is said. A report that loads but cannot
    // run (a failing query or script) opens no window either: it throws an AppError whose message says why.
    virtual bool preview(const QString& reportFile) = 0;
    // Opens the designer (modal) on the file, or on a new report of that name when there is no such file.
    virtual void design(const QString& reportFile) = 0;
};

} // namespace morvale
