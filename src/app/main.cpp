#include "app/CommandLine.h"
#include "app/StartUp.h"
#include "app/core/verinfo.h"
#include "config/Program.h"

#include <QApplication>
#include <QIcon>
#include <QTextStream>

#include <cstdio>
#include <optional>

int main(int argc, char* argv[])
{
    // --help and --version are answered before any window exists, so that they need no display.
    {
        const QCoreApplication console(argc, argv);
        QTextStream out(stdout);
        if (const std::optional<int> done =
                morvale::CommandLine::helpOrVersion(QCoreApplication::arguments(), &morvale::programFileVersion, out))
            return *done;
    }

    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Morvale"));
    QApplication::setOrganizationName(QStringLiteral("Velmora Software"));
    // The desktop entry the windows belong to, and the icon of every window.
    QGuiApplication::setDesktopFileName(QStringLiteral("morvale"));
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/icons/morvale.svg")));
    {
        QTextStream err(stderr);
        if (const std::optional<int> refused = morvale::CommandLine::refuseLeftovers(QCoreApplication::arguments(), err))
            return *refused;
    }
    // The main window's close ends the program, not the last window's.
    QApplication::setQuitOnLastWindowClosed(false);

    morvale::StartUp startUp(morvale::program());
    startUp.resolveDirectories();
    startUp.createWindows();
    return startUp.run();
}
