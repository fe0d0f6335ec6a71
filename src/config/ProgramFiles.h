#pragma once

#include <QString>

namespace morvale {

// The read-only files that come with the program: the default-layout copy (a Morvale.ini holding the
// designed layouts of the grids) and the starter reports. A program with a folder of its own (a build
// tree, a copy unpacked into one folder) has them beside its executable. An installed program lies in
// <prefix>/bin, a folder it shares with every other program, and has them in <prefix>/share/morvale/.
class ProgramFiles final
{
public:
    // executableDirectory with or without its trailing "/".
    explicit ProgramFiles(const QString& executableDirectory);
    // The files of the running program.
    static ProgramFiles ofRunningProgram();

    // True when the default-layout copy lies beside the executable: the program has a folder of its own.
    bool haveOwnFolder() const;
    // The default-layout copy beside the executable; when that is missing, the installed one; when both are
    // missing, the path beside the executable (reading it finds nothing).
    QString defaultLayoutFile() const;
    // The installed folder of the starter reports, ending with "/"; empty when there is none (a build tree
    // has them in the source tree only).
    QString starterReportsFolder() const;
    // <prefix>/share/morvale/ for an executable in <prefix>/bin, ending with "/".
    QString installedDataFolder() const;

private:
    QString m_executableDirectory; // ending with "/"
};

// directory with one "/" at its end (added when it has none).
QString withSlash(const QString& directory);

} // namespace morvale
