#include "config/UserDataFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace morvale {

bool UserDataFolder::createIfMissing(const QString& userDataDir, const QString& starterReportsFolder)
{
    if (userDataDir.isEmpty() || QFileInfo(userDataDir).isDir() || !QDir().mkpath(userDataDir))
        return false;
    if (!starterReportsFolder.isEmpty()) {
        const QDir starters(starterReportsFolder);
        const QStringList reports = starters.entryList({QStringLiteral("*.qr2")}, QDir::Files, QDir::Name);
        for (const QString& name : reports) {
            // Installed files are read-only to the user; the copies are the user's own, to change.
            const QString copy = QDir(userDataDir).filePath(name);
            if (QFile::copy(starters.filePath(name), copy))
                QFile::setPermissions(copy, QFile::permissions(copy) | QFile::WriteOwner);
        }
    }
    return true;
}

} // namespace morvale
