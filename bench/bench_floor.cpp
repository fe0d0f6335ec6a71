// The floor Morvale's start-up is measured against: a bare Qt program that connects to the two databases the
// way Morvale does, runs the same three start-up queries (the program list, the kit lines of its first program,
// the gage library) into QSqlQueryModel with every row fetched, shows the first two in table views and ends at
// the first paint of the window with data, printing when that was, the CPU time and the peak memory.
//
//   bench_floor --file DIR
//   bench_floor --server HOST PORT USER PASSWORD
//
// Started by bench_startup; prints one line "painted <CLOCK_MONOTONIC ns> <CPU ms> <VmHWM MB>".

#include "PaintReporter.h"

#include <QApplication>
#include <QSplitter>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlQueryModel>
#include <QSqlRecord>
#include <QTableView>

#include <cstdio>

namespace {

QSqlDatabase connectTo(const QStringList& arguments, const QString& name, const QString& database)
{
    if (arguments.value(1) == QLatin1String("--file")) {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(arguments.value(2) + QLatin1Char('/') +
                           (database == QLatin1String("corveth") ? QStringLiteral("Corveth.mdb")
                                                                 : QStringLiteral("gages.mdb")));
        db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=10000"));
        db.open();
        return db;
    }
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QMYSQL"), name);
    db.setHostName(arguments.value(2));
    db.setPort(arguments.value(3).toInt());
    db.setUserName(arguments.value(4));
    db.setPassword(arguments.value(5));
    db.setDatabaseName(database);
    db.setConnectOptions(QStringLiteral("CLIENT_FOUND_ROWS=1"));
    db.open();
    return db;
}

void fetchAll(QSqlQueryModel& model)
{
    while (model.canFetchMore())
        model.fetchMore();
}

} // namespace

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    const bool file = arguments.value(1) == QLatin1String("--file");
    QSqlDatabase partPrograms = connectTo(arguments, QStringLiteral("corveth"), QStringLiteral("corveth"));
    QSqlDatabase library = connectTo(arguments, QStringLiteral("gages"), QStringLiteral("gages"));
    if (!partPrograms.isOpen() || !library.isOpen()) {
        std::fprintf(stderr, "bench_floor: cannot connect: %s %s\n", qPrintable(partPrograms.lastError().text()),
                     qPrintable(library.lastError().text()));
        return 3;
    }

    QSqlQueryModel programs;
    programs.setQuery(QStringLiteral("select * from programs where p_id in (select s_id from gages) "
                                     " order by programs.p_part_number"),
                      partPrograms);
    fetchAll(programs);
    QSqlQuery kit(partPrograms);
    kit.prepare(QStringLiteral("select * from gages where S_ID = ? order by S_COUNTER"));
    kit.addBindValue(programs.rowCount() > 0 ? programs.record(0).value(QStringLiteral("P_ID")) : QVariant());
    kit.exec();
    QSqlQueryModel kitLines;
    kitLines.setQuery(std::move(kit));
    fetchAll(kitLines);
    QSqlQueryModel gages;
    gages.setQuery(file ? QStringLiteral("select * from GageMaster order by gage_id")
                        : QStringLiteral("select * from gagemaster where gage_id = 1"),
                   library);
    fetchAll(gages);

    QSplitter window(Qt::Vertical);
    auto* master = new QTableView(&window);
    master->setModel(&programs);
    auto* detail = new QTableView(&window);
    detail->setModel(&kitLines);
    window.resize(594, 625);
    morvale::bench::PaintReporter reporter(detail->viewport());
    window.show();
    return QApplication::exec();
}
