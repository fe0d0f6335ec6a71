#pragma once

#include <QString>

#include <array>

namespace morvale {

class IniFile;

// All settings of the program, one field per configuration key, named as the key.
struct AppConfig
{
    // "Databases"
    bool RefreshConnection = false;
    bool UseMySQL = true;
    QString MySQLHost;
    QString MySQLUser;
    QString MySQLPassword;
    int MySQLPort = 3306;
    QString CorvethDBPath;     // empty, or a directory ending with a separator
    QString GageLibraryDBPath; // empty, or a directory ending with a separator
    // "Morvale"
    int Height = 480;
    int Width = 610;
    int FindIndex = -1;
    int Splitter = 200;
    QString DefaultReport;
    bool ReadOnly = false;
    bool SearchPermanentFirst = false;
    bool SubstitutePaths = false;
    std::array<QString, 4> SubstitutePathFrom; // index 0 holds key number 1
    std::array<QString, 4> SubstitutePathTo;

    // Reads the file in the order of the keys above; never fails on a missing or damaged file. A file that
    // is there but cannot be read gives the defaults with ReadOnly set, since a ReadOnly=1 in it cannot be
    // known; unreadable (when given) then receives a sentence naming the file and the reason, and is
    // cleared otherwise.
    static AppConfig load(const IniFile& file, QString* unreadable = nullptr);
};

// A directory value that is not empty and ends with neither "/" nor "\" gets "/" appended.
QString withTrailingSeparator(const QString& directory);

// The configuration file's name inside the user data directory.
inline constexpr auto kConfigFileName = "Morvale.ini";

} // namespace morvale
