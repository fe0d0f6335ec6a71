/*
 * Chooses the user data folder. resolve tries the generic data folder, then a UserFilesPath system
 * setting, adding the program's subfolder to whichever is found first. It keeps that candidate
 * unless the candidate is missing and the executable's folder counts as its own, in which case the
 * executable's folder wins. Sources bundles every lookup so resolve can run on any inputs;
 * systemSources wires in the real ones.
 */
#include "app/core/UserDataDir.h"

#include "config/ProgramFiles.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>

namespace morvale {

namespace {

// "<folder>/Velmora/Morvale/", without doubling a separator the folder already ends with.
QString morvaleFolderIn(QString folder)
{
    // Trailing separators are stripped down to one character: "/home/u//" becomes "/home/u". A
    // bare "/" is then cleared, so the root gives one leading slash, not two.
    while (folder.size() > 1 && (folder.endsWith(QLatin1Char('/')) || folder.endsWith(QLatin1Char('\\'))))
        folder.chop(1);
    if (folder == QLatin1String("/"))
        folder.clear();
    return folder + QStringLiteral("/Velmora/Morvale/");
}

} // namespace

QString UserDataDir::resolve(const QString& shortVersion, const Sources& sources)
{
    const QString executableDir = withSlash(sources.executableDirectory);
    QString candidate;
    // A non-empty documents folder decides the candidate, even when it is missing; the setting is
    // then never consulted.
    if (const QString documents = sources.documentsFolder(); !documents.isEmpty()) {
        candidate = morvaleFolderIn(documents);
    } else if (const QString shared = sources.userFilesPath(shortVersion); !shared.isEmpty()) {
        candidate = morvaleFolderIn(shared);
    } else {
        // With neither source set, the executable's folder is used without further checks.
        return executableDir;
    }
    // The candidate wins if it exists, or whenever the executable's folder is not its own.
    if (sources.directoryExists(candidate) || !sources.executableDirectoryIsOwn)
        return candidate;
    return executableDir;
}

QString UserDataDir::resolve(const QString& shortVersion)
{
    return resolve(shortVersion, systemSources());
}

UserDataDir::Sources UserDataDir::systemSources()
{
    Sources sources;
    sources.documentsFolder = &UserDataDir::documentsFolder;
    sources.userFilesPath = &UserDataDir::userFilesPath;
    sources.directoryExists = [](const QString& directory) { return QFileInfo(directory).isDir(); };
    sources.executableDirectory = executableDirectory();
    sources.executableDirectoryIsOwn = ProgramFiles(sources.executableDirectory).haveOwnFolder();
    return sources;
}

QString UserDataDir::documentsFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
}

QString UserDataDir::userFilesPathKey(const QString& shortVersion)
{
    const QString name = QStringLiteral("UserFilesPath");
    // A short version V gives the key "V/UserFilesPath"; an empty one gives the bare key.
    return shortVersion.isEmpty() ? name : shortVersion + QLatin1Char('/') + name;
}

QString UserDataDir::userFilesPath(const QString& shortVersion)
{
    const QSettings settings(QSettings::SystemScope, QStringLiteral("Velmora Software"), QStringLiteral("Morvale"));
    const QVariant value = settings.value(userFilesPathKey(shortVersion));
    // An unquoted value with commas in it comes back as a list.
    if (value.typeId() == QMetaType::QStringList)
        return value.toStringList().join(QLatin1Char(','));
    return value.toString();
}

QString UserDataDir::executableDirectory()
{
    if (QCoreApplication::instance())
        return withSlash(QCoreApplication::applicationDirPath());
    // Without an application object, the directory comes from the /proc/self/exe link target.
    return withSlash(QFileInfo(QFileInfo(QStringLiteral("/proc/self/exe")).symLinkTarget()).absolutePath());
}

} // namespace morvale
