#pragma once

#include <QString>

#include <functional>

namespace morvale {

// Finds the user data directory, the folder of Morvale.ini and the report files. The order: the
// documents folder's "Velmora/Morvale/"; when that lookup fails, the system-wide setting UserFilesPath
// under the program's short version, followed by "/Velmora/Morvale/"; when that is empty, the executable's
// directory. A candidate directory that does not exist gives the executable's directory when the program
// has a folder of its own there (ProgramFiles: a build tree, an unpacked copy). An installed program's
// executable lies in a folder shared by every program (/usr/bin), where no user can keep settings: it keeps
// the candidate, which the first Save of the settings creates (UserDataFolder). Nothing is created and
// nothing is reported here; the result always ends with "/".
class UserDataDir final
{
public:
    // Where the decision gets its facts; the system's sources are below, tests give their own.
    struct Sources
    {
        std::function<QString()> documentsFolder;                    // empty when the lookup fails
        std::function<QString(const QString& shortVersion)> userFilesPath; // asked only when it does
        std::function<bool(const QString& directory)> directoryExists;
        QString executableDirectory;
        bool executableDirectoryIsOwn = true; // it holds the program's own files (ProgramFiles)
    };

    static QString resolve(const QString& shortVersion, const Sources& sources);
    // With the system's sources.
    static QString resolve(const QString& shortVersion);
    static Sources systemSources();

    // The writable generic data folder of the user (XDG data home); empty when there is none.
    static QString documentsFolder();
    // The value of "<shortVersion>/UserFilesPath" (just "UserFilesPath" when shortVersion is empty) in the
    // system-wide settings of "Velmora Software" "Morvale" (under $XDG_CONFIG_DIRS); empty when missing.
    static QString userFilesPath(const QString& shortVersion);
    static QString userFilesPathKey(const QString& shortVersion);
    // The running executable's directory, ending with "/".
    static QString executableDirectory();
};

} // namespace morvale
