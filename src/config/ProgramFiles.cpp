/*
 * Finds the read-only files shipped with the program, starting from one stored executable folder.
 * That folder always ends with "/", so file names can be appended to it directly. If the config
 * file lies beside the executable, the program has a folder of its own. Otherwise the files are
 * looked for under ../share/morvale relative to that folder.
 */
#include "config/ProgramFiles.h"

#include "config/AppConfig.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace morvale {

QString withSlash(const QString& directory)
{
    return directory.endsWith(QLatin1Char('/')) ? directory : directory + QLatin1Char('/');
}

ProgramFiles::ProgramFiles(const QString& executableDirectory)
    : m_executableDirectory(withSlash(executableDirectory))
{
}

ProgramFiles ProgramFiles::ofRunningProgram()
{
    return ProgramFiles(QCoreApplication::applicationDirPath());
}

bool ProgramFiles::haveOwnFolder() const
{
    return QFileInfo(m_executableDirectory + QLatin1String(kConfigFileName)).isFile();
}

QString ProgramFiles::installedDataFolder() const
{
    // cleanPath folds the "..": for "/usr/bin/" the result is "/usr/share/morvale/".
    return withSlash(QDir::cleanPath(m_executableDirectory + QStringLiteral("../share/morvale")));
}

QString ProgramFiles::defaultLayoutFile() const
{
    const QString beside = m_executableDirectory + QLatin1String(kConfigFileName);
    if (haveOwnFolder())
        return beside;
    const QString installed = installedDataFolder() + QLatin1String(kConfigFileName);
    // When neither copy exists, this still returns the path beside the executable, so callers
    // always get a path.
    return QFileInfo(installed).isFile() ? installed : beside;
}

QString ProgramFiles::starterReportsFolder() const
{
    const QString folder = installedDataFolder() + QStringLiteral("reports/");
    return QFileInfo(folder).isDir() ? folder : QString();
}

} // namespace morvale
