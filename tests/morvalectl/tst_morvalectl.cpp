// morvalectl as a user runs it: a small demo crib made by "make-demo" on each back end, then the listing,
// kit and gage commands run as separate processes, their output and exit status checked against the
// databases themselves.

#include "CtlDemo.h"
#include "TestDatabases.h"
#include "config/AppConfig.h"
#include "data/DbConnection.h"
#include "library/PictureLoader.h"
#include "schema/DemoSchema.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QProcessEnvironment>
#include <QSet>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <optional>
#include <memory>

using namespace morvale;

namespace {

using Result = test::CtlResult;
using test::describe;

// Runs the built morvalectl; the user's own data folders are never looked at.
Result ctl(const QStringList& arguments, const QString& home)
{
    // The environment comes from test::ctlEnvironment for the given home folder; the arguments are
    // passed as they are.
    return test::runCtl(arguments, test::ctlEnvironment(home));
}

// A small demo crib made by morvalectl, with its rows read back as maps.
class Demo final : public test::CtlDemo
{
public:
    // Rows of a query as maps from lower-case column names; "Gages" and "GageMaster" name the tables.
    QVector<QVariantMap> rows(const QString& sql, const QVariantList& values = {}) const
    {
        // The query goes to the library database when its text mentions GageMaster, and to the
        // part programs otherwise. Both words are replaced as plain text with the back end's table
        // names, wherever they appear.
        const bool library = sql.contains(QLatin1String("GageMaster"));
        QString text = sql;
        text.replace(QLatin1String("GageMaster"), DemoSchema::libraryTable(backend()));
        text.replace(QLatin1String("Gages"), DemoSchema::kitLineTable(backend()));
        QSqlQuery query((library ? this->library() : partPrograms()).database());
        // Placeholders "?" are bound in the order of values.
        query.prepare(text);
        for (const QVariant& v : values) {
            query.addBindValue(v);
        }
        QVector<QVariantMap> out;
        // A query that fails logs the SQL and the driver's error and gives an empty result, as a
        // query with no rows would.
        if (!query.exec()) {
            qWarning("%s: %s", qPrintable(text), qPrintable(query.lastError().text()));
            return out;
        }
        while (query.next()) {
            QVariantMap row;
            const QSqlRecord record = query.record();
            for (int i = 0; i < record.count(); ++i) {
                // Keys are lower-cased so that lookups such as "gagesn" work whatever case the
                // back end reports. A QVariantMap is ordered by key, so first() is the
                // alphabetically first column, which is the only column in the single-column
                // queries that use it.
                row.insert(record.fieldName(i).toLower(), query.value(i));
            }
            out << row;
        }
        return out;
    }

    int integer(const QString& sql, const QVariantList& values = {}) const
    {
        const QVector<QVariantMap> r = rows(sql, values);
        // -1 when there is no row. An aggregate over no rows comes back as one NULL row, which
        // toInt() turns into 0.
        return r.isEmpty() ? -1 : r.first().first().toInt();
    }
};

// The header and rows of a listing: every row has as many cells as the header.
struct Listing
{
    QStringList header;
    QVector<QStringList> rows;
    // -1 when the header has no such column.
    int column(const QString& name) const { return int(header.indexOf(name)); }
    // The cell under that column in every row, as an integer; a cell that is not a number gives 0.
    QVector<int> integers(const QString& name) const
    {
        QVector<int> out;
        for (const QStringList& row : rows) {
            out << row[column(name)].toInt();
        }
        return out;
    }
};

// The first output line is the tab-separated header and every later line is one row. No output
// gives an empty Listing.
Listing parse(const Result& result)
{
    Listing listing;
    if (result.lines.isEmpty()) {
        return listing;
    }
    listing.header = result.lines.first().split(QLatin1Char('\t'));
    for (qsizetype i = 1; i < result.lines.size(); ++i) {
        listing.rows << result.lines[i].split(QLatin1Char('\t'));
    }
    return listing;
}

// False for an empty header, so a command that printed nothing fails the check, just as a row with
// too few or too many cells does.
bool rectangular(const Listing& listing)
{
    for (const QStringList& row : listing.rows) {
        if (row.size() != listing.header.size()) {
            return false;
        }
    }
    return !listing.header.isEmpty();
}

// Comparing sets ignores both order and repeated values.
QSet<int> toSet(const QVector<int>& values)
{
    return QSet<int>(values.cbegin(), values.cend());
}

} // namespace

class TestMorvaleCtl : public QObject
{
    Q_OBJECT

private:
    // One demo per back end, shared by the tests that only read it; nullptr with m_error when it failed.
    Demo* shared(const QString& backend)
    {
        std::unique_ptr<Demo>& demo = m_shared[backend];
        if (!demo) {
            demo = std::make_unique<Demo>();
            if (!demo->make(backend)) {
                m_error = demo->error();
                demo.reset();
                return nullptr;
            }
        }
        return demo.get();
    }
    // Owns the shared demos for the life of the test object; clearing it destroys them.
    std::map<QString, std::unique_ptr<Demo>> m_shared;
    QString m_error;

private slots:
    void listings_data();
    void listings();
    void demoIsConsistent_data() { test::addBackendRows(); }
    void demoIsConsistent();
    void demoPicturesLoad();
    void checkOnDemo_data() { test::addBackendRows(); }
    void checkOnDemo();
    void checkReport_data();
    void checkReport();
    void checkDamagedFile_data();
    void checkDamagedFile();
    void exitStatus_data();
    void exitStatus();
    void kitCommands_data()
    {
        m_shared.clear(); // the server databases are made anew below
        test::addBackendRows();
    }
    void kitCommands();
};

// Seven cases per back end. "gages-lower" and "gages-none" run the gages command with a lower-case
// serial and with a serial that does not exist.
void TestMorvaleCtl::listings_data()
{
    test::addBackendColumn();
    QTest::addColumn<QString>("command");
    for (const QString& b : test::backendTags()) {
        test::newBackendRow(b, "programs") << QStringLiteral("programs");
        test::newBackendRow(b, "kit") << QStringLiteral("kit");
        test::newBackendRow(b, "gages") << QStringLiteral("gages");
        test::newBackendRow(b, "gages in other case") << QStringLiteral("gages-lower");
        test::newBackendRow(b, "gages of no serial") << QStringLiteral("gages-none");
        test::newBackendRow(b, "find-gage") << QStringLiteral("find-gage");
        test::newBackendRow(b, "find-gage at machine") << QStringLiteral("find-gage-machine");
    }
}

void TestMorvaleCtl::listings()
{
    QFETCH(QString, backend);
    QFETCH(QString, command);
    Demo* demo = shared(backend);
    QVERIFY2(demo, qPrintable(m_error));
    // A serial with two copies whose name holds a quote, and a program with kit lines.
    const QString quoted = QStringLiteral("O'NEIL-114");
    // The lowest program that has kit lines. Its first line's serial is the one used by the kit
    // and find-gage cases.
    const int programId = demo->integer(QStringLiteral("select min(S_ID) from Gages"));
    const QVector<QVariantMap> kitRows =
        demo->rows(QStringLiteral("select S_COUNTER, GageSN from Gages where S_ID = ? order by S_COUNTER"), {programId});
    const QString kitSerial = kitRows.first().value(QStringLiteral("gagesn")).toString();

    if (command == QLatin1String("programs")) {
        const Result r = demo->run({QStringLiteral("programs")});
        QCOMPARE(r.exit, 0);
        const Listing l = parse(r);
        QVERIFY(rectangular(l));
        QCOMPARE(l.header.mid(0, 3), (QStringList{"P_ID", "P_PART_NUMBER", "P_OPERATION"}));
        // The programs listing must hold exactly the programs that have kit lines: none missing,
        // and none without lines.
        QCOMPARE(toSet(l.integers(QStringLiteral("P_ID"))),
                 toSet([&] {
                     QVector<int> ids;
                     for (const QVariantMap& row :
                          demo->rows(QStringLiteral("select distinct S_ID from Gages")))
                         ids << row.first().toInt();
                     return ids;
                 }()));
        const int part = l.column(QStringLiteral("P_PART_NUMBER"));
        // Rows must be in ascending part-number order, compared as QString, that is, by code unit.
        for (qsizetype i = 1; i < l.rows.size(); ++i) {
            QVERIFY2(l.rows[i - 1][part] <= l.rows[i][part], qPrintable(l.rows[i][part]));
        }
    } else if (command == QLatin1String("kit")) {
        const Result r = demo->run({QStringLiteral("kit"), QString::number(programId)});
        QCOMPARE(r.exit, 0);
        const Listing l = parse(r);
        QVERIFY(rectangular(l));
        QCOMPARE(l.header.first(), QStringLiteral("LINE"));
        // One row per kit line in S_COUNTER order. LINE counts from 1, and S_ID and S_COUNTER must
        // match the database row at the same position.
        QCOMPARE(l.rows.size(), kitRows.size());
        for (qsizetype i = 0; i < l.rows.size(); ++i) {
            QCOMPARE(l.rows[i][0].toInt(), int(i + 1));
            QCOMPARE(l.rows[i][l.column(QStringLiteral("S_ID"))].toInt(), programId);
            QCOMPARE(l.rows[i][l.column(QStringLiteral("S_COUNTER"))].toInt(),
                     kitRows[i].value(QStringLiteral("s_counter")).toInt());
        }
        QCOMPARE(l.rows.first()[l.column(QStringLiteral("GageSN"))], kitSerial);
    } else if (command.startsWith(QLatin1String("gages"))) {
        // The lower-case serial must still find both copies, so the lookup ignores case.
        // NO-SUCH-SERIAL must still print the header and exit 0 with no rows.
        const QString serial = command == QLatin1String("gages")         ? quoted
                               : command == QLatin1String("gages-lower") ? quoted.toLower()
                                                                          : QStringLiteral("NO-SUCH-SERIAL");
        const Result r = demo->run({QStringLiteral("gages"), serial});
        QCOMPARE(r.exit, 0);
        const Listing l = parse(r);
        QVERIFY(rectangular(l));
        QCOMPARE(l.header.first(), QStringLiteral("gage_id"));
        const int expected = command == QLatin1String("gages-none") ? 0 : 2;
        QCOMPARE(l.rows.size(), expected);
        for (const QStringList& row : l.rows) {
            // The serial is printed as stored, not as typed.
            QCOMPARE(row[l.column(QStringLiteral("GageSN"))], quoted);
        }
    } else {
        // The programs whose kits hold the serial of a line of a kit that is out at its machine.
        const bool atMachine = command == QLatin1String("find-gage-machine");
        // The serial on a kit line of the first program whose P_CHECKED_OUT is 1, that is, a kit
        // out at its machine.
        const QString serial = atMachine ? demo->rows(QStringLiteral("select g.GageSN from Gages g, programs p where "
                                                                     "g.S_ID = p.P_ID and p.P_CHECKED_OUT = 1"))
                                               .first()
                                               .first()
                                               .toString()
                                         : kitSerial;
        QStringList arguments{QStringLiteral("find-gage"), serial};
        QString sql = QStringLiteral("select P_ID from programs where P_ID in (select S_ID from Gages where GageSN = ?)");
        if (atMachine) {
            // --look-in 2 limits the search to programs at the machine, and the SQL adds the same
            // condition, so the expected set matches what the command searches.
            arguments << QStringLiteral("--look-in") << QStringLiteral("2");
            sql += QStringLiteral(" and P_CHECKED_OUT = 1");
        }
        const Result r = demo->run(arguments);
        QCOMPARE(r.exit, 0);
        const Listing l = parse(r);
        QVERIFY(rectangular(l));
        QVector<int> expected;
        for (const QVariantMap& row : demo->rows(sql, {serial}))
            expected << row.first().toInt();
        // A non-empty expected set keeps the comparison from passing with two empty sets.
        QVERIFY(!expected.isEmpty());
        QCOMPARE(toSet(l.integers(QStringLiteral("P_ID"))), toSet(expected));
    }
}

// Reads all programs, kit lines and library gages of the shared demo, then checks the rules that
// link their statuses, and checks that each case the other tests look for exists.
void TestMorvaleCtl::demoIsConsistent()
{
    QFETCH(QString, backend);
    Demo* demo = shared(backend);
    QVERIFY2(demo, qPrintable(m_error));
    struct Program
    {
        int status;
    };
    struct Line
    {
        int program, link, status;
    };
    struct Gage
    {
        int status, kit;
        QString serial, machine;
    };
    QHash<int, Program> programs;
    for (const QVariantMap& r : demo->rows(QStringLiteral("select P_ID, P_CHECKED_OUT from programs")))
        programs.insert(r.value(QStringLiteral("p_id")).toInt(), {r.value(QStringLiteral("p_checked_out")).toInt()});
    QVector<Line> lines;
    for (const QVariantMap& r : demo->rows(QStringLiteral("select S_ID, T_LINK, CheckedOut from Gages")))
        lines << Line{r.value(QStringLiteral("s_id")).toInt(), r.value(QStringLiteral("t_link")).toInt(),
                      r.value(QStringLiteral("checkedout")).toInt()};
    QHash<int, Gage> gages;
    for (const QVariantMap& r : demo->rows(
             QStringLiteral("select gage_id, GageSN, Machine, CheckedOut, CheckedOutKit from GageMaster")))
        gages.insert(r.value(QStringLiteral("gage_id")).toInt(),
                     {r.value(QStringLiteral("checkedout")).toInt(), r.value(QStringLiteral("checkedoutkit")).toInt(),
                      r.value(QStringLiteral("gagesn")).toString(), r.value(QStringLiteral("machine")).toString()});

    QSet<int> withKits, programStatuses, lineStatuses, gageStatuses;
    QHash<QString, int> copies;
    for (const Line& line : lines) {
        withKits.insert(line.program);
        // A kit in the crib (status 0) may only have lines with status 0 or 18.
        if (programs.value(line.program).status == 0) {
            QVERIFY2(line.status == 0 || line.status == 18, "a kit in the crib has a line out");
        }
        if (line.status == 1) {
            // A missing gage reads as {-1, -1}, so a line at the machine whose link is not in the
            // library fails this check.
            const Gage gage = gages.value(line.link, {-1, -1, {}, {}});
            QVERIFY2(gage.status == 1 && gage.kit == line.program, "a line at the machine without its gage");
        }
        lineStatuses.insert(line.status);
    }
    for (auto it = gages.cbegin(); it != gages.cend(); ++it) {
        const Gage& gage = it.value();
        gageStatuses.insert(gage.status);
        ++copies[gage.serial];
        // An out gage's kit must have status 1, 10, 16 or 17. A kit id with no program reads as -1
        // and fails.
        if (gage.status == 1) {
            // Every gage that is out names a program out of the crib one of whose lines links it.
            QVERIFY2(QSet<int>({1, 10, 16, 17}).contains(programs.value(gage.kit, {-1}).status),
                     qPrintable(QStringLiteral("gage %1 names kit %2").arg(it.key()).arg(gage.kit)));
            bool linked = false;
            // Some line of that kit must link this gage with line status 1 or 16.
            for (const Line& line : lines)
                linked = linked || (line.program == gage.kit && line.link == it.key() &&
                                    (line.status == 1 || line.status == 16));
            QVERIFY2(linked, qPrintable(QStringLiteral("gage %1 is out with no line of its kit").arg(it.key())));
        }
        if (gage.status == 18) {
            QVERIFY(!gage.machine.isEmpty());
        }
        if (gage.status == 15) {
            QCOMPARE(gage.kit, 0);
        }
    }
    for (int id : withKits)
        programStatuses.insert(programs.value(id).status);

    // The demo made here has exactly 60 programs with kit lines.
    QCOMPARE(withKits.size(), 60);
    QVERIFY(programs.size() > withKits.size()); // programs without kit lines exist
    QCOMPARE(programStatuses, (QSet<int>{0, 1, 10, 16, 17}));
    // QSet::contains(QSet) is a superset test: each listed status must occur, and other statuses
    // are allowed.
    QVERIFY(lineStatuses.contains(QSet<int>{0, 1, 2, 6, 16, 18}));
    QVERIFY(gageStatuses.contains(QSet<int>{0, 1, 15, 18}));
    QVERIFY(gages.contains(1));
    // At least one line has no link, and at least one serial has three or more copies; other tests
    // rely on both cases.
    QVERIFY(std::any_of(lines.cbegin(), lines.cend(), [](const Line& l) { return l.link <= 0; }));
    QVERIFY(std::any_of(copies.cbegin(), copies.cend(), [](int n) { return n > 2; }));
}

// Every picture a gage names exists and the six formats occur.
void TestMorvaleCtl::demoPicturesLoad()
{
    // Only the file back end is used; the picture files are looked for in its data folder.
    Demo* demo = shared(QStringLiteral("file"));
    QVERIFY2(demo, qPrintable(m_error));
    QSet<QString> paths;
    // Links from both tables are put into one set, and an empty link is dropped. Each remaining
    // link must name a file that exists as stored.
    for (const QVariantMap& r : demo->rows(QStringLiteral("select distinct PictureLink from Gages")))
        paths.insert(r.first().toString());
    for (const QVariantMap& r : demo->rows(QStringLiteral("select distinct PictureLink from GageMaster")))
        paths.insert(r.first().toString());
    paths.remove(QString());
    QSet<QString> formats;
    for (const QString& path : paths) {
        QVERIFY2(QFileInfo::exists(path), qPrintable(path));
        formats.insert(QFileInfo(path).suffix());
    }
    QCOMPARE(formats, (QSet<QString>{"bmp", "ico", "jpg", "png", "wmf", "emf"}));

    // Drawn by the program's own loader, each format of a shape covers about as much of its white ground as
    // the PNG of that shape: the metafiles draw the same gage, with solid fills and their pen widths.
    const QDir pictures(demo->dataDir() + QStringLiteral("/pictures"));
    const QStringList files = pictures.entryList(QDir::Files);
    // Exactly 36 picture files. Each must have a PNG of the same base name, because the check
    // below compares every file with that PNG.
    QCOMPARE(files.size(), 36);
    QHash<QString, int> coverage;
    for (const QString& file : files) {
        const Picture picture = PictureLoader::load(pictures.filePath(file));
        QVERIFY2(!picture.isNull(), qPrintable(file));
        // Each picture is drawn into the whole of a 160 by 120 white canvas.
        QImage canvas(160, 120, QImage::Format_RGB32);
        canvas.fill(Qt::white);
        {
            QPainter painter(&canvas);
            picture.draw(painter, QRectF(0, 0, 160, 120));
        }
        int covered = 0;
        for (int y = 0; y < canvas.height(); ++y)
            for (int x = 0; x < canvas.width(); ++x)
                covered += qGray(canvas.pixel(x, y)) < 215 ? 1 : 0;
        coverage.insert(file, covered);
    }
    for (const QString& file : files) {
        // completeBaseName() of "x.wmf" gives "x", so "x.png" is looked up. A PNG is compared with
        // itself, a difference of 0.
        const int png = coverage.value(QFileInfo(file).completeBaseName() + QStringLiteral(".png"));
        // The PNG must cover more than 1000 pixels, and each file must be within 15 percent of it.
        // For example, with a PNG of 4000 pixels the limit is 600, so other formats must cover
        // 3401 to 4599 pixels.
        QVERIFY2(png > 1000 && std::abs(coverage.value(file) - png) < png * 15 / 100,
                 qPrintable(QStringLiteral("%1 covers %2 pixels, the PNG %3").arg(file).arg(coverage.value(file)).arg(png)));
    }
}

// The only disagreement a fresh demo holds is the one it makes on purpose: kit lines still naming gages
// scrapped from the library.
void TestMorvaleCtl::checkOnDemo()
{
    QFETCH(QString, backend);
    Demo* demo = shared(backend);
    QVERIFY2(demo, qPrintable(m_error));
    QSet<int> library;
    for (const QVariantMap& r : demo->rows(QStringLiteral("select gage_id from GageMaster")))
        library.insert(r.first().toInt());
    QSet<int> missing;
    // Kit lines whose positive link is not in the library are the expected problems, and each of
    // them must have GageLocation "Scrap".
    for (const QVariantMap& r : demo->rows(QStringLiteral("select S_COUNTER, T_LINK, GageLocation from Gages"))) {
        const int link = r.value(QStringLiteral("t_link")).toInt();
        if (link > 0 && !library.contains(link)) {
            missing.insert(r.value(QStringLiteral("s_counter")).toInt());
            QCOMPARE(r.value(QStringLiteral("gagelocation")).toString(), QStringLiteral("Scrap"));
        }
    }
    QVERIFY(!missing.isEmpty());

    const Result r = demo->run({QStringLiteral("check")});
    // check exits 1 when it finds a problem.
    QCOMPARE(r.exit, 1);
    QStringList headings;
    QSet<int> listed;
    for (const QString& line : r.lines) {
        // Headings are lines that are not indented and that end with "):".
        if (!line.startsWith(QLatin1Char(' ')) && line.endsWith(QLatin1String("):")))
            headings << line;
        bool number = false;
        // Table rows start with two spaces, so splitting on single spaces leaves the first cell,
        // S_COUNTER, as section 2. For example, "  11   1 ..." gives "11". Only rows whose first
        // cell is a number are collected.
        const int counter = line.section(QLatin1Char(' '), 2, 2).toInt(&number);
        if (line.startsWith(QLatin1String("  ")) && number)
            listed.insert(counter);
    }
    // Only one kind of problem may be reported, with its count in the heading.
    QCOMPARE(headings, QStringList{QStringLiteral("Lines linking a gage that is not in the library (%1):")
                                       .arg(missing.size())});
    QCOMPARE(listed, missing);
    // "problem" matches both the singular and the plural form of the summary.
    QVERIFY2(r.lines.last().startsWith(QStringLiteral("Summary: %1 problem").arg(missing.size())),
             qPrintable(r.lines.last()));
}

namespace {

// Morvale.ini lines that keep check to reading only.
const QByteArray kReadOnly = "[Morvale]\nReadOnly=1\n";

// The fixture's user data folder serves as both the data folder and the home folder of the run.
Result ctlOnFixture(const test::TestDatabases& db, const QStringList& arguments)
{
    return ctl(QStringList{QStringLiteral("--data-dir"), db.userDataDir()} + arguments, db.userDataDir());
}

} // namespace

// The report as printed: headings, aligned tables and the summary line.
void TestMorvaleCtl::checkReport_data()
{
    test::addBackendColumn();
    QTest::addColumn<QStringList>("statements"); // "corveth: ..." or "gages: ..."
    QTest::addColumn<int>("exit");
    QTest::addColumn<QString>("report");
    const QStringList kinds = {
        QStringLiteral("gages: UPDATE gagemaster SET CheckedOut = 1, CheckedOutKit = 1 WHERE gage_id = 3"),
        QStringLiteral("corveth: UPDATE gages SET CheckedOut = 1, T_LINK = 4 WHERE S_COUNTER = 10"),
        QStringLiteral("corveth: UPDATE gages SET T_LINK = 99 WHERE S_COUNTER = 11"),
    };
    // Standard output must match this exactly, including the column alignment and blank lines. %1
    // is filled only on the file back end.
    const QString report = QStringLiteral(
        "Gages out with a kit that has no line linking them (1):\n"
        "  gage_id  GageSN  Suffix  CheckedOut  Kit#  part program of the kit\n"
        "  3        SN-2    B       1 out       1     100-200 OP 10\n"
        "\n"
        "Gages at the machine on lines of more than one kit (1):\n"
        "  S_COUNTER  P_ID  part program   GageSN  Suffix  CheckedOut  T_LINK  library gage\n"
        "  10         1     100-200 OP 10  SN-1            1 machine   4       1 out, Kit# 2 (100-300 OP 20)\n"
        "  20         2     100-300 OP 20  SN-3            1 machine   4       1 out, Kit# 2 (100-300 OP 20)\n"
        "\n"
        "Lines at the machine whose gage is not out with their kit (1):\n"
        "  S_COUNTER  P_ID  part program   GageSN  Suffix  CheckedOut  T_LINK  library gage\n"
        "  10         1     100-200 OP 10  SN-1            1 machine   4       1 out, Kit# 2 (100-300 OP 20)\n"
        "\n"
        "Lines linking a gage that is not in the library (1):\n"
        "  S_COUNTER  P_ID  part program   GageSN  Suffix  CheckedOut  T_LINK\n"
        "  11         1     100-200 OP 10  SN-2    A       0 no kit    99\n"
        "\n"
        "Summary: 4 problems found in 4 part programs, 7 kit lines and 8 library gages: 1 gage out with no line "
        "of its kit, 1 gage at the machine on lines of several kits, 1 line at the machine without its gage, 1 "
        "line linking a gage not in the library%1.\n");
    for (const QString& b : test::backendTags()) {
        const bool file = b == QLatin1String("file");
        // With no statements, the fixture must agree and exit 0. On the file back end the text
        // adds that both database files are intact.
        test::newBackendRow(b, "agrees")
            << QStringList{} << 0
            << QStringLiteral("No problems found: 4 part programs, 7 kit lines and 8 library gages agree%1.\n")
                   .arg(file ? QStringLiteral(", and both database files are intact") : QString());
        test::newBackendRow(b, "every kind") << kinds << 1
                                             << report.arg(file ? QStringLiteral(", 0 damaged database files")
                                                                : QString());
    }
}

// A fresh fixture for each row; the expected texts count 4 part programs, 7 kit lines and 8
// library gages in it.
void TestMorvaleCtl::checkReport()
{
    QFETCH(QString, backend);
    QFETCH(QStringList, statements);
    QFETCH(int, exit);
    QFETCH(QString, report);
    test::TestDatabases db;
    QVERIFY2(db.create(backend), qPrintable(db.errorText()));
    for (const QString& statement : statements) {
        // The prefix "gages: " sends a statement to the library and "corveth: " to the part
        // programs; the SQL is whatever follows ": ".
        const bool library = statement.startsWith(QLatin1String("gages: "));
        const QString sql = statement.section(QStringLiteral(": "), 1);
        QVERIFY(db.exec(library ? test::TestDatabases::Database::GageLibrary
                                : test::TestDatabases::Database::PartPrograms,
                        sql));
    }
    // Written before the run, so check runs with ReadOnly=1.
    QVERIFY(db.writeConfigFile(kReadOnly));
    const Result r = ctlOnFixture(db, {QStringLiteral("check")});
    QVERIFY2(r.exit == exit, qPrintable(describe(r)));
    QCOMPARE(r.out, report);
    // A run that finishes its report writes nothing to standard error.
    QCOMPARE(r.err, QString());
}

// A file with a damaged table is reported and the comparison said not to have run; a file that is not a
// database at all cannot be opened, which is a database error.
void TestMorvaleCtl::checkDamagedFile_data()
{
    QTest::addColumn<bool>("header"); // the file's first page instead of the kit-line table's
    QTest::addColumn<int>("exit");
    QTest::addColumn<QString>("message"); // part of standard output (exit 1) or standard error (exit 3)
    QTest::newRow("damaged table") << false << 1
                                   << "Summary: 1 damaged database file; the kit lines and the library were not "
                                      "compared.";
    QTest::newRow("not a database file") << true << 3 << "Corveth.mdb is not a database file";
}

void TestMorvaleCtl::checkDamagedFile()
{
    QFETCH(bool, header);
    QFETCH(int, exit);
    QFETCH(QString, message);
    test::TestDatabases db;
    QVERIFY2(db.create(QStringLiteral("file")), qPrintable(db.errorText()));
    QVERIFY(db.writeConfigFile(kReadOnly));
    const auto which = test::TestDatabases::Database::PartPrograms;
    // SQLite numbers pages from 1, and the byte offset is (page - 1) times the page size. For
    // example, rootpage 3 with 4096-byte pages starts at byte 8192. Page 1 holds the file header,
    // and rootpage is the first page of the Gages table.
    const int page = header ? 1
                            : db.scalar(which, QStringLiteral("SELECT rootpage FROM sqlite_master WHERE name = "
                                                              "'Gages'"))
                                  .toInt();
    const int pageSize = db.scalar(which, QStringLiteral("PRAGMA page_size")).toInt();
    {
        QFile file(db.databaseFilePath(which));
        QVERIFY(file.open(QIODevice::ReadWrite) && file.seek(qint64(page - 1) * pageSize));
        // One whole page of 0xFF bytes is written over it.
        QCOMPARE(file.write(QByteArray(pageSize, char(0xFF))), qint64(pageSize));
    }

    const Result r = ctlOnFixture(db, {QStringLiteral("check")});
    QVERIFY2(r.exit == exit, qPrintable(describe(r)));
    if (exit == 1) {
        // With a damaged table, standard output lists the damaged file, says the kit lines cannot
        // be read, and ends with the summary that the comparison did not run.
        QCOMPARE(r.lines.first(), QStringLiteral("Damaged database files (1):"));
        QCOMPARE(r.lines.at(1).trimmed(), db.databaseFilePath(which));
        QVERIFY2(r.out.contains(QLatin1String("\nCannot read the kit lines: ")), qPrintable(r.out));
        QCOMPARE(r.lines.last(), message);
    } else {
        // With a file that is not a database, the message goes to standard error and nothing goes
        // to standard output.
        QVERIFY2(r.err.contains(message), qPrintable(r.err));
        QCOMPARE(r.out, QString());
    }
}

void TestMorvaleCtl::exitStatus_data()
{
    QTest::addColumn<QStringList>("arguments"); // "$DEMO" and the other words below are folders set up first
    QTest::addColumn<int>("exit");
    QTest::addColumn<QString>("message"); // part of standard error (or of standard output for --help)

    QTest::newRow("help") << QStringList{"--help"} << 0 << "make-demo DIR";
    QTest::newRow("help on check") << QStringList{"--help"} << 0 << "\n  check  ";
    // The version test relies on MORVALE_FILE_VERSION being a string literal, so it joins
    // "morvalectl " into one literal.
    QTest::newRow("version") << QStringList{"--version"} << 0 << "morvalectl " MORVALE_FILE_VERSION;
    // --version answers and exits 0 even when a command follows it.
    QTest::newRow("version before a command") << QStringList{"--version", "programs"} << 0
                                              << "morvalectl " MORVALE_FILE_VERSION;
    QTest::newRow("check with an argument") << QStringList{"--data-dir", "$DEMO", "check", "7"} << 2
                                            << "check takes no arguments";
    QTest::newRow("no command") << QStringList{} << 2 << "Usage:";
    QTest::newRow("unknown command") << QStringList{"frobnicate"} << 2 << "unknown command";
    QTest::newRow("unknown option") << QStringList{"--data-dir", "$DEMO", "programs", "--fast"} << 2
                                    << "unknown option --fast";
    QTest::newRow("option of another command") << QStringList{"--data-dir", "$DEMO", "programs", "--suffix", "A"}
                                               << 2 << "does not take --suffix";
    // The usage message shows the missing argument, for example "kit P_ID".
    QTest::newRow("missing argument") << QStringList{"--data-dir", "$DEMO", "kit"} << 2 << "kit P_ID";
    QTest::newRow("argument not a number") << QStringList{"--data-dir", "$DEMO", "kit", "7a"} << 2
                                           << "whole number";
    QTest::newRow("missing data folder") << QStringList{"--data-dir", "$NOWHERE", "programs"} << 2
                                         << "does not exist";
    QTest::newRow("unknown scale") << QStringList{"make-demo", "$FRESH", "--scale", "huge"} << 2
                                   << "small, shop or large";
    QTest::newRow("user without server") << QStringList{"make-demo", "$FRESH", "--user", "root"} << 2
                                         << "go with --server";
    QTest::newRow("no program of that P_ID") << QStringList{"--data-dir", "$DEMO", "kit", "999999"} << 1
                                             << "no part program with P_ID 999999";
    QTest::newRow("no gage of that id") << QStringList{"--data-dir", "$DEMO", "jump-to-kit", "999999"} << 1
                                        << "no gage with gage_id 999999";
    // make-demo into a folder that already holds the demo exits 1 and points to --replace.
    QTest::newRow("demo already there") << QStringList{"make-demo", "$DEMO"} << 1 << "--replace";
    QTest::newRow("read-only") << QStringList{"--data-dir", "$READONLY", "checkin", "$PROGRAM"} << 1
                               << "ReadOnly";
    QTest::newRow("database file missing") << QStringList{"--data-dir", "$NOFILES", "programs"} << 3
                                           << "Corveth.mdb";
    QTest::newRow("server settings missing") << QStringList{"--data-dir", "$NOHOST", "programs"} << 3
                                             << "Need Host Name for MySQL Server\nNeed User Name for MySQL Server";
    // A server at port 1 of this machine. Only the "morvalectl: " prefix of the message is
    // checked.
    QTest::newRow("server down") << QStringList{"--data-dir", "$DOWN", "programs"} << 3 << "morvalectl: ";
    // A Morvale.ini that cannot be read is named and gives the read-only defaults, whatever it holds.
    QTest::newRow("settings not text") << QStringList{"--data-dir", "$NOTTEXT", "checkin", "$PROGRAM"} << 1
                                       << "cannot be read: it is not a text file. Using the default settings, "
                                          "read-only.\nmorvalectl: Morvale.ini cannot be read, so checkin (which "
                                          "changes data) is not run";
    QTest::newRow("settings a folder") << QStringList{"--data-dir", "$INIFOLDER", "programs"} << 3
                                       << "Morvale.ini cannot be read: it is a folder, not a file. Using the "
                                          "default settings, read-only.\nNeed Host Name for MySQL Server";
    // 70000 is above 65535, so the port setting is refused with exit 3.
    QTest::newRow("server port out of range") << QStringList{"--data-dir", "$BADPORT", "programs"} << 3
                                              << "The MySQL server port 70000 in the settings is not a port "
                                                 "number: a port is 1 to 65535";
}

void TestMorvaleCtl::exitStatus()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, exit);
    QFETCH(QString, message);
    // The shared file demo supplies $DEMO and $PROGRAM. The command runs in the demo's home
    // folder.
    Demo* demo = shared(QStringLiteral("file"));
    QVERIFY2(demo, qPrintable(m_error));

    // Folders with a Morvale.ini of their own.
    QTemporaryDir folders;
    // Makes the named folder, writes its Morvale.ini and gives back the folder's path. A file that
    // cannot be opened is not reported.
    auto folder = [&](const QString& name, const QByteArray& ini) {
        const QString path = folders.filePath(name);
        QDir().mkpath(path);
        QFile file(path + QStringLiteral("/Morvale.ini"));
        if (file.open(QIODevice::WriteOnly))
            file.write(ini);
        return path;
    };
    // The database path settings need the folder followed by '/'.
    const QByteArray demoFolder = demo->dataDir().toUtf8() + '/';
    // $NOWHERE and $FRESH are paths that are never created. $INIFOLDER gets no file from folder(),
    // because its Morvale.ini is made as a directory just below.
    const QHash<QString, QString> words = {
        {QStringLiteral("$DEMO"), demo->dataDir()},
        {QStringLiteral("$NOWHERE"), folders.filePath(QStringLiteral("nowhere"))},
        {QStringLiteral("$FRESH"), folders.filePath(QStringLiteral("fresh"))},
        {QStringLiteral("$PROGRAM"), QString::number(demo->integer(QStringLiteral("select min(S_ID) from Gages")))},
        {QStringLiteral("$READONLY"),
         folder(QStringLiteral("readonly"), "[Databases]\nUseMySQL=0\nCorvethDBPath=" + demoFolder +
                                                "\nGageLibraryDBPath=" + demoFolder + "\n[Morvale]\nReadOnly=1\n")},
        {QStringLiteral("$NOFILES"), folder(QStringLiteral("nofiles"), "[Databases]\nUseMySQL=0\n")},
        {QStringLiteral("$NOHOST"), folder(QStringLiteral("nohost"), "[Databases]\nUseMySQL=1\n")},
        {QStringLiteral("$DOWN"), folder(QStringLiteral("down"), "[Databases]\nUseMySQL=1\nMySQLHost=127.0.0.1\n"
                                                                 "MySQLUser=root\nMySQLPort=1\n")},
        {QStringLiteral("$NOTTEXT"),
         folder(QStringLiteral("nottext"), "[Databases]\nUseMySQL=0\nCorvethDBPath=" + demoFolder +
                                               "\nGageLibraryDBPath=" + demoFolder + "\n[Morvale]\nReadOnly=0\n" +
                                               QByteArray(2, '\0'))},
        {QStringLiteral("$INIFOLDER"), folders.filePath(QStringLiteral("inifolder"))},
        {QStringLiteral("$BADPORT"), folder(QStringLiteral("badport"), "[Databases]\nUseMySQL=1\nMySQLHost=127.0.0.1\n"
                                                                       "MySQLUser=root\nMySQLPort=70000\n")},
    };
    QDir().mkpath(words.value(QStringLiteral("$INIFOLDER")) + QStringLiteral("/Morvale.ini"));
    // An argument is replaced only when it equals a word exactly; other arguments stay as they
    // are.
    for (QString& argument : arguments)
        argument = words.value(argument, argument);

    const Result r = ctl(arguments, demo->home());
    QCOMPARE(r.exit, exit);
    // For exit 0 the message is looked for in standard output, for example --help or --version;
    // otherwise it is looked for in standard error.
    const QString shown = exit == 0 ? r.lines.join(QLatin1Char('\n')) : r.err;
    QVERIFY2(shown.contains(message), qPrintable(shown));
    if (exit != 0) {
        // A failure must print no rows to standard output.
        QVERIFY2(r.lines.isEmpty(), "a failed command printed rows");
    }
}

// The kit and gage commands change the databases as the main window's commands do.
void TestMorvaleCtl::kitCommands()
{
    QFETCH(QString, backend);
    // A demo of its own, not the shared one, because these commands change the databases.
    Demo demo;
    QVERIFY2(demo.make(backend), qPrintable(demo.error()));
    // -1 when there is no such program.
    auto status = [&](int programId) {
        return demo.integer(QStringLiteral("select P_CHECKED_OUT from programs where P_ID = ?"), {programId});
    };
    // Returns the pair {CheckedOut, CheckedOutKit} of one library gage.
    auto gageState = [&](int gageId) {
        const QVariantMap r = demo.rows(QStringLiteral("select CheckedOut, CheckedOutKit from GageMaster where gage_id = ?"),
                                        {gageId})
                                  .value(0);
        return std::pair{r.value(QStringLiteral("checkedout")).toInt(), r.value(QStringLiteral("checkedoutkit")).toInt()};
    };

    // A kit in the crib whose lines all link free, ordinary library gages: check-out supplies it completely.
    int program = -1;
    QVector<QVariantMap> kit;
    // Programs in the crib that have kit lines, in id order. The first one with at least two
    // lines, each linking a gage whose state is {0, 0}, is chosen.
    for (const QVariantMap& p : demo.rows(QStringLiteral("select P_ID from programs where P_CHECKED_OUT = 0 and "
                                                         "P_ID in (select S_ID from Gages) order by P_ID"))) {
        const int id = p.first().toInt();
        const QVector<QVariantMap> lines =
            demo.rows(QStringLiteral("select S_COUNTER, T_LINK, GageSN from Gages where S_ID = ? order by S_COUNTER"), {id});
        const bool allFree = std::all_of(lines.cbegin(), lines.cend(), [&](const QVariantMap& l) {
            const int link = l.value(QStringLiteral("t_link")).toInt();
            return link > 0 && gageState(link) == std::pair{0, 0};
        });
        if (allFree && lines.size() >= 2) {
            program = id;
            kit = lines;
            break;
        }
    }
    QVERIFY(program > 0);
    const QString p = QString::number(program);
    // The gage of the kit's first line is the one followed through all the steps below.
    const int gage = kit.first().value(QStringLiteral("t_link")).toInt();
    const QString g = QString::number(gage);

    // checkout prints no rows. Afterwards the program has status 1, the gage is {1, program}, and
    // every kit line reads CheckedOut 1.
    Result r = demo.run({QStringLiteral("checkout"), p});
    QVERIFY2(r.exit == 0, qPrintable(describe(r)));
    QVERIFY(r.lines.isEmpty());
    // What it did goes to standard error, as the main window's status bar says it.
    QVERIFY2(r.err.startsWith(QLatin1String("Checked out ")) && r.err.contains(QLatin1String(" at the machine")),
             qPrintable(r.err));
    QCOMPARE(status(program), 1);
    QCOMPARE(gageState(gage), (std::pair{1, program}));
    Listing lines = parse(demo.run({QStringLiteral("kit"), p}));
    QCOMPARE(toSet(lines.integers(QStringLiteral("CheckedOut"))), QSet<int>{1});

    // jump-to-kit lists exactly the program the gage is out with.
    r = demo.run({QStringLiteral("jump-to-kit"), g});
    QVERIFY2(r.exit == 0, qPrintable(describe(r)));
    QCOMPARE(parse(r).integers(QStringLiteral("P_ID")), QVector<int>{program});

    // to-crib gives status 16 and to-machine-incomplete gives 10. The kit lines stay at CheckedOut
    // 1 through both.
    QCOMPARE(demo.run({QStringLiteral("to-crib"), p}).exit, 0);
    QCOMPARE(status(program), 16);
    QCOMPARE(demo.run({QStringLiteral("to-machine-incomplete"), p}).exit, 0);
    QCOMPARE(status(program), 10);
    lines = parse(demo.run({QStringLiteral("kit"), p}));
    QCOMPARE(toSet(lines.integers(QStringLiteral("CheckedOut"))), QSet<int>{1});

    // checkin returns the program to 0 and frees the gage to {0, 0}.
    QCOMPARE(demo.run({QStringLiteral("checkin"), p}).exit, 0);
    QCOMPARE(status(program), 0);
    QCOMPARE(gageState(gage), (std::pair{0, 0}));

    // A free gage checked out and in by hand; a gage of no kit has nowhere to jump to.
    QCOMPARE(demo.run({QStringLiteral("gage-checkout"), g}).exit, 0);
    QCOMPARE(gageState(gage).first, 1);
    QCOMPARE(demo.run({QStringLiteral("gage-checkin"), g}).exit, 0);
    QCOMPARE(gageState(gage), (std::pair{0, 0}));
    // After checkin the gage has no kit, so jump-to-kit exits 1 with "No Kit ID".
    r = demo.run({QStringLiteral("jump-to-kit"), g});
    QCOMPARE(r.exit, 1);
    QVERIFY2(r.err.contains(QLatin1String("No Kit ID")), qPrintable(r.err));

    // Substitute: another copy of a line's serial is put on that line; a gage of another serial is refused.
    const QVector<QVariantMap> copies = demo.rows(
        QStringLiteral("select gage_id, GageSN from GageMaster where CheckedOut = 0 and GageSN in (select GageSN "
                       "from GageMaster group by GageSN having count(*) > 1) order by gage_id"));
    int line = -1, copy = -1, other = -1;
    // Kit lines are scanned in order until a line is found whose serial has a free copy other than
    // its linked gage. line is that line's 1-based number, matching the LINE column. other is any
    // free gage of a different serial met during the scan.
    for (qsizetype i = 0; i < kit.size() && line < 0; ++i) {
        for (const QVariantMap& c : copies) {
            if (c.value(QStringLiteral("gagesn")).toString() == kit[i].value(QStringLiteral("gagesn")).toString() &&
                c.value(QStringLiteral("gage_id")).toInt() != kit[i].value(QStringLiteral("t_link")).toInt()) {
                line = int(i) + 1;
                copy = c.value(QStringLiteral("gage_id")).toInt();
            } else if (c.value(QStringLiteral("gagesn")).toString() != kit[i].value(QStringLiteral("gagesn")).toString()) {
                other = c.value(QStringLiteral("gage_id")).toInt();
            }
        }
    }
    QVERIFY2(line > 0 && other > 0, "the demo kit has no line whose serial has a free second copy");
    // A gage of another serial is refused with exit 1. The copy is accepted, and the line's T_LINK
    // must then name it.
    r = demo.run({QStringLiteral("substitute"), p, QString::number(line), QString::number(other)});
    QCOMPARE(r.exit, 1);
    QVERIFY2(r.err.contains(QLatin1String("Not the Same GageSN")), qPrintable(r.err));
    r = demo.run({QStringLiteral("substitute"), p, QString::number(line), QString::number(copy)});
    QVERIFY2(r.exit == 0, qPrintable(describe(r)));
    QCOMPARE(demo.integer(QStringLiteral("select T_LINK from Gages where S_COUNTER = ?"),
                          {kit[line - 1].value(QStringLiteral("s_counter"))}),
             copy);

    // A permanent machine gage is refused by the gage commands.
    const int permanent = demo.integer(QStringLiteral("select min(gage_id) from GageMaster where CheckedOut = 18"));
    r = demo.run({QStringLiteral("gage-checkin"), QString::number(permanent)});
    QCOMPARE(r.exit, 1);
    QVERIFY2(r.err.contains(QLatin1String("Can't Change a Permanent Machine Gage")), qPrintable(r.err));
}

QTEST_MAIN(TestMorvaleCtl)
#include "tst_morvalectl.moc"
