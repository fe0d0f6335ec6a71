#pragma once

#include <QString>
#include <QStringList>

namespace morvale {

// The report files of a folder: the names (without folder) of its files ending in ".qr2", letters compared
// without regard to case, sorted alphabetically without regard to case. A missing folder lists nothing.
QStringList reportFileList(const QString& folder);

// The file a report name refers to. A bare or relative name lies in the user data folder, a full path is
// taken as typed. Names are matched as the report list matches them, without regard to case: the file of
// exactly that name, else an existing file whose name differs only in case; a name without extension also
// finds its ".qr2" file (any case) when no file has the name as it stands. When nothing matches, the name is
// a new report: a name without extension gets ".QR2", so that saving writes a file the report list shows.
QString reportFilePath(const QString& userDataDir, const QString& reportName);

// The name of a report file as it was asked for: the folder part as typed, the file name as resolved by
// reportFilePath ("kit" in the user data folder that holds Kit.qr2 gives "Kit.qr2").
QString reportDisplayName(const QString& reportName, const QString& resolvedPath);

// fileName with ".QR2" added when its file name has no extension.
QString withReportExtension(const QString& fileName);

} // namespace morvale
