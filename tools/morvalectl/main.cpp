#include "MorvaleCtl.h"

#include <QGuiApplication>
#include <QTextStream>

#include <cstdio>
#include <memory>

int main(int argc, char* argv[])
{
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    // A report lays its text out with fonts, which need a GUI application; it never opens a window, so it
    // needs no display either. Every other command is a plain console program.
    std::unique_ptr<QCoreApplication> app;
    if (morvale::MorvaleCtl::commandOf(arguments) == QLatin1String("report")) {
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        app = std::make_unique<QGuiApplication>(argc, argv);
    } else {
        app = std::make_unique<QCoreApplication>(argc, argv);
    }
    QCoreApplication::setApplicationName(QStringLiteral("morvalectl"));
    QTextStream out(stdout);
    QTextStream err(stderr);
    return morvale::MorvaleCtl(QCoreApplication::arguments().mid(1), out, err).run();
}
