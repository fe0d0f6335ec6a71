// Pictures of the main window for the documentation: run under an X server (xvfb-run) with
//   mainwindow_screenshots DATA_DIR OUT_DIR
// DATA_DIR holds Morvale.ini and the databases (morvalectl make-demo makes one; the kit commands change
// it). Writes main.png (as it opens), main-grouped.png (grouped by "Machine"), main-filter.png (the filter
// row shown, one condition), and main-checkout.png / main-checkin.png (the first kit after "Check Out",
// then after "Check In").
#include "config/IniFile.h"
#include "config/Program.h"
#include "grid/DataGrid.h"
#include "mainwindow/TForm1.h"
#include "data/UserPrompt.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QTest>
#include <QTextStream>
#include <QToolButton>

using namespace morvale;

namespace {

void settle()
{
    for (int i = 0; i < 10; ++i) {
        QCoreApplication::processEvents();
        QTest::qWait(50);
    }
}

bool save(QWidget& window, const QString& path)
{
    settle();
    const bool ok = window.grab().save(path);
    QTextStream(stderr) << (ok ? "wrote " : "could not write ") << path << '\n';
    return ok;
}

// Notices go to the terminal, questions are answered Yes: the pictures are taken without a user.
class TerminalPrompt final : public UserPrompt
{
public:
    void message(const QString& text) override { QTextStream(stderr) << "message: " << text << '\n'; }
    bool confirm(const QString& question) override
    {
        QTextStream(stderr) << "question (Yes): " << question << '\n';
        return true;
    }
    void setBusy(bool) override {}
};

} // namespace

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Morvale"));
    if (argc != 3) {
        QTextStream(stderr) << "usage: mainwindow_screenshots DATA_DIR OUT_DIR\n";
        return 2;
    }
    Program program;
    program.userDataDir = QDir(QString::fromLocal8Bit(argv[1])).absolutePath() + QLatin1Char('/');
    program.config = AppConfig::load(IniFile(program.configFilePath()));
    const QDir out(QString::fromLocal8Bit(argv[2]));

    TerminalPrompt prompt;
    TForm1 form(program, &prompt);
    if (!form.creationCompleted())
        return 1;
    form.resize(1000, 640);
    form.setMasterGridHeight(300);
    form.show();
    bool ok = save(form, out.filePath(QStringLiteral("main.png")));

    form.ui().GroupBy1->trigger();
    form.masterGrid()->setGroupIndex(QStringLiteral("cxGrid1DBTableView1T_MACHINE"), 0);
    ok = save(form, out.filePath(QStringLiteral("main-grouped.png"))) && ok;

    form.ResetGroups1Click();
    form.AdvToolBarButton5Click();
    form.masterGrid()->setFilterRowText(QStringLiteral("cxGrid1DBTableView1P_PART_NUMBER"), QStringLiteral("2"));
    form.masterGrid()->applyFilterNow();
    ok = save(form, out.filePath(QStringLiteral("main-filter.png"))) && ok;

    form.masterGrid()->setFilterRowText(QStringLiteral("cxGrid1DBTableView1P_PART_NUMBER"), QString());
    form.AdvToolBarButton5Click();
    form.masterGrid()->applyFilterNow();
    form.ui().AdvToolBarButton2->click();
    ok = save(form, out.filePath(QStringLiteral("main-checkout.png"))) && ok;
    form.ui().AdvToolBarButton3->click();
    ok = save(form, out.filePath(QStringLiteral("main-checkin.png"))) && ok;
    return ok ? 0 : 1;
}
