#pragma once

#include <QString>
#include <QStringList>

namespace morvale {

// The report files of a folder: the names (without folder) of its files ending in ".qr2", letters compared
// without regard to case, sorted alphabetically without regard to case. A missing folder lists nothing.
QStringList reportFileList(const QString& folder);

// The file a report name refers to: a bare or relative name lies in the user data folder, a full path is
// taken as typed.
QString reportFilePath(const QString& userDataDir, const QString& reportName);

} // namespace morvale
