#include "MorvaleCtl.h"

#include <QGuiApplication>
#include <QTextStream>

#include <cstdio>

int main(int argc, char* argv[])
{
    // Reports lay text out with fonts, which need a GUI application; it never opens a window, so it needs no
    // display either.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("morvalectl"));
    QTextStream out(stdout);
    QTextStream err(stderr);
    return morvale::MorvaleCtl(QCoreApplication::arguments().mid(1), out, err).run();
}
