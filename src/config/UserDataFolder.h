#pragma once

#include <QString>

namespace morvale {

// The user data folder of an installed program is a per-user folder that nothing else makes. The first
// save of the settings creates it (with its parents) and gives it copies of the starter reports, so that
// the new user has reports to print and design from; a folder that is there is left exactly as it is.
class UserDataFolder final
{
public:
    // Creates userDataDir when it is missing and copies the "*.qr2" files of starterReportsFolder (may be
    // empty) into it. Reports nothing: when the folder cannot be made, the write that follows says so.
    // True when the folder was made here.
    static bool createIfMissing(const QString& userDataDir, const QString& starterReportsFolder);
};

} // namespace morvale
