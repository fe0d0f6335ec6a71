/*
 * Finds report files by name the way the report list shows them: names are compared without regard
 * to case, and the sort puts names that differ only in case into a fixed order. reportFilePath
 * builds the typed path, then looks for an exact or case-differing file, then for the same name
 * with the report extension, and otherwise returns a new name with that extension added.
 * reportDisplayName keeps the folder part as typed and puts the resolved file name after it.
 */
#include "reports/ReportFiles.h"

#include "reports/ReportSettings.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>

namespace morvale {

namespace {

bool reportOrder(const QString& a, const QString& b)
{
    // Case-blind order first; names equal but for case are then ordered by their exact UTF-16
    // text, so "Kit.qr2" comes before "kit.qr2" because 'K' is below 'k'.
    const int c = QString::compare(a, b, Qt::CaseInsensitive);
    return c != 0 ? c < 0 : a < b;
}

// The file of folder whose name equals name without regard to case: the exact one when there is one, else
// the first in report-list order. Empty when none does.
QString fileInFolder(const QString& folder, const QString& name)
{
    const QDir dir(folder);
    // An exact match is taken without listing the folder.
    if (QFileInfo(dir.filePath(name)).isFile())
        return name;
    QStringList found;
    // Hidden and system files are searched as well.
    for (const QString& entry : dir.entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::NoSort)) {
        if (entry.compare(name, Qt::CaseInsensitive) == 0)
            found.append(entry);
    }
    if (found.isEmpty())
        return {};
    std::sort(found.begin(), found.end(), reportOrder);
    return found.constFirst();
}

} // namespace

QStringList reportFileList(const QString& folder)
{
    if (folder.isEmpty())
        return {};
    QStringList names;
    // Only readable files are listed.
    const QFileInfoList entries = QDir(folder).entryInfoList(QDir::Files | QDir::Readable, QDir::NoSort);
    for (const QFileInfo& entry : entries) {
        if (entry.fileName().endsWith(QLatin1String(".qr2"), Qt::CaseInsensitive))
            names.append(entry.fileName());
    }
    std::sort(names.begin(), names.end(), reportOrder);
    return names;
}

QString withReportExtension(const QString& fileName)
{
    return QFileInfo(fileName).suffix().isEmpty() ? fileName + ReportSettings::program().defaultFileExtension
                                                  : fileName;
}

QString reportFilePath(const QString& userDataDir, const QString& reportName)
{
    if (reportName.isEmpty())
        return reportName;
    // A full path, or any name when there is no user data folder, is taken as typed.
    const QString typed = QDir::isAbsolutePath(reportName) || userDataDir.isEmpty()
                              ? reportName
                              : QDir(userDataDir).filePath(reportName);
    const QFileInfo info(typed);
    if (info.fileName().isEmpty())
        return typed; // a folder, not a file name: nothing to match
    const QString folder = info.path();
    QString found = fileInFolder(folder, info.fileName());
    // The extension is tried only for a name that has none: "kit" can find "KIT.qr2", but
    // "kit.txt" finds only a file of that name.
    if (found.isEmpty() && info.suffix().isEmpty())
        found = fileInFolder(folder, withReportExtension(info.fileName()));
    if (found.isEmpty())
        return withReportExtension(typed);
    // The typed folder part is kept and only the file name is replaced by the one found on disk.
    return typed.left(typed.size() - info.fileName().size()) + found;
}

QString reportDisplayName(const QString& reportName, const QString& resolvedPath)
{
    const QString fileName = QFileInfo(resolvedPath).fileName();
    const qsizetype slash = reportName.lastIndexOf(QLatin1Char('/'));
    // Without a slash only the file name is returned; "sub/kit" resolved to ".../sub/Kit.qr2"
    // gives "sub/Kit.qr2".
    return slash < 0 ? fileName : reportName.left(slash + 1) + fileName;
}

} // namespace morvale
