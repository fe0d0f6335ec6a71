// Pictures of the main window for the documentation: run under an X server (xvfb-run) with
//   mainwindow_screenshots DATA_DIR OUT_DIR
// DATA_DIR holds Morvale.ini and the databases (morvalectl make-demo makes one; the kit commands change
// it). Writes main.png (as it opens), main-grouped.png (grouped by "Machine"), main-filter.png (the filter
// row shown, one condition), main-checkout.png / main-checkin.png (the first kit after "Check Out", then
// after "Check In"), main-group-row.png (grouped, a group row current: the kit commands disabled),
// main-filter-strip.png / main-refresh.png (two conditions in force with the filter row hidden, then after
// Refresh), main-findgage.png (a Find Gage result), main-checkout-swap.png (the status bar after a
// check-out that gave a line another copy) and alternates-linked.png (that line's alternates, the copy it
// links marked).
#include "config/IniFile.h"
#include "config/Program.h"
#include "data/DataStore.h"
#include "data/DbConnection.h"
#include "data/UserPrompt.h"
#include "grid/DataGrid.h"
#include "grid/GridTreeView.h"
#include "library/TFindGage.h"
#include "library/TGageChoice.h"
#include "mainwindow/TForm1.h"
#include "workflow/KitWorkflow.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QTest>
#include <QTimer>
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

// A program not at its machine with a line whose linked gage is out with another kit while a copy of the
// serial is free: its check-out gives that line the copy. 0 when the data hold none.
int programWithASwap(DataStore& store, int& line)
{
    QSqlQuery query(store.partProgramConnection()->database());
    const QString library = DataStore::gageLibrarySchema() + QStringLiteral(".gagemaster");
    query.exec(QStringLiteral("select p.P_ID, l.S_COUNTER from programs p join gages l on l.S_ID = p.P_ID "
                              "join %1 g on g.gage_id = l.T_LINK where p.P_CHECKED_OUT = 0 and l.CheckedOut <> 1 "
                              "and g.CheckedOut = 1 and g.CheckedOutKit > 0 and g.CheckedOutKit <> p.P_ID and "
                              "exists (select 1 from %1 f where f.GageSN = l.GageSN and f.CheckedOut = 0) "
                              "order by p.P_PART_NUMBER, l.S_COUNTER")
                   .arg(library));
    if (!query.next())
        return 0;
    line = query.value(1).toInt();
    return query.value(0).toInt();
}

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

    // Grouped by machine, a group row current: the kit commands act on nothing and are disabled.
    DataGrid* master = form.masterGrid();
    form.ui().GroupBy1->trigger();
    master->setGroupIndex(QStringLiteral("cxGrid1DBTableView1T_MACHINE"), 0);
    master->view()->setFocus();
    QTest::keyClick(master->view(), Qt::Key_Home, Qt::ControlModifier);
    ok = save(form, out.filePath(QStringLiteral("main-group-row.png"))) && ok;
    form.ResetGroups1Click();

    // Two conditions in force with the filter row hidden: the strip names them; Refresh clears them.
    const QString machine = QStringLiteral("cxGrid1DBTableView1T_MACHINE");
    form.AdvToolBarButton5Click();
    master->setFilterRowText(QStringLiteral("cxGrid1DBTableView1P_PART_DESCRIPTION"), QStringLiteral("FLANGE"));
    for (const DataGrid::DropDownItem& item : master->dropDownItems(machine)) {
        if (item.text.startsWith(QLatin1String("HAAS VF-2"))) {
            master->setDropDownFilter(machine, item);
            break;
        }
    }
    form.AdvToolBarButton5Click();
    ok = save(form, out.filePath(QStringLiteral("main-filter-strip.png"))) && ok;
    form.Refresh1Click();
    ok = save(form, out.filePath(QStringLiteral("main-refresh.png"))) && ok;

    // A Find Gage result: the strip says so.
    const QString serial = form.dataStore().kitLines()->asString(QStringLiteral("GageSN"));
    MainWindowPeers peers;
    peers.findGage = new TFindGage(-1, &form);
    peers.gageChoice = new TGageChoice(&form.dataStore(), prompt, program.config, &form);
    form.setPeers(peers);
    QTimer::singleShot(200, peers.findGage, [&peers, serial] {
        peers.findGage->findChild<QLineEdit*>(QStringLiteral("Edit1"))->setText(serial);
        peers.findGage->findChild<QPushButton*>(QStringLiteral("AdvGlowButton1"))->click();
    });
    form.FindGage1Click();
    ok = save(form, out.filePath(QStringLiteral("main-findgage.png"))) && ok;
    form.Refresh1Click();

    // A check-out that gives a line another copy, then that line's alternates.
    int line = 0;
    const int swapped = programWithASwap(form.dataStore(), line);
    if (swapped == 0 || !form.workflow()->selectProgram(swapped)) {
        QTextStream(stderr) << "no kit in the data gets another copy at check-out\n";
        return 1;
    }
    form.ui().AdvToolBarButton2->click();
    ok = save(form, out.filePath(QStringLiteral("main-checkout-swap.png"))) && ok;
    form.dataStore().kitLines()->locate(QStringLiteral("S_COUNTER"), line);
    form.CustomItem1Click();
    ok = save(*peers.gageChoice, out.filePath(QStringLiteral("alternates-linked.png"))) && ok;
    return ok ? 0 : 1;
}
