/*
 * Two checks around the GUI start, each returning an exit status or nullopt to go on.
 * helpOrVersion parses with a parser that knows only help and version, prints the matching text
 * and gives 0. refuseLeftovers receives the arguments Qt left over, names the first one and gives
 * kUsageError.
 */
#include "app/CommandLine.h"

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QTextStream>

namespace morvale {

namespace {

const QCommandLineOption kHelp({QStringLiteral("h"), QStringLiteral("help")}, QStringLiteral("Shows this help."));
const QCommandLineOption kVersion({QStringLiteral("v"), QStringLiteral("version")},
                                  QStringLiteral("Shows the version of Morvale."));

void describe(QCommandLineParser& parser)
{
    parser.setApplicationDescription(QStringLiteral(
        "Morvale, the gage crib program of a machine shop. Started without arguments, it opens its main window.\n"
        "Its settings (Morvale.ini) and report files lie in the user data folder, by default\n"
        "~/.local/share/Velmora/Morvale/ (File > Settings... shows it); see morvale(1). The command-line\n"
        "companion morvalectl works on the same settings and data."));
    parser.addOption(kHelp);
    parser.addOption(kVersion);
}

} // namespace

std::optional<int> CommandLine::helpOrVersion(const QStringList& arguments, const std::function<QString()>& readVersion,
                                              QTextStream& out)
{
    QCommandLineParser parser;
    describe(parser);
    // Qt's own options are not known here; they do not keep --help or --version from being answered.
    parser.parse(arguments);
    // Help is checked first, so "-h -v" prints only the help.
    if (parser.isSet(kHelp)) {
        out << parser.helpText();
        out.flush();
        return 0;
    }
    if (parser.isSet(kVersion)) {
        // The version is read only on this path.
        const QString version = readVersion();
        out << (version.isEmpty() ? QStringLiteral("Morvale (this program file carries no version information)\n")
                                  : QStringLiteral("Morvale %1\n").arg(version));
        out.flush();
        return 0;
    }
    return std::nullopt;
}

std::optional<int> CommandLine::refuseLeftovers(const QStringList& arguments, QTextStream& err)
{
    // Entry 0 is the program name, so a single entry means nothing is left over.
    if (arguments.size() < 2)
        return std::nullopt;
    const QString& first = arguments.at(1);
    // A lone "-" counts as an argument. "--fast" gives "unknown option --fast"; "x.txt" gives
    // unexpected argument "x.txt".
    const QString problem = first.startsWith(QLatin1Char('-')) && first.size() > 1
                                ? QStringLiteral("unknown option %1").arg(first)
                                : QStringLiteral("unexpected argument \"%1\"").arg(first);
    err << QStringLiteral("morvale: %1. Morvale knows only the options --help and --version; everything else "
                          "comes from its settings.\n")
               .arg(problem);
    err.flush();
    return kUsageError;
}

} // namespace morvale
