/*
 * Copies the starter reports, built into the program as Qt resources, into a folder, and points
 * Morvale.ini at the first of them. write copies each resource unless a file of that name is
 * already there.
 */
#include "demo/DemoReports.h"

#include "config/AppError.h"
#include "config/IniFile.h"
#include "config/AppConfig.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

// Q_INIT_RESOURCE must run before the ":/starter-reports/" paths resolve; write calls it on every
// call.
static void initStarterReports()
{
    // The resources of a static library are registered by hand.
    Q_INIT_RESOURCE(StarterReports);
}

namespace morvale {

QStringList DemoReports::fileNames()
{
    return {QStringLiteral("Kit Sheet.qr2"), QStringLiteral("Gages Out by Machine.qr2"),
            QStringLiteral("Gage Library.qr2"), QStringLiteral("Gage Labels.qr2")};
}

void DemoReports::write(const QString& folder, QStringList* kept)
{
    initStarterReports();
    const QDir dir(folder);
    for (const QString& name : fileNames()) {
        const QString target = dir.filePath(name);
        // An existing file is kept even when its contents differ from the resource.
        if (QFileInfo::exists(target)) {
            if (kept)
                kept->append(name);
            continue;
        }
        QFile source(QStringLiteral(":/starter-reports/") + name);
        if (!source.open(QIODevice::ReadOnly))
            throw AppError(QStringLiteral("The starter report %1 is missing from the program").arg(name));
        QSaveFile file(target);
        if (!file.open(QIODevice::WriteOnly) || file.write(source.readAll()) < 0 || !file.commit())
            throw AppError(QStringLiteral("Cannot write the report %1: %2").arg(target, file.errorString()));
    }
}

void DemoReports::writeDefaultReport(const QString& folder)
{
    // Writes "Kit Sheet.qr2" under section Morvale, key DefaultReport.
    IniFile(QDir(folder).filePath(QLatin1String(kConfigFileName)))
        .writeString(QStringLiteral("Morvale"), QStringLiteral("DefaultReport"), fileNames().first());
}

} // namespace morvale
