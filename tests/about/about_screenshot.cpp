// Takes a picture of the About box at rest: about_screenshot OUT.png [EXECUTABLE]
// Run under a real display (xvfb-run) to see it as a user would.
#include "about/TAbout.h"

#include <QApplication>
#include <QTimer>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    if (argc < 2)
        return 2;
    const QString out = QString::fromLocal8Bit(argv[1]);
    morvale::TAbout about(argc > 2 ? QString::fromLocal8Bit(argv[2]) : QCoreApplication::applicationFilePath());
    about.show();
    // Long enough for the title and then the version text to slide in.
    QTimer::singleShot(4000, &app, [&] {
        about.grab().save(out);
        app.quit();
    });
    return app.exec();
}
