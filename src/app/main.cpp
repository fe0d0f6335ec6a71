#include "app/StartUp.h"
#include "config/Program.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Morvale"));
    QApplication::setOrganizationName(QStringLiteral("Velmora Software"));
    // The main window's close ends the program, not the last window's.
    QApplication::setQuitOnLastWindowClosed(false);

    morvale::StartUp startUp(morvale::program());
    startUp.resolveDirectories();
    startUp.createWindows();
    return startUp.run();
}
