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
    void refusesWhatItDoesNotUnderstand_data();
    void refusesWhatItDoesNotUnderstand();
    void bandsKeepPrintOrder();
    void saveKeepsBackupOfOldFile();
    void missingFileDoesNotLoad();
};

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
    ReportElement fieldPicture = picture;
    fieldPicture.text.clear();
    fieldPicture.field = QStringLiteral("GageTable.PictureLink");
    ReportElement box;
    box.kind = ReportElement::Kind::Box;
    box.lineWidth = 0.8;
    box.rect = QRectF(40, 0, 50, 25);
    ReportElement vertical = box;
    vertical.kind = ReportElement::Kind::VerticalLine;
    ReportElement date = systemElement(ReportElement::SystemValue::DateTime, QRectF(100, 0, 40, 5));
    date.fontFamily = QStringLiteral("Serif");
    date.italic = true;
    date.alignment = Qt::AlignHCenter;
    ReportElement text = textElement(QStringLiteral("Größe \"quoted\"\nsecond line"), QRectF(0, 24, 50, 5));
    header.elements << picture << fieldPicture << box << vertical << date << text;

    ReportDefinition read;
    QString error;
    QVERIFY2(ReportFile::fromJson(ReportFile::toJson(report), &read, &error), qPrintable(error));
    QCOMPARE(read, report);

    const QJsonObject root = QJsonDocument::fromJson(ReportFile::toJson(report)).object();
    QCOMPARE(root.value(QStringLiteral("version")).toInt(), ReportFile::kVersion);
}

void tst_ReportFile::refusesWhatItDoesNotUnderstand_data()
{
    QTest::addColumn<QByteArray>("json");
    const QByteArray head = R"({"format": "Morvale report", "version": 1, "page": {"size": "A4"}, )";
    QTest::newRow("not json") << QByteArray("QR2\x01\x02 binary");
    QTest::newRow("empty file") << QByteArray();
    QTest::newRow("json of another kind") << QByteArray(R"({"name": "x"})");
    QTest::newRow("later version") << QByteArray(R"({"format": "Morvale report", "version": 2, "bands": []})");
    QTest::newRow("version as text") << QByteArray(R"({"format": "Morvale report", "version": "1"})");
    QTest::newRow("unknown page size") << QByteArray(
        R"({"format": "Morvale report", "version": 1, "page": {"size": "Napkin"}, "bands": []})");
    QTest::newRow("unknown band") << head + R"("bands": [{"type": "groupHeader", "height": 5}]})";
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
    QTest::newRow("margins fill the page") << QByteArray(
        R"({"format": "Morvale report", "version": 1, "page": {"size": "A4",
            "margins": {"left": 150, "right": 150}}, "bands": []})");
}

void tst_ReportFile::refusesWhatItDoesNotUnderstand()
{
    QFETCH(QByteArray, json);
    ReportDefinition report = kitReport();
    const ReportDefinition before = report;
    QString error;
    QVERIFY(!ReportFile::fromJson(json, &report, &error));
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
    QCOMPARE(report.margins, QMarginsF(10, 10, 10, 10));
}

void tst_ReportFile::saveKeepsBackupOfOldFile()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Kit.QR2"));
    const QString backup = dir.filePath(QStringLiteral("Kit.bak"));
    QCOMPARE(ReportFile::backupPath(path), backup);

    ReportDefinition first = kitReport();
    QVERIFY(ReportFile::save(path, first, true, nullptr));
    QVERIFY(!QFile::exists(backup)); // nothing to keep yet

    ReportDefinition second = first;
    second.dataset = QStringLiteral("GageChoiceTable");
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

void tst_ReportFile::missingFileDoesNotLoad()
{
    QTemporaryDir dir;
    ReportDefinition report;
    QString error;
    QVERIFY(!ReportFile::load(dir.filePath(QStringLiteral("none.qr2")), &report, &error));
    QVERIFY(error.contains(QStringLiteral("none.qr2")));
    QVERIFY(!ReportFile::load(dir.path(), &report, &error)); // a folder is no report

    // A file that cannot be written says so and leaves nothing behind.
    const QString unwritable = dir.filePath(QStringLiteral("no/such/folder/Kit.QR2"));
    QVERIFY(!ReportFile::save(unwritable, kitReport(), true, &error));
    QVERIFY(error.contains(unwritable));
    QVERIFY(!QFile::exists(unwritable));
}

QTEST_GUILESS_MAIN(tst_ReportFile)
#include "tst_reportfile.moc"
