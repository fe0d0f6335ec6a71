#include "MorvaleCtl.h"

#include <QCoreApplication>
#include <QTextStream>

#include <cstdio>

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("morvalectl"));
    QTextStream out(stdout);
    QTextStream err(stderr);
    return morvale::MorvaleCtl(QCoreApplication::arguments().mid(1), out, err).run();
}
