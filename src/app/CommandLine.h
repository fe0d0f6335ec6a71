#pragma once

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

class QTextStream;

namespace morvale {

// The program's command line. Morvale works from its settings and reads no arguments of its own; it
// answers --help and --version, and refuses whatever else is left once Qt has taken its own options
// (-platform, -style, ...), so that a mistyped option is not silently ignored.
class CommandLine final
{
public:
    // Before the GUI application exists (no display needed): prints the help or the version to out when
    // the arguments ask for either, and gives the exit status 0; nothing otherwise. arguments start with the
    // program's name; version gives the file version of the program's version block (empty when it has none),
    // read only when --version asks for it.
    static std::optional<int> helpOrVersion(const QStringList& arguments, const std::function<QString()>& version,
                                            QTextStream& out);

    // After the GUI application took its own options: a message on err and the exit status 2 when an
    // option or argument is left; nothing when the program may start.
    static std::optional<int> refuseLeftovers(const QStringList& arguments, QTextStream& err);

    static constexpr int kUsageError = 2;
};

} // namespace morvale
