#include "reports/ReportFiles.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>

namespace morvale {

QStringList reportFileList(const QString& folder)
{
    if (folder.isEmpty())
        return {};
    QStringList names;
    const QFileInfoList entries = QDir(folder).entryInfoList(QDir::Files | QDir::Readable, QDir::NoSort);
    for (const QFileInfo& entry : entries) {
        if (entry.fileName().endsWith(QLatin1String(".qr2"), Qt::CaseInsensitive))
            names.append(entry.fileName());
    }
    std::sort(names.begin(), names.end(), [](const QString& a, const QString& b) {
        const int c = QString::compare(a, b, Qt::CaseInsensitive);
        return c != 0 ? c < 0 : a < b;
    });
    return names;
}

QString reportFilePath(const QString& userDataDir, const QString& reportName)
{
    if (reportName.isEmpty() || QDir::isAbsolutePath(reportName) || userDataDir.isEmpty())
        return reportName;
    return QDir(userDataDir).filePath(reportName);
}

} // namespace morvale
