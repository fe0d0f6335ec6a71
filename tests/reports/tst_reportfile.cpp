/*
 * Tests reading and writing report definitions as JSON. Most tests build a ReportDefinition with
 * the fixture helpers, pass it through ReportFile::toJson and fromJson, and compare the result
 * with the original field by field. A data-driven test feeds fromJson one malformed file per row
 * and checks that each is refused with an error and leaves its target untouched. Other tests check
 * the version number written, how version-1 texts are converted, band order on load, the backup
 * kept by save, and failures on missing or unwritable paths.
 */
#include "ReportFixture.h"
#include "reports/ReportFile.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTest>

using namespace morvale;
using namespace morvale::test;

class tst_ReportFile : public QObject
{
    Q_OBJECT
private slots:
    void roundTripKeepsEveryKindOfElement();
    void roundTripKeepsDatasetsGroupsAndScripts();
    void versionOneTextsKeepTheirBraces();
    // QTest runs refusesWhatItDoesNotUnderstand once for each row this slot adds.
    void refusesWhatItDoesNotUnderstand_data();
    void refusesWhatItDoesNotUnderstand();
    void bandsKeepPrintOrder();
    void saveKeepsBackupOfOldFile();
    void missingFileDoesNotLoad();
};

// Uses every element kind and non-default page settings, so the equality check after the round
// trip covers each field the writer emits.
void tst_ReportFile::roundTripKeepsEveryKindOfElement()
{
    ReportDefinition report = kitReport();
    report.pageSize = QPageSize::Letter;
    report.orientation = QPageLayout::Landscape;
    report.margins = QMarginsF(12.5, 8, 15, 20);
    ReportBand& header = report.addBand(ReportBand::Kind::PageHeader, 30);
    ReportElement picture;
    picture.kind = ReportElement::Kind::Picture;
    picture.text = QStringLiteral("logo.png");
    picture.rect = QRectF(1, 2, 30, 20);
    // A copy of the file picture that takes its image from a field instead, so both ways of naming
    // a picture are written.
    ReportElement fieldPicture = picture;
    fieldPicture.text.clear();
    fieldPicture.field = QStringLiteral("GageTable.PictureLink");
    ReportElement box;
    box.kind = ReportElement::Kind::Box;
    box.lineWidth = 0.8;
    box.rect = QRectF(40, 0, 50, 25);
    // Keeps the box's rect and line width and changes only the kind, so a vertical line is written
    // with the same geometry.
    ReportElement vertical = box;
    vertical.kind = ReportElement::Kind::VerticalLine;
    ReportElement date = systemElement(ReportElement::SystemValue::DateTime, QRectF(100, 0, 40, 5));
    date.fontFamily = QStringLiteral("Serif");
    date.italic = true;
    date.alignment = Qt::AlignHCenter;
    // Non-ASCII letters, quotes and a newline check that the JSON escaping survives the round
    // trip.
    ReportElement text = textElement(QStringLiteral("Größe \"quoted\"\nsecond line"), QRectF(0, 24, 50, 5));
    ReportElement code;
    code.kind = ReportElement::Kind::Barcode;
    code.expression = QStringLiteral("TRIM(GageSN) + ' ' + Suffix");
    code.symbology = ReportElement::Symbology::DataMatrix;
    code.showText = false;
    code.fontSize = 7;
    code.alignment = Qt::AlignRight;
    code.rect = QRectF(150, 2, 20, 20);
    header.elements << picture << fieldPicture << box << vertical << date << text << code;
    // The label sheet and the barcode above are the two features that lift the written version to
    // kVersion.
    report.labels = LabelSheet{2, 3, 100, 50, 5, 4.5};

    ReportDefinition read;
    QString error;
    // On failure the reader's error text becomes the test message.
    QVERIFY2(ReportFile::fromJson(ReportFile::toJson(report), &read, &error), qPrintable(error));
    QCOMPARE(read, report);

    // Parses the written bytes as plain JSON to read the version number the writer chose.
    const QJsonObject root = QJsonDocument::fromJson(ReportFile::toJson(report)).object();
    QCOMPARE(root.value(QStringLiteral("version")).toInt(), ReportFile::kVersion);
    // Without barcodes and labels a report stays of version 2, which older programs read.
    const QJsonObject plain = QJsonDocument::fromJson(ReportFile::toJson(kitReport())).object();
    QCOMPARE(plain.value(QStringLiteral("version")).toInt(), 2);
}

// Round trip of the parts that link data to bands: datasets with masters, nested groups, a
// sub-detail, print conditions, scripts and element styling.
void tst_ReportFile::roundTripKeepsDatasetsGroupsAndScripts()
{
    ReportDefinition report = kitReport(QStringLiteral("Lines"));
    report.script = QStringLiteral("function big(q) {\n  return q > 2;\n}");
    ReportDataset programs;
    programs.name = QStringLiteral("Programs");
    programs.sql = QStringLiteral("select * from programs\norder by P_PART_NUMBER");
    ReportDataset lines;
    lines.name = QStringLiteral("Lines");
    lines.kind = ReportDataset::Kind::Table;
    lines.connection = ReportDataset::Connection::PartPrograms;
    lines.table = QStringLiteral("gages");
    lines.master = QStringLiteral("Programs");
    lines.masterField = QStringLiteral("P_ID");
    lines.detailField = QStringLiteral("S_ID");
    ReportDataset library;
    library.name = QStringLiteral("Library");
    library.connection = ReportDataset::Connection::GageLibrary;
    library.sql = QStringLiteral("select * from gagemaster");
    library.master = QStringLiteral("gagetable2"); // a main window dataset may be a master too
    library.masterField = QStringLiteral("T_LINK");
    library.detailField = QStringLiteral("gage_id");
    report.datasets << programs << lines << library;

    const int outer = report.addGroup(QStringLiteral("Machine"));
    report.bands[outer].newPage = true;
    report.bands[outer].name = QStringLiteral("MachineHeader");
    report.addGroup(QStringLiteral("LEFT(GageSN, 2)"));
    // The footer of group 0 gets a text that uses {COUNT}.
    report.bands[report.groupFooterIndex(0)].elements << textElement(QStringLiteral("{COUNT} gages"), QRectF(0, 0, 40, 5));
    const int sub = report.addSubDetail(QStringLiteral("Library"));
    ReportBand subHeader;
    subHeader.kind = ReportBand::Kind::SubDetailHeader;
    subHeader.height = 4;
    // Inserting at the index that addSubDetail returned puts the header at that position, ahead of
    // the band that was there.
    report.bands.insert(sub, subHeader);
    ReportBand* detail = report.band(ReportBand::Kind::Detail);
    detail->printCondition = QStringLiteral("CheckedOut <> 18");
    detail->script = QStringLiteral("band.visible = big(report.field('Qty'));");
    ReportElement& serial = detail->elements[0];
    serial.name = QStringLiteral("Serial");
    serial.mask = QStringLiteral("#,##0");
    serial.printCondition = QStringLiteral("NOT ISEMPTY(GageSN)");
    serial.script = QStringLiteral("element.color = 'red';");
    serial.color = QColor(0x12, 0x34, 0x56);
    serial.backgroundColor = QColor(255, 255, 0, 128);
    serial.borderColor = Qt::blue;
    serial.lineWidth = 0.5;
    serial.wordWrap = false;
    ReportElement expression;
    expression.kind = ReportElement::Kind::Expression;
    expression.expression = QStringLiteral("STATUSTEXT(CheckedOut, 'kit')");
    expression.mask = QStringLiteral("dd.MM.yyyy");
    expression.rect = QRectF(130, 1, 30, 5);
    detail->elements << expression;
    // The layout must pass the band order check before the round trip, so a failure further down
    // points at the file format and not at the layout.
    QVERIFY(report.checkBandOrder(nullptr));

    ReportDefinition read;
    QString error;
    QVERIFY2(ReportFile::fromJson(ReportFile::toJson(report), &read, &error), qPrintable(error));
    QCOMPARE(read, report);
    QCOMPARE(read.groupCount(), 2);
    QCOMPARE(read.bands[read.groupHeaderIndex(0)].expression, QStringLiteral("Machine"));
}

// A version-1 text has every brace doubled on load: "Set {A} }" becomes "Set {{A}} }}".
void tst_ReportFile::versionOneTextsKeepTheirBraces()
{
    // Before expressions, a brace in a text was a brace; it still prints as one.
    const QByteArray json = R"({"format": "Morvale report", "version": 1, "page": {"size": "A4"}, "bands":
        [{"type": "detail", "height": 5, "elements": [{"type": "text", "text": "Set {A} }", "x": 0, "y": 0,
          "width": 40, "height": 5}]}]})";
    ReportDefinition report;
    QVERIFY(ReportFile::fromJson(json, &report, nullptr));
    QCOMPARE(report.bands[0].elements[0].text, QStringLiteral("Set {{A}} }}"));
    ReportDefinition again;
    // The converted report is written with a later version, so reading it again must not double
    // the braces a second time.
    QVERIFY(ReportFile::fromJson(ReportFile::toJson(report), &again, nullptr));
    QCOMPARE(again, report);
}

void tst_ReportFile::refusesWhatItDoesNotUnderstand_data()
{
    QTest::addColumn<QByteArray>("json");
    // head, head2 and head3 declare versions 1, 2 and 3, so each row checks a rule of the version
    // whose features it uses.
    const QByteArray head = R"({"format": "Morvale report", "version": 1, "page": {"size": "A4"}, )";
    // Bytes that are not JSON at all.
    QTest::newRow("not json") << QByteArray("QR2\x01\x02 binary");
    QTest::newRow("empty file") << QByteArray();
    QTest::newRow("json of another kind") << QByteArray(R"({"name": "x"})");
    // Version 4 is past any version this reader accepts.
    QTest::newRow("later version") << QByteArray(R"({"format": "Morvale report", "version": 4, "bands": []})");
    // The version must be a JSON number; the same digit as a string is refused.
    QTest::newRow("version as text") << QByteArray(R"({"format": "Morvale report", "version": "1"})");
    QTest::newRow("unknown page size") << QByteArray(
        R"({"format": "Morvale report", "version": 1, "page": {"size": "Napkin"}, "bands": []})");
    QTest::newRow("unknown band") << head + R"("bands": [{"type": "chapter", "height": 5}]})";
    const QByteArray head2 = R"({"format": "Morvale report", "version": 2, "page": {"size": "A4"}, )";
    QTest::newRow("group header without footer") << head2 + R"("bands": [{"type": "groupHeader", "height": 5,
        "expression": "Machine"}, {"type": "detail", "height": 5}]})";
    QTest::newRow("sub-detail header alone") << head2 + R"("bands": [{"type": "subDetailHeader", "height": 5},
        {"type": "detail", "height": 5}]})";
    QTest::newRow("sub-detail without dataset") << head2 + R"("bands": [{"type": "subDetail", "height": 5}]})";
    QTest::newRow("colour that is none") << head2 + R"("bands": [{"type": "detail", "height": 5, "elements":
        [{"type": "box", "x": 0, "y": 0, "width": 1, "height": 1, "color": "reddish"}]}]})";
    QTest::newRow("word wrap as text") << head2 + R"("bands": [{"type": "detail", "height": 5, "elements":
        [{"type": "text", "text": "a", "x": 0, "y": 0, "width": 1, "height": 1, "wordWrap": "no"}]}]})";
    QTest::newRow("dataset of an unknown type") << head2 + R"("datasets": [{"name": "A", "type": "view"}]})";
    QTest::newRow("dataset name with a blank") << head2 + R"("datasets": [{"name": "My Query", "sql": "select 1",
        "type": "query"}]})";
    QTest::newRow("dataset of a main window name") << head2 + R"("datasets": [{"name": "gagetable2",
        "type": "query", "sql": "select 1"}]})";
    // "A" and "a" count as the same name, so dataset names are compared without regard to case.
    QTest::newRow("dataset twice") << head2 + R"("datasets": [{"name": "A", "type": "query", "sql": "select 1"},
        {"name": "a", "type": "query", "sql": "select 2"}]})";
    QTest::newRow("table without table") << head2 + R"("datasets": [{"name": "A", "type": "table"}]})";
    QTest::newRow("master that does not exist") << head2 + R"("datasets": [{"name": "A", "type": "query",
        "sql": "select 1", "master": "B", "masterField": "x", "detailField": "y"}]})";
    // A master is named but masterField and detailField are missing.
    QTest::newRow("master without fields") << head2 + R"("datasets": [{"name": "A", "type": "query",
        "sql": "select 1", "master": "ProgQuery"}]})";
    // A is master of B and B is master of A, so following masters would never end.
    QTest::newRow("masters in a ring") << head2 + R"("datasets": [
        {"name": "A", "type": "query", "sql": "select 1", "master": "B", "masterField": "x", "detailField": "y"},
        {"name": "B", "type": "query", "sql": "select 1", "master": "A", "masterField": "x", "detailField": "y"}]})";
    QTest::newRow("unknown connection") << head2 + R"("datasets": [{"name": "A", "type": "query", "sql": "select 1",
        "connection": "payroll"}]})";
    QTest::newRow("band twice") << head + R"("bands": [{"type": "detail", "height": 5},
                                                        {"type": "detail", "height": 5}]})";
    QTest::newRow("band without height") << head + R"("bands": [{"type": "detail"}]})";
    QTest::newRow("negative height") << head + R"("bands": [{"type": "detail", "height": -5}]})";
    QTest::newRow("height as text") << head + R"("bands": [{"type": "detail", "height": "5"}]})";
    QTest::newRow("unknown element") << head + R"("bands": [{"type": "detail", "height": 5, "elements":
        [{"type": "chart", "x": 0, "y": 0, "width": 1, "height": 1}]}]})";
    QTest::newRow("element without place") << head + R"("bands": [{"type": "detail", "height": 5, "elements":
        [{"type": "text", "text": "a"}]}]})";
    QTest::newRow("unknown system value") << head + R"("bands": [{"type": "detail", "height": 5, "elements":
        [{"type": "system", "value": "pageCount", "x": 0, "y": 0, "width": 1, "height": 1}]}]})";
    const QByteArray head3 = R"({"format": "Morvale report", "version": 3, "page": {"size": "A4"}, )";
    QTest::newRow("unknown barcode symbology") << head3 + R"("bands": [{"type": "detail", "height": 5, "elements":
        [{"type": "barcode", "expression": "GageSN", "symbology": "pdf417", "x": 0, "y": 0, "width": 9, "height": 9}]}]})";
    // Four labels of 51 mm need 204 mm, more than A4's 210 mm less the default 10 mm margin on
    // each side (190 mm).
    QTest::newRow("labels wider than the paper") << head3 + R"("labels": {"across": 4, "down": 2, "width": 51,
        "height": 30}, "bands": []})";
    // Ten labels of 30 mm need 300 mm, more than the 297 mm height of A4.
    QTest::newRow("labels taller than the paper") << head3 + R"("labels": {"across": 1, "down": 10, "width": 50,
        "height": 30}, "bands": []})";
    // The count across must be a whole number; the next two rows add that it must be at least 1.
    QTest::newRow("labels across as a fraction") << head3 + R"("labels": {"across": 2.5, "down": 2, "width": 50,
        "height": 30}, "bands": []})";
    QTest::newRow("no labels across") << head3 + R"("labels": {"across": 0, "down": 2, "width": 50, "height": 30},
        "bands": []})";
    QTest::newRow("labels across below none") << head3 + R"("labels": {"across": -1, "down": 2, "width": 50,
        "height": 30}, "bands": []})";
    QTest::newRow("labels without a size") << head3 + R"("labels": {"across": 2, "down": 2}, "bands": []})";
    // Left and right margins of 150 mm each add up to 300 mm, wider than A4's 210 mm.
    QTest::newRow("margins fill the page") << QByteArray(
        R"({"format": "Morvale report", "version": 1, "page": {"size": "A4",
            "margins": {"left": 150, "right": 150}}, "bands": []})");
}

void tst_ReportFile::refusesWhatItDoesNotUnderstand()
{
    QFETCH(QByteArray, json);
    ReportDefinition report = kitReport();
    // A copy taken before the read, so the check below can show that a refused file changes
    // nothing.
    const ReportDefinition before = report;
    QString error;
    QVERIFY(!ReportFile::fromJson(json, &report, &error));
    // Each refusal must come with a message.
    QVERIFY(!error.isEmpty());
    QCOMPARE(report, before); // nothing half-read
}

void tst_ReportFile::bandsKeepPrintOrder()
{
    // A file may list its bands in any order; the report prints them in band order.
    const QByteArray json = R"({"format": "Morvale report", "version": 1, "page": {"size": "A4"},
        "bands": [{"type": "pageFooter", "height": 5}, {"type": "detail", "height": 6},
                  {"type": "title", "height": 7}]})";
    ReportDefinition report;
    QVERIFY(ReportFile::fromJson(json, &report, nullptr));
    QCOMPARE(report.bands.size(), 3);
    QCOMPARE(report.bands[0].kind, ReportBand::Kind::Title);
    QCOMPARE(report.bands[1].kind, ReportBand::Kind::Detail);
    QCOMPARE(report.bands[2].kind, ReportBand::Kind::PageFooter);
    // Without margins in the file, each side gets 10 mm.
    QCOMPARE(report.margins, QMarginsF(10, 10, 10, 10));
}

void tst_ReportFile::saveKeepsBackupOfOldFile()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Kit.QR2"));
    const QString backup = dir.filePath(QStringLiteral("Kit.bak"));
    // The backup path keeps the folder and base name and swaps the extension: Kit.QR2 becomes
    // Kit.bak.
    QCOMPARE(ReportFile::backupPath(path), backup);

    ReportDefinition first = kitReport();
    // Both saves here pass true as the third argument, and that is the case in which the backup is
    // checked.
    QVERIFY(ReportFile::save(path, first, true, nullptr));
    QVERIFY(!QFile::exists(backup)); // nothing to keep yet

    ReportDefinition second = first;
    second.dataset = QStringLiteral("GageChoiceTable");
    // This save overwrites the file, and the backup then holds the first definition.
    QVERIFY(ReportFile::save(path, second, true, nullptr));
    ReportDefinition read;
    QVERIFY(ReportFile::load(backup, &read, nullptr));
    QCOMPARE(read, first);
    QVERIFY(ReportFile::load(path, &read, nullptr));
    QCOMPARE(read, second);

    // The next save replaces the older backup.
    QVERIFY(ReportFile::save(path, first, true, nullptr));
    QVERIFY(ReportFile::load(backup, &read, nullptr));
    QCOMPARE(read, second);
}

// Load and save report failures through their error text and leave no file behind.
void tst_ReportFile::missingFileDoesNotLoad()
{
    QTemporaryDir dir;
    ReportDefinition report;
    QString error;
    QVERIFY(!ReportFile::load(dir.filePath(QStringLiteral("none.qr2")), &report, &error));
    // The error names the file that was asked for.
    QVERIFY(error.contains(QStringLiteral("none.qr2")));
    QVERIFY(!ReportFile::load(dir.path(), &report, &error)); // a folder is no report

    // A file that cannot be written says so and leaves nothing behind.
    const QString unwritable = dir.filePath(QStringLiteral("no/such/folder/Kit.QR2"));
    // The target folder does not exist, so the write fails.
    QVERIFY(!ReportFile::save(unwritable, kitReport(), true, &error));
    QVERIFY(error.contains(unwritable));
    QVERIFY(!QFile::exists(unwritable));
}

// Runs the tests without a GUI application, since nothing here needs widgets.
QTEST_GUILESS_MAIN(tst_ReportFile)
#include "tst_reportfile.moc"
