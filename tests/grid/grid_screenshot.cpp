// Saves pictures of the master and kit grids on a small shop's data (ungrouped, grouped, with the filter
// row): grid_screenshot <folder>. Run by hand, not by ctest.
#include "GridFixtures.h"
#include "RecordingPrompt.h"
#include "TestDatabases.h"

#include "data/DataStore.h"
#include "grid/DataGrid.h"
#include "grid/GridHeaderView.h"
#include "grid/GridTreeView.h"
#include "grid/GridViewModel.h"

#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QSplitter>
#include <QSqlQuery>
#include <QVBoxLayout>

#include <cstdio>

using namespace morvale;

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // Pictures go to the folder given as the first argument, or to the current folder; mkpath
    // creates it if missing.
    const QString folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral(".");
    QDir().mkpath(folder);

    test::TestDatabases db;
    if (!db.create(QStringLiteral("file"))) {
        std::fprintf(stderr, "fixture: %s\n", qPrintable(db.errorText()));
        return 1;
    }
    {
        auto connection = db.connect(test::TestDatabases::Database::PartPrograms, QStringLiteral("shots"));
        QSqlQuery program(connection->database());
        program.prepare(QStringLiteral("INSERT INTO programs (P_ID, P_PART_NUMBER, P_OPERATION, P_PART_DESCRIPTION, "
                                       "P_OP_DESCRIPTION, P_FIG_CODE, T_MACHINE, P_CHECKED_OUT) VALUES (?, ?, ?, ?, ?, ?, ?, ?)"));
        QSqlQuery line(connection->database());
        line.prepare(QStringLiteral("INSERT INTO gages (S_COUNTER, S_ID, S_NUMBER, GageSN, GageDescription, GageLocation, "
                                    "CheckedOut, T_LINK) VALUES (?, ?, ?, ?, ?, ?, ?, 0)"));
        // Seven statuses are cycled over 40 programs, with 0 and 1 used twice.
        const int statuses[] = {0, 1, 10, 16, 17, 0, 1};
        const char* parts[] = {"Bracket", "Housing", "Shaft", "Cover", "Flange", "Spindle", "Bushing"};
        const char* ops[] = {"Rough mill", "Finish mill", "Turn", "Bore", "Drill and tap"};
        const int lineStatuses[] = {0, 1, 2, 6, 15, 16, 17, 18, 10};
        // Programs get P_ID 100 to 139.
        for (int i = 0; i < 40; ++i) {
            const int id = 100 + i;
            program.addBindValue(id);
            // The part number is 200 + 13i, a dash, and 100 + (7i mod 50) padded to three digits.
            // i = 1 gives 213-107 and i = 8 gives 304-106.
            program.addBindValue(QStringLiteral("%1-%2").arg(200 + i * 13).arg(100 + (i * 7) % 50, 3, 10, QLatin1Char('0')));
            program.addBindValue(QString::number(10 * (1 + i % 4)));
            program.addBindValue(QLatin1String(parts[i % 7]));
            program.addBindValue(QLatin1String(ops[i % 5]));
            program.addBindValue(QString(QChar(u'A' + i % 5)));
            // Four machines, VMC-1 to VMC-4, give the grouped picture four machine groups.
            program.addBindValue(QStringLiteral("VMC-%1").arg(1 + i % 4));
            program.addBindValue(statuses[i % 7]);
            program.exec();
        }
        // Program 100 gets nine lines, one per kit status value plus 10, for which kitStatusItems
        // has no entry.
        for (int k = 0; k < 9; ++k) {
            line.addBindValue(1000 + k);
            line.addBindValue(100);
            line.addBindValue(QString::number(k + 1));
            line.addBindValue(QStringLiteral("SN-%1").arg(500 + k));
            line.addBindValue(QStringLiteral("Gage %1").arg(k + 1));
            line.addBindValue(QStringLiteral("Drawer %1").arg(1 + k % 3));
            line.addBindValue(lineStatuses[k]);
            line.exec();
        }
        // The loop starts at 1 because program 100 already has its nine lines. Every other program
        // gets one line, keyed 2001 to 2039.
        for (int i = 1; i < 40; ++i) {
            line.addBindValue(2000 + i);
            line.addBindValue(100 + i);
            line.addBindValue(QStringLiteral("1"));
            line.addBindValue(QStringLiteral("SN-%1").arg(i));
            line.addBindValue(QStringLiteral("Caliper"));
            line.addBindValue(QStringLiteral("Drawer 1"));
            line.addBindValue(0);
            line.exec();
        }
    }

    test::RecordingPrompt prompt;
    DataStore store;
    store.connectBackend(db.config(), db.userDataDir(), prompt);
    // Program 100, the one with nine kit lines, becomes the current program.
    store.programs()->locate(QStringLiteral("P_ID"), 100);

    QWidget window;
    window.setWindowTitle(QStringLiteral("Grid"));
    auto* layout = new QVBoxLayout(&window);
    auto* splitter = new QSplitter(Qt::Vertical, &window);
    layout->addWidget(splitter);
    auto* master = new DataGrid(QStringLiteral("cxGrid1"), QStringLiteral("cxGrid1DBTableView1"), splitter);
    master->setColumns(test::masterColumns());
    master->setSortByDisplayText(true);
    master->setDataset(store.programs());
    auto* kit = new DataGrid(QStringLiteral("cxGrid2"), QStringLiteral("cxGrid2DBTableView1"), splitter);
    kit->setColumns(test::kitColumns());
    // The kit grid shows its lines ungrouped.
    kit->setGroupingAllowed(false);
    kit->setDataset(store.kitLines());
    QObject::connect(master, &DataGrid::filterConditionChanged, &store, &DataStore::ReloadProgramList);
    window.resize(900, 640);
    // The 640-pixel height is split 400 to 240 between the master and kit grids.
    splitter->setSizes({400, 240});
    window.show();
    QCoreApplication::processEvents();

    // Events are processed first so pending repaints reach the picture. Then the whole window is
    // saved and the path printed.
    const auto save = [&](const char* name) {
        QCoreApplication::processEvents();
        const QString path = folder + QLatin1Char('/') + QLatin1String(name);
        window.grab().save(path);
        std::printf("%s\n", qPrintable(path));
    };
    const QString v = QStringLiteral("cxGrid1DBTableView1");
    master->sortBy(v + QStringLiteral("P_PART_NUMBER"), SortOrder::Ascending);
    save("grid-ungrouped.png");

    // The group box is shown and saved before any grouping.
    master->setGroupByBoxVisible(true);
    save("grid-group-box.png");
    master->setGroupIndex(v + QStringLiteral("T_MACHINE"), 0);
    // Opens the first two machine groups before the grouped picture.
    master->view()->expand(master->viewModel()->index(0, 0));
    master->view()->expand(master->viewModel()->index(1, 0));
    save("grid-grouped.png");

    // Groups are removed so the filter picture shows a flat list.
    master->resetGroups();
    master->setFilterRowVisible(true);
    master->setFilterRowText(v + QStringLiteral("P_PART_NUMBER"), QStringLiteral("2"));
    // The filter row holds two texts at once, on part number and on status.
    master->setFilterRowText(v + QStringLiteral("P_CHECKED_OUT"), QStringLiteral("crib"));
    save("grid-filter-row.png");
    return 0;
}
