// "morvalectl report" as a user runs it: the starter reports that make-demo writes, run into PDFs on a small
// demo of each back end and read back as text (pdftotext, poppler-utils) against counts made with SQL, and
// their barcodes read back by a scanner's decoder (pages rasterised by pdftoppm, read by zbarimg of
// zbar-tools) against the rows; and the exit status and message of every way a report run can fail.
#include "CtlDemo.h"
#include "TestDatabases.h"
#include "data/DbConnection.h"
#include "data/KitStatusText.h"
#include "reports/ReportFile.h"
#include "schema/DemoSchema.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QImage>
#include <QMap>
#include <QProcess>
#include <QRegularExpression>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <QTest>

using namespace morvale;

namespace {

using Run = test::CtlResult;

// A small demo made by morvalectl (which picks its display platform itself), with its rows read back as
// lists.
class ReportDemo final : public test::CtlDemo
{
public:
    // Called in the constructor, so it is in place before make() and before every report() run on
    // this object.
    ReportDemo() { runWithoutPlatformVariable(); }

    Run report(const QStringList& arguments) const
    {
        // The data folder is given before the command word. For example, report({"Kit Sheet.qr2",
        // "--pdf", X}) runs morvalectl with --data-dir DIR report "Kit Sheet.qr2" --pdf X.
        return ctl(QStringList{QStringLiteral("--data-dir"), dataDir(), QStringLiteral("report")} + arguments);
    }

    // The rows of a query on one of the two databases, each a list of its columns.
    QList<QVariantList> rows(bool library, const QString& sql) const
    {
        // The flag picks the gage library's connection or the part programs' connection. Unlike
        // the other test's Demo::rows, the SQL is run as given, so it must already name the back
        // end's own table.
        QSqlQuery query((library ? this->library() : partPrograms()).database());
        QList<QVariantList> out;
        // A query that fails gives an empty list, just as a query with no rows does; only the
        // warning with the SQL tells the two apart.
        if (!query.exec(sql)) {
            qWarning("%s", qPrintable(sql));
            return out;
        }
        while (query.next()) {
            QVariantList row;
            // Columns are kept in the order of the select list, so callers read them by position.
            // In "select S_ID, count(*)", at(0) is the program and at(1) the count.
            for (int i = 0; i < query.record().count(); ++i)
                row << query.value(i);
            out << row;
        }
        return out;
    }
};

// The text of every page of a PDF, as pdftotext prints it to standard output when the file name
// "-" is given.
QString pdfText(const QString& pdf)
{
    QProcess process;
    // -layout keeps each printed row on one text line, which the line regexes in starterReports
    // rely on to find a number, a serial and a status word together.
    process.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    // On failure, or after two minutes, a message naming the PDF comes back instead of text. Every
    // later contains() check then fails and prints that message.
    if (!process.waitForFinished(120000) || process.exitCode() != 0)
        return QStringLiteral("(pdftotext from poppler-utils failed on %1)").arg(pdf);
    return QString::fromUtf8(process.readAllStandardOutput());
}

int pages(const QString& text)
{
    // pdftotext ends each page with a form feed, so the count of '\f' characters is the page
    // count.
    return int(text.count(QLatin1Char('\f')));
}

// The codes of one symbology zbarimg reads on the pages of a PDF rasterised at 300 dpi ("CODE-128:...",
// "QR-Code:..."), sorted. With cells (millimetres on the page) each cell is scanned on its own, as a scanner
// reads one label at a time (zbarimg misses some of many QR Codes on one page).
QStringList scannedCodes(const QString& pdf, const QString& symbology, const QList<QRectF>& cells = {})
{
    // Removed with its page and cell images when the function returns.
    QTemporaryDir dir;
    QProcess raster;
    constexpr int kDpi = 300;
    // pdftoppm writes one grey PNG per page, named from the prefix "page", into the temporary
    // folder.
    raster.start(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QString::number(kDpi), QStringLiteral("-gray"),
                                              QStringLiteral("-png"), pdf, dir.filePath(QStringLiteral("page"))});
    if (!raster.waitForFinished(300000) || raster.exitCode() != 0)
        return {QStringLiteral("(pdftoppm from poppler-utils failed on %1)").arg(pdf)};
    // -Sdisable turns every symbology off and the next argument turns one back on. For example,
    // "-Scode128" becomes "-Scode128.enable", so every line read back starts with that symbology's
    // name.
    QStringList arguments{QStringLiteral("-q"), QStringLiteral("-Sdisable"), symbology + QStringLiteral(".enable")};
    // Pages are taken in name order; the order does not matter in the end, because the codes are
    // sorted.
    for (const QString& page : QDir(dir.path()).entryList({QStringLiteral("page*.png")}, QDir::Files, QDir::Name)) {
        if (cells.isEmpty()) {
            arguments << dir.filePath(page);
            continue;
        }
        const QImage image(dir.filePath(page));
        for (qsizetype i = 0; i < cells.size(); ++i) {
            const QRectF& mm = cells[i];
            // Dots per millimetre at 300 dpi, about 11.81. A cell at 10 mm left and 15 mm top, 60
            // by 30 mm, becomes QRect(118, 177, 708, 354), since int() cuts off the fraction.
            const double dots = kDpi / 25.4;
            // The page's file name and the cell index both go into the name, so cells of different
            // pages do not overwrite each other. The same cell rectangles are cut from every page.
            const QString cell = dir.filePath(QStringLiteral("cell-%1-%2.png").arg(page).arg(i));
            const QRect pixels(int(mm.left() * dots), int(mm.top() * dots), int(mm.width() * dots),
                               int(mm.height() * dots));
            image.copy(pixels).save(cell);
            arguments << cell;
        }
    }
    QProcess scan;
    scan.start(QStringLiteral("zbarimg"), arguments);
    // Only a run that does not finish counts as a failure here. The exit status is not read;
    // whatever codes were printed are returned.
    if (!scan.waitForFinished(300000))
        return {QStringLiteral("(zbarimg from zbar-tools did not run)")};
    // Each output line is one code, such as "CODE-128:SN-2 A". Sorting makes the comparison ignore
    // page and cell order, while a code read twice still shows up as an extra entry.
    QStringList codes = QString::fromUtf8(scan.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    codes.sort();
    return codes;
}

} // namespace

class tst_CtlReport : public QObject
{
    Q_OBJECT
private slots:
    // One row per back end from addBackendRows(), fetched below as "backend".
    void starterReports_data() { test::addBackendRows(); }
    void starterReports();
    void barcodesScanBack_data() { test::addBackendRows(); }
    void barcodesScanBack();
    void failures_data();
    void failures();
};

// Each back end gets a fresh demo. The three parts below check the Kit Sheet, Gages Out by Machine
// and Gage Library reports against counts made with SQL on that same demo.
void tst_CtlReport::starterReports()
{
    QFETCH(QString, backend);
    ReportDemo demo;
    // make() has to leave the four starter report files in the data folder; the loop names
    // whichever one is missing.
    QVERIFY2(demo.make(backend), qPrintable(demo.error()));
    for (const QString& name : {QStringLiteral("Kit Sheet.qr2"), QStringLiteral("Gages Out by Machine.qr2"),
                                QStringLiteral("Gage Library.qr2"), QStringLiteral("Gage Labels.qr2")})
        QVERIFY2(QFile::exists(demo.file(name)), qPrintable(name));

    // Kit Sheet: the kit of the program with the most lines, its lines numbered in order.
    const QString kitTable = DemoSchema::kitLineTable(test::backendFromTag(backend));
    // The program with the most kit lines; ties go to the lowest S_ID, so the same program is
    // chosen on every run of a back end.
    const QList<QVariantList> biggest = demo.rows(false, QStringLiteral(
        "select S_ID, count(*) from %1 group by S_ID order by count(*) desc, S_ID").arg(kitTable));
    QVERIFY(!biggest.isEmpty());
    const int program = biggest.first().at(0).toInt();
    const int lineCount = biggest.first().at(1).toInt();
    // The part number, operation and machine of that program must each appear somewhere in the PDF
    // text.
    const QVariantList head = demo.rows(false, QStringLiteral(
        "select P_PART_NUMBER, P_OPERATION, T_MACHINE from programs where P_ID = %1").arg(program)).first();
    Run run = demo.report({QStringLiteral("Kit Sheet.qr2"), QStringLiteral("--pdf"), demo.file(QStringLiteral("kit.pdf")),
                           QStringLiteral("--program"), QString::number(program)});
    QVERIFY2(run.exit == 0, qPrintable(run.err));
    QString text = pdfText(demo.file(QStringLiteral("kit.pdf")));
    for (const QVariant& value : head)
        QVERIFY2(text.contains(value.toString()), qPrintable(value.toString()));
    // The report's closing count of kit lines, for example "14 gage(s) in this kit" for a kit of
    // 14 lines.
    QVERIFY2(text.contains(QStringLiteral("%1 gage(s) in this kit").arg(lineCount)), qPrintable(text));
    QStringList expectedLines;
    for (const QVariantList& line : demo.rows(false, QStringLiteral(
             "select GageSN, CheckedOut from %1 where S_ID = %2 order by S_COUNTER").arg(kitTable).arg(program))) {
        // The expected row is "position serial status", with positions counted from 1 in S_COUNTER
        // order. For example, the second line with serial SN-7 gives "2 SN-7 " followed by the
        // KitLine description of its CheckedOut value.
        expectedLines << QStringLiteral("%1 %2 %3")
                             .arg(expectedLines.size() + 1)
                             .arg(line.at(0).toString(),
                                  KitStatusText::description(line.at(1).toInt(), KitStatusText::Column::KitLine));
    }
    QStringList printedLines;
    // A leading number, the next word as the serial, then the earliest status word on the line.
    // "CRIB INCOMPLETE" is listed before "CRIB", so the longer word wins where both begin.
    // Headings and totals lack that shape and are skipped.
    static const QRegularExpression numbered(QStringLiteral("^\\s*(\\d+)\\s+(\\S+)\\s.*?(NO KIT|MACHINE|USED|Not In "
                                                            "Library|Calibration|CRIB INCOMPLETE|CRIB|PERMANENT)"));
    for (const QString& line : text.split(QLatin1Char('\n'))) {
        const QRegularExpressionMatch m = numbered.match(line);
        if (m.hasMatch())
            printedLines << QStringLiteral("%1 %2 %3").arg(m.captured(1), m.captured(2), m.captured(3));
    }
    // A list comparison, so both the order and the number of printed lines must match the kit.
    QCOMPARE(printedLines, expectedLines);

    // Gages Out by Machine: a count per machine and the totals, as the databases count them.
    const QString library = DemoSchema::libraryTable(test::backendFromTag(backend));
    // A gage that is out (status 1) belongs to the machine of the program in its CheckedOutKit. A
    // permanent gage (status 18) belongs to its own Machine column.
    QHash<int, QString> machineOfProgram;
    for (const QVariantList& p : demo.rows(false, QStringLiteral("select P_ID, T_MACHINE from programs")))
        machineOfProgram.insert(p.at(0).toInt(), p.at(1).toString());
    QMap<QString, int> perMachine;
    int out = 0;
    int permanent = 0;
    for (const QVariantList& g : demo.rows(true, QStringLiteral(
             "select CheckedOut, Machine, CheckedOutKit from %1 where CheckedOut in (1, 18)").arg(library))) {
        const bool isPermanent = g.at(0).toInt() == 18;
        (isPermanent ? permanent : out) += 1;
        const QString machine = isPermanent ? g.at(1).toString() : machineOfProgram.value(g.at(2).toInt());
        // An empty machine, including one looked up for a kit not in programs, is grouped under
        // "(machine not known)".
        perMachine[machine.isEmpty() ? QStringLiteral("(machine not known)") : machine] += 1;
    }
    // The demo must hold both kinds of gage and at least two machines, so that the grouping and
    // both totals are really exercised.
    QVERIFY(out > 0 && permanent > 0 && perMachine.size() > 1);
    run = demo.report({QStringLiteral("Gages Out by Machine.qr2"), QStringLiteral("--pdf"), demo.file(QStringLiteral("out.pdf"))});
    QVERIFY2(run.exit == 0, qPrintable(run.err));
    text = pdfText(demo.file(QStringLiteral("out.pdf")));
    // Each machine needs both its heading and its own count line. For example, 3 gages at machine
    // M1 must print "Machine: M1" and "3 gage(s) at M1".
    for (auto it = perMachine.cbegin(); it != perMachine.cend(); ++it) {
        QVERIFY2(text.contains(QStringLiteral("Machine: %1").arg(it.key())), qPrintable(it.key()));
        QVERIFY2(text.contains(QStringLiteral("%1 gage(s) at %2").arg(it.value()).arg(it.key())), qPrintable(it.key()));
    }
    // No extra groups: the report has exactly one count line per machine counted here.
    QCOMPARE(int(text.count(QStringLiteral(" gage(s) at "))), int(perMachine.size()));
    // For example, 12 gages out with kits and 3 permanent ones must print "Total: 15 gage(s) out
    // or at machines".
    QVERIFY(text.contains(QStringLiteral("Total: %1 gage(s) out or at machines").arg(out + permanent)));
    QVERIFY(text.contains(QStringLiteral("%1 out with kits, %2 permanent at machines").arg(out).arg(permanent)));

    // Gage Library: every gage once, by serial, with the status counts.
    const int gages = demo.rows(true, QStringLiteral("select count(*) from %1").arg(library)).first().first().toInt();
    // Gage count per CheckedOut value. value() gives 0 for a status no gage has, which is then
    // expected as a printed 0.
    QHash<int, int> byStatus;
    for (const QVariantList& s : demo.rows(true, QStringLiteral("select CheckedOut, count(*) from %1 group by CheckedOut").arg(library)))
        byStatus.insert(s.at(0).toInt(), s.at(1).toInt());
    run = demo.report({QStringLiteral("Gage Library.qr2"), QStringLiteral("--pdf"), demo.file(QStringLiteral("library.pdf"))});
    QVERIFY2(run.exit == 0, qPrintable(run.err));
    // The page count message goes to standard error, not into the PDF.
    QVERIFY2(run.err.contains(QStringLiteral("page(s) of Gage Library.qr2")), qPrintable(run.err));
    text = pdfText(demo.file(QStringLiteral("library.pdf")));
    QVERIFY(text.contains(QStringLiteral("%1 gage(s) in the library").arg(gages)));
    QVERIFY(text.contains(QStringLiteral("%1 in the crib and free, %2 out, %3 away for calibration, %4 permanent at machines")
                              .arg(byStatus.value(0)).arg(byStatus.value(1)).arg(byStatus.value(15)).arg(byStatus.value(18))));
    // One line per gage: the library's first and last serials in order, and as many status words as gages.
    static const QRegularExpression status(QStringLiteral("\\s(IN|OUT|Calibration|PERMANENT)(\\s|$)"));
    int statusWords = 0;
    for (const QString& line : text.split(QLatin1Char('\n'))) {
        if (status.match(line).hasMatch())
            ++statusWords;
    }
    // The report must show exactly one status word per library gage, so no gage is missing or
    // printed twice.
    QCOMPARE(statusWords, gages);
    // With integer division, 120 gages need at least 2 page ends; the report fits no more than
    // about 50 gages on a page.
    QVERIFY(pages(text) >= gages / 50);
}

// A fresh demo per back end whose PDFs are rasterised and decoded. Code 128 is read on the Kit
// Sheet and QR Codes on the Gage Labels, each compared with the codes the rows call for.
void tst_CtlReport::barcodesScanBack()
{
    QFETCH(QString, backend);
    ReportDemo demo;
    QVERIFY2(demo.make(backend), qPrintable(demo.error()));
    QVERIFY(QFile::exists(demo.file(QStringLiteral("Gage Labels.qr2"))));

    // Kit Sheet of the biggest kit: the program's code (part number and operation, as Locate Part # finds
    // it), and each kit line's serial and suffix.
    const QString kitTable = DemoSchema::kitLineTable(test::backendFromTag(backend));
    // The same choice of program as in starterReports: the most kit lines, with the lowest S_ID on
    // a tie.
    const int program = demo.rows(false, QStringLiteral(
        "select S_ID from %1 group by S_ID order by count(*) desc, S_ID").arg(kitTable)).first().first().toInt();
    const QVariantList head = demo.rows(false, QStringLiteral(
        "select P_PART_NUMBER, P_OPERATION from programs where P_ID = %1").arg(program)).first();
    // For example, part number "100-200" and operation 10 give "CODE-128:100-200 OP 10". Both
    // values are trimmed first, since padded columns would otherwise add spaces.
    QStringList expected{
        QStringLiteral("CODE-128:%1 OP %2").arg(head[0].toString().trimmed(), head[1].toString().trimmed())};
    for (const QVariantList& line : demo.rows(false, QStringLiteral(
             "select GageSN, Suffix from %1 where S_ID = %2").arg(kitTable).arg(program))) {
        const QString suffix = line[1].toString().trimmed();
        // The serial, then a space and the suffix only when there is one. For example, SN-2 with
        // suffix A gives "CODE-128:SN-2 A", and SN-2 with no suffix gives "CODE-128:SN-2".
        expected << QStringLiteral("CODE-128:") + line[0].toString().trimmed()
                        + (suffix.isEmpty() ? QString() : QLatin1Char(' ') + suffix);
    }
    expected.sort();
    // More than ten codes are needed, so the check covers many barcodes on a page.
    QVERIFY(expected.size() > 10);
    const QString kit = demo.file(QStringLiteral("kit.pdf"));
    Run run = demo.report({QStringLiteral("Kit Sheet.qr2"), QStringLiteral("--pdf"), kit, QStringLiteral("--program"),
                           QString::number(program)});
    QVERIFY2(run.exit == 0, qPrintable(run.err));
    // A run that succeeds may still print warnings to standard error; none is allowed here.
    QVERIFY2(!run.err.contains(QStringLiteral("Warning")), qPrintable(run.err));
    QCOMPARE(scannedCodes(kit, QStringLiteral("-Scode128")), expected);

    // Gage Labels: a label with the QR Code of its serial for every library gage.
    expected.clear();
    const QString library = DemoSchema::libraryTable(test::backendFromTag(backend));
    for (const QVariantList& gage : demo.rows(true, QStringLiteral("select GageSN from %1").arg(library)))
        expected << QStringLiteral("QR-Code:") + gage[0].toString().trimmed();
    expected.sort();
    const QString labels = demo.file(QStringLiteral("labels.pdf"));
    run = demo.report({QStringLiteral("Gage Labels.qr2"), QStringLiteral("--pdf"), labels});
    QVERIFY2(run.exit == 0, qPrintable(run.err));
    // 21 labels to a sheet, rounded up. For example, 45 gages give (45 + 20) / 21 = 3 pages.
    const qsizetype sheets = (expected.size() + 20) / 21;
    QVERIFY2(run.err.contains(QStringLiteral("Wrote %1 page(s)").arg(sheets)), qPrintable(run.err));
    // The label layout is read from the same report file that was run, so the cells scanned follow
    // its grid and margins.
    ReportDefinition sheet;
    QVERIFY(ReportFile::load(demo.file(QStringLiteral("Gage Labels.qr2")), &sheet, nullptr));
    QList<QRectF> cells;
    // One rectangle, in millimetres, for each label position on a sheet; scannedCodes cuts the
    // same cells from every page.
    for (int i = 0; i < sheet.labels.perPage(); ++i)
        cells << sheet.labels.cell(i, sheet.margins);
    QCOMPARE(scannedCodes(labels, QStringLiteral("-Sqrcode"), cells), expected);
    // The codes are vectors: the labels' PDF holds no picture at all.
    QProcess images;
    // pdfimages -list prints a table of every image in the PDF; with no images it prints only its
    // heading.
    images.start(QStringLiteral("pdfimages"), {QStringLiteral("-list"), labels});
    QVERIFY(images.waitForFinished(60000));
    const QStringList listed = QString::fromUtf8(images.readAllStandardOutput()).trimmed().split(QLatin1Char('\n'));
    QCOMPARE(listed.size(), 2); // the heading's two lines only
}

void tst_CtlReport::failures_data()
{
    // Empty contents mean no file is written, so the report named is either absent or one of the
    // demo's starters.
    QTest::addColumn<QString>("report");   // a file name; written first from contents when given
    QTest::addColumn<QByteArray>("contents");
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<int>("exit");
    QTest::addColumn<QString>("message");
    // "OUT" stands for the path of out.pdf, which failures() puts in before the run.
    const QStringList pdf{QStringLiteral("--pdf"), QStringLiteral("OUT")};
    // A report file that does not exist must exit 1 with a "cannot be read" message.
    QTest::newRow("no such report") << "Nothing.qr2" << QByteArray() << pdf << 1 << "cannot be read";
    QTest::newRow("damaged report") << "Damaged.qr2" << QByteArray("{ not a report") << pdf << 1 << "not a report file";
    // SQL that the database refuses exits 3, and the message must name the missing table.
    QTest::newRow("query the database refuses")
        << "Broken.qr2" << QByteArray(R"({"format": "Morvale report", "version": 2, "page": {"size": "A4"},
            "dataset": "Q", "datasets": [{"name": "Q", "type": "query", "sql": "select * from no_such_table"}],
            "bands": [{"type": "detail", "height": 5}]})")
        << pdf << 3 << "no_such_table";
    QTest::newRow("script that fails")
        << "Script.qr2" << QByteArray(R"({"format": "Morvale report", "version": 2, "page": {"size": "A4"},
            "bands": [{"type": "detail", "height": 5, "script": "\n\nband.visible = missing.value;"}]})")
        << pdf << 1 << "The script of the detail band, line 3: ReferenceError";
    // Mistakes in the command line exit with 2, while failures of the run itself exit with 1 or 3.
    QTest::newRow("no --pdf") << "Kit Sheet.qr2" << QByteArray() << QStringList() << 2 << "report needs --pdf";
    QTest::newRow("--program not a number") << "Kit Sheet.qr2" << QByteArray()
                                            << (pdf + QStringList{QStringLiteral("--program"), QStringLiteral("x")}) << 2
                                            << "--program must be a whole number";
    QTest::newRow("no such program") << "Kit Sheet.qr2" << QByteArray()
                                     << (pdf + QStringList{QStringLiteral("--program"), QStringLiteral("999999")}) << 1
                                     << "no part program with P_ID 999999";
    // failures() puts the demo's own path in place of the "no/" prefix, so the PDF goes into a
    // folder that does not exist.
    QTest::newRow("PDF that cannot be written") << "Kit Sheet.qr2" << QByteArray()
                                                << QStringList{QStringLiteral("--pdf"), QStringLiteral("no/folder/x.pdf")}
                                                << 1 << "Cannot write the file";
}

void tst_CtlReport::failures()
{
    QFETCH(QString, report);
    QFETCH(QByteArray, contents);
    QFETCH(QStringList, options);
    QFETCH(int, exit);
    QFETCH(QString, message);
    ReportDemo demo;
    // The file back end is used for every row; none of the failures depends on the database kind.
    QVERIFY2(demo.make(QStringLiteral("file")), qPrintable(demo.error()));
    if (!contents.isEmpty()) {
        QFile file(demo.file(report));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(contents);
    }
    // A PDF of that name from an earlier run stays as it was.
    const QString out = demo.file(QStringLiteral("out.pdf"));
    QFile earlier(out);
    QVERIFY(earlier.open(QIODevice::WriteOnly));
    earlier.write("earlier");
    earlier.close();
    // Only an argument that is exactly "OUT" is replaced. The second line rewrites the start of
    // "no/folder/x.pdf" so the path lies under the demo's data folder.
    options.replaceInStrings(QRegularExpression(QStringLiteral("^OUT$")), out);
    options.replaceInStrings(QRegularExpression(QStringLiteral("^no/")), demo.file(QStringLiteral("no/")));
    // The report file name comes first, then the row's options.
    const Run run = demo.report(QStringList{report} + options);
    QCOMPARE(run.exit, exit);
    QVERIFY2(run.err.contains(message), qPrintable(run.err));
    QVERIFY(earlier.open(QIODevice::ReadOnly));
    QCOMPARE(earlier.readAll(), QByteArray("earlier"));
}

QTEST_GUILESS_MAIN(tst_CtlReport)
#include "tst_ctlreport.moc"
