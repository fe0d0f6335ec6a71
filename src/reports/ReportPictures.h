#pragma once

#include <QString>

namespace morvale {

struct AppConfig;

// Where the picture of a report picture element lies, or an empty text when there is none to show.
class ReportPictures final
{
public:
    ReportPictures() = delete;

    // A field holding a file name: the name is made a full path (a relative name lies in userDataDir), gets
    // ".BMP" when it has no extension, goes through the path substitution when it is on, and is used only
    // when that file exists. A Linux file system tells letter case apart, so when the exact name is missing
    // a file in the same folder whose name differs only in case is taken.
    static QString fromField(const QString& storedName, const QString& userDataDir, const AppConfig& config);

    // A fixed picture file of the report: a relative name lies in userDataDir; used only when it exists.
    static QString fromFile(const QString& fileName, const QString& userDataDir);
};

} // namespace morvale
