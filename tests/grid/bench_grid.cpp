// Prints how long the master grid takes over a shop-sized master list (5,000 part programs): binding,
// sorting by shown text and by value, grouping, a post, a filter reload and painting.
#include "GridFixtures.h"
#include "RecordingPrompt.h"
#include "TestDatabases.h"

#include "data/DataStore.h"
#include "grid/DataGrid.h"
#include "grid/GridTreeView.h"
#include "grid/GridViewModel.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QSqlError>
#include <QSqlQuery>
#include <QTextStream>

#include <cstdio>
#include <functional>

using namespace morvale;

namespace {

// The row count comes from the first argument, or 5000 without one. Text that isn't a number reads
// as 0 and is raised to 1.
int rowsWanted(int argc, char** argv)
{
    return argc > 1 ? qMax(1, QString::fromLocal8Bit(argv[1]).toInt()) : 5000;
}

double timed(const std::function<void()>& step)
{
    QElapsedTimer timer;
    timer.start();
    step();
    // Events are processed before the clock is read, so work the step leaves queued counts in its
    // time.
    QCoreApplication::processEvents();
    // Nanoseconds become milliseconds with a fraction: 2,500,000 ns prints as 2.5.
    return timer.nsecsElapsed() / 1e6;
}

} // namespace

int main(int argc, char** argv)
{
    // With no platform set, the program runs offscreen so no display is needed; a platform set in
    // the environment is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int rows = rowsWanted(argc, argv);
    QTextStream out(stdout);

    test::TestDatabases db;
    if (!db.create(QStringLiteral("file"))) {
        std::fprintf(stderr, "fixture: %s\n", qPrintable(db.errorText()));
        return 1;
    }
    {
        auto connection = db.connect(test::TestDatabases::Database::PartPrograms, QStringLiteral("bench"));
        QSqlDatabase sql = connection->database();
        // All inserts go in one transaction, committed once after the loop.
        sql.transaction();
        QSqlQuery program(sql);
        program.prepare(QStringLiteral("INSERT INTO programs (P_ID, P_PART_NUMBER, P_OPERATION, P_PART_DESCRIPTION, "
                                       "T_MACHINE, P_CHECKED_OUT) VALUES (?, ?, ?, ?, ?, ?)"));
        QSqlQuery line(sql);
        line.prepare(QStringLiteral("INSERT INTO gages (S_COUNTER, S_ID, GageSN, CheckedOut, T_LINK) VALUES (?, ?, 'SN', 0, 0)"));
        const int statuses[] = {0, 1, 10, 16, 17};
        for (int i = 0; i < rows; ++i) {
            const int id = 1000 + i;
            program.addBindValue(id);
            // Part numbers are scattered by multiplying by 7919 modulo 100000, padded to five
            // digits, then followed by a dash and i % 40. Row 1 gives 07919-1 and row 2 gives
            // 15838-2.
            program.addBindValue(QStringLiteral("%1-%2").arg((i * 7919) % 100000, 5, 10, QLatin1Char('0')).arg(i % 40));
            program.addBindValue(QString::number(10 * (1 + i % 6)));
            program.addBindValue(QStringLiteral("Part %1").arg(i));
            // There are 37 machines, M0 to M36, to group by.
            program.addBindValue(QStringLiteral("M%1").arg(i % 37));
            // Statuses cycle through the five master status values.
            program.addBindValue(statuses[i % 5]);
            // Each program gets one kit line, keyed from 100000 and linked through S_ID to the new
            // program's P_ID.
            line.addBindValue(100000 + i);
            line.addBindValue(id);
            // If either insert fails, the program prints both errors and ends.
            if (!program.exec() || !line.exec()) {
                std::fprintf(stderr, "insert: %s %s\n", qPrintable(program.lastError().text()),
                             qPrintable(line.lastError().text()));
                return 1;
            }
        }
        sql.commit();
    }

    test::RecordingPrompt prompt;
    DataStore store;
    store.connectBackend(db.config(), db.userDataDir(), prompt);
    Dataset* programs = store.programs();

    DataGrid grid(QStringLiteral("cxGrid1"), QStringLiteral("cxGrid1DBTableView1"));
    grid.setColumns(test::masterColumns());
    grid.setSortByDisplayText(true);
    grid.resize(1200, 700);
    grid.show();
    QCoreApplication::processEvents();
    // Filter row changes reload the program list, so the filter timings include the reload.
    QObject::connect(&grid, &DataGrid::filterConditionChanged, &store, &DataStore::ReloadProgramList);

    const QString at = QStringLiteral("cxGrid1DBTableView1P_CHECKED_OUT");
    const QString part = QStringLiteral("cxGrid1DBTableView1P_PART_NUMBER");
    const QString machine = QStringLiteral("cxGrid1DBTableView1T_MACHINE");

    out << "master rows: " << programs->recordCount() << "\n";
    out << "bind and show          " << timed([&] { grid.setDataset(programs); }) << " ms\n";
    out << "paint                  " << timed([&] { grid.view()->viewport()->grab(); }) << " ms\n";
    out << "sort AT by text        " << timed([&] { grid.sortBy(at, SortOrder::Ascending); }) << " ms\n";
    out << "sort AT descending     " << timed([&] { grid.sortBy(at, SortOrder::Descending); }) << " ms\n";
    out << "sort part # + AT       " << timed([&] { grid.setSortOrder(part, SortOrder::Ascending); }) << " ms\n";
    out << "group by machine       " << timed([&] { grid.setGroupIndex(machine, 0); }) << " ms\n";
    out << "expand all groups      " << timed([&] { grid.view()->expandAll(); }) << " ms\n";
    out << "group by AT too        " << timed([&] { grid.setGroupIndex(at, 1); }) << " ms\n";
    out << "paint grouped          " << timed([&] { grid.view()->viewport()->grab(); }) << " ms\n";
    out << "post one row (sorted)  " << timed([&] {
        // Moves to the middle record, which the next step edits again.
        programs->setRecNo(programs->recordCount() / 2);
        programs->edit();
        programs->setAsString(QStringLiteral("P_PART_DESCRIPTION"), QStringLiteral("changed"));
        programs->post();
    }) << " ms\n";
    out << "post moving a row      " << timed([&] {
        programs->edit();
        // Status 0 changes this row's AT value, which the grid is sorted and grouped by, so the
        // row has to move.
        programs->setAsInteger(QStringLiteral("P_CHECKED_OUT"), 0);
        programs->post();
    }) << " ms\n";
    out << "ungroup all            " << timed([&] { grid.ungroupAll(); }) << " ms\n";
    out << "filter reload (M1)     " << timed([&] { grid.setFilterRowText(machine, QStringLiteral("=M1")); }) << " ms\n";
    out << "filter cleared         " << timed([&] { grid.setFilterRowText(machine, QString()); }) << " ms\n";
    // Counts the rows the view model shows once the filter is cleared.
    out << "rows shown: " << grid.viewModel()->rowCount() << "\n";
    return 0;
}
