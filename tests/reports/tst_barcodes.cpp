// Barcodes and label sheets in reports. Every code made is read back by a real decoder (zbarimg of zbar-tools
// for Code 128 and QR Code, dmtxread of dmtx-utils for Data Matrix); a value a symbology cannot hold prints an
// empty frame and is said, by the designer, the preview and its list; a report with labels puts one label per
// row on its sheets.
#include "ConnectedStore.h"
#include "ReportFixture.h"
#include "TestDatabases.h"
#include "data/DataStore.h"
#include "reports/BarcodePainter.h"
#include "reports/BarcodeProblems.h"
#include "reports/BarcodeSymbol.h"
#include "reports/DesignerItems.h"
#include "reports/LabelPaginator.h"
#include "reports/ReportDataSources.h"
#include "reports/ReportDesigner.h"
#include "reports/ReportFile.h"
#include "reports/ReportPainter.h"
#include "reports/ReportPreview.h"
#include "reports/ReportRunner.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QUndoStack>

using namespace morvale;
using namespace morvale::test;

namespace {

using Symbology = ReportElement::Symbology;

// What a decoder reads in a picture: "TYPE:text", one line per code found.
QStringList decode(const QImage& image, Symbology symbology)
{
    // One folder for the whole run; each call overwrites code.png in it.
    static QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("code.png"));
    if (!image.save(file))
        return {QStringLiteral("(cannot write %1)").arg(file)};
    QProcess process;
    if (symbology == Symbology::DataMatrix)
        process.start(QStringLiteral("dmtxread"), {file});
    else
        process.start(QStringLiteral("zbarimg"), {QStringLiteral("-q"), file});
    // A decoder that is missing or hangs gives a note instead of a result, and the test's
    // comparison then fails with that note.
    if (!process.waitForFinished(60000))
        return {QStringLiteral("(the decoder did not run: install zbar-tools and dmtx-utils)")};
    const QString out = QString::fromUtf8(process.readAllStandardOutput());
    if (symbology == Symbology::DataMatrix) {
        // dmtxread prints the bare text, so one trailing newline is cut and the "DataMatrix:"
        // prefix is added to match the zbarimg lines; no output means no code was read.
        const QString text = out.endsWith(u'\n') ? out.chopped(1) : out;
        return out.isEmpty() ? QStringList() : QStringList{QStringLiteral("DataMatrix:") + text};
    }
    // zbarimg prints one "TYPE:text" line per code; empty lines, such as the one left after the
    // final newline, are dropped.
    QStringList lines = out.split(QLatin1Char('\n'));
    lines.removeAll(QString());
    return lines;
}

QString prefix(Symbology symbology)
{
    // The prefixes decode puts before each text, so a test can expect prefix plus value.
    switch (symbology) {
    case Symbology::Code128: return QStringLiteral("CODE-128:");
    case Symbology::QrCode: return QStringLiteral("QR-Code:");
    case Symbology::DataMatrix: return QStringLiteral("DataMatrix:");
    }
    return {};
}

ReportElement barcode(const QString& expression, Symbology symbology, const QRectF& rect)
{
    ReportElement e;
    e.kind = ReportElement::Kind::Barcode;
    e.expression = expression;
    e.symbology = symbology;
    e.rect = rect;
    return e;
}

// Whether a rectangle of the picture holds only paper.
bool blank(const QImage& image, const QRect& area)
{
    // Bounds are inclusive: right() is left() + width - 1. A grey value under 200 counts as ink.
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            if (qGray(image.pixel(x, y)) < 200)
                return false;
        }
    }
    return true;
}

} // namespace

class tst_Barcodes : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void codesScanBack_data();
    void codesScanBack();
    void valuesNoCodeHolds_data();
    void valuesNoCodeHolds();
    void reportPrintsEmptyFrameAndSaysWhy();

    void labelsFillSheets_data();
    void labelsFillSheets();
    void labelKeepsToItsSize();

    void designerShowsTheCodeOrWhyNot();
    void designerSetsUpLabels();

private:
    QList<ReportPageContent> run(const ReportDefinition& report);

    std::unique_ptr<ConnectedStore> m_fixture;
};

void tst_Barcodes::init()
{
    // A failure here carries the store's error text, and Qt Test then skips the test slot that
    // would have followed.
    m_fixture = std::make_unique<ConnectedStore>();
    QVERIFY2(m_fixture->open(QStringLiteral("file")), qPrintable(m_fixture->errorText()));
}

void tst_Barcodes::cleanup()
{
    m_fixture.reset();
}

QList<ReportPageContent> tst_Barcodes::run(const ReportDefinition& report)
{
    // Each dataset is looked up in the store by name, alongside the two database connections. The
    // report's own datasets are opened before the runner lays out every page.
    ReportDataSources sources([this](const QString& name) { return m_fixture->store.datasetByName(name); },
                              m_fixture->store.partProgramConnection(), m_fixture->store.gageLibraryConnection());
    sources.open(report.datasets);
    return ReportRunner(report, sources, m_fixture->db.config(), m_fixture->db.userDataDir()).run();
}

void tst_Barcodes::codesScanBack_data()
{
    QTest::addColumn<Symbology>("symbology");
    QTest::addColumn<QString>("value");
    QTest::newRow("Code 128, program code") << Symbology::Code128 << "100-48782 OP 10";
    QTest::newRow("Code 128, digits (code set C)") << Symbology::Code128 << "0012345678";
    // The escaped quote and the signs check that Code 128 keeps each printable ASCII character
    // intact.
    QTest::newRow("Code 128, keyboard signs") << Symbology::Code128 << "a/Z 7/8\" #%&*+=?@[]{}~_";
    QTest::newRow("QR Code, serial") << Symbology::QrCode << "TP-0412";
    QTest::newRow("QR Code, beyond Latin-1") << Symbology::QrCode << "Maß Ω 漢字";
    // 601 characters: 600 sevens and an x at the end.
    QTest::newRow("QR Code, long") << Symbology::QrCode << QString(600, QLatin1Char('7')) + QStringLiteral("x");
    QTest::newRow("Data Matrix, serial and suffix") << Symbology::DataMatrix << "BG-1707 A";
}

void tst_Barcodes::codesScanBack()
{
    QFETCH(Symbology, symbology);
    QFETCH(QString, value);
    const BarcodeSymbol symbol = BarcodeSymbol::encode(symbology, value);
    QVERIFY2(symbol.isValid(), qPrintable(symbol.problem()));
    QVERIFY(!symbol.rectangles().isEmpty());
    // Four pixels to a unit (two units to a module), with the value under the code, as printed.
    const QSizeF size = symbol.size() * 4;
    // Adds 20 pixels of margin on the left and top and 80 below, room for the 24-pixel strip of
    // text under the code. For example, a symbol 100 units wide makes an image 440 pixels wide.
    QImage image(int(size.width()) + 40, int(size.height()) + 80, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    BarcodePainter::Look look;
    look.font.setPixelSize(14);
    BarcodePainter::paint(painter, QRectF(QPointF(20, 20), QSizeF(size.width(), size.height() + 24)), symbol, look);
    painter.end();
    // Exactly one code must be found, and its text must equal the value.
    QCOMPARE(decode(image, symbology), QStringList{prefix(symbology) + value});
}

void tst_Barcodes::valuesNoCodeHolds_data()
{
    QTest::addColumn<Symbology>("symbology");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("why");
    // Each "why" is a fragment looked for with contains, so a row can check just part of the
    // message.
    QTest::newRow("Code 128, a Greek letter")
        << Symbology::Code128 << "BG-Ω7"
        << "\"BG-Ω7\" cannot be a Code 128: a Code 128 holds only the letters A to Z, digits, blanks and the signs "
           "of a keyboard (ASCII), and \"Ω\" is not one of them; a QR Code or Data Matrix can hold it";
    // Latin-1 would need the shift many scanners ignore ("ö" scans as "v").
    QTest::newRow("Code 128, a Latin-1 letter") << Symbology::Code128 << "Größe 7" << "and \"ö\" is not one of them";
    QTest::newRow("Code 128, too long") << Symbology::Code128 << QString(200, QLatin1Char('A'))
                                        << "is too long for a Code 128 (200 characters)";
    QTest::newRow("QR Code, too long") << Symbology::QrCode << QString(8000, QLatin1Char('x'))
                                       << "is too long for a QR Code (8000 characters)";
    QTest::newRow("Data Matrix, too long") << Symbology::DataMatrix << QString(4000, QLatin1Char('x'))
                                           << "is too long for a Data Matrix (4000 characters)";
    QTest::newRow("empty") << Symbology::QrCode << "" << "an empty value cannot be a QR Code";
}

void tst_Barcodes::valuesNoCodeHolds()
{
    QFETCH(Symbology, symbology);
    QFETCH(QString, value);
    QFETCH(QString, why);
    const BarcodeSymbol symbol = BarcodeSymbol::encode(symbology, value);
    QVERIFY(!symbol.isValid());
    // The failure message shows the whole problem text, so a mismatch can be compared against the
    // fragment.
    QVERIFY2(symbol.problem().contains(why), qPrintable(symbol.problem()));
    // An invalid symbol has no rectangles to draw, which is why the report prints only its frame.
    QVERIFY(symbol.rectangles().isEmpty());
}

void tst_Barcodes::reportPrintsEmptyFrameAndSaysWhy()
{
    // The detail band prints once: a code, a value no Code 128 holds and an empty value.
    ReportDefinition report;
    ReportBand& detail = report.addBand(ReportBand::Kind::Detail, 30);
    // The first expression gives "A-42", the text the decode check below expects. The second has a
    // letter no Code 128 holds. The third is empty.
    detail.elements << barcode(QStringLiteral("'A-' + STR(40 + 2)"), Symbology::Code128, QRectF(5, 5, 60, 18))
                    << barcode(QStringLiteral("'BG-Ω7'"), Symbology::Code128, QRectF(80, 5, 60, 18))
                    << barcode(QStringLiteral("''"), Symbology::QrCode, QRectF(150, 5, 20, 20));
    // The problem list names an element by this name.
    detail.elements[1].name = QStringLiteral("Bad");
    const QList<ReportPageContent> pages = run(report);
    QCOMPARE(pages.size(), 1);
    QList<int> printed;
    for (const ReportItem& item : pages[0].items) {
        QVERIFY(item.barcode);
        printed << item.element;
    }
    QCOMPARE(printed, (QList<int>{0, 1})); // an empty value prints nothing

    // 12 dots per millimetre: the 210 by 50 mm picture is 2520 by 600 pixels.
    constexpr double kDotsPerMm = 12;
    QImage page(int(210 * kDotsPerMm), int(50 * kDotsPerMm), QImage::Format_RGB32);
    page.fill(Qt::white);
    QPainter painter(&page);
    ReportPainter::paintPage(painter, report, pages[0], kDotsPerMm);
    painter.end();
    // Turns a rectangle in millimetres into pixels, truncating each value.
    auto pixels = [&](const QRectF& mm) {
        return QRect(int(mm.left() * kDotsPerMm), int(mm.top() * kDotsPerMm), int(mm.width() * kDotsPerMm),
                     int(mm.height() * kDotsPerMm));
    };
    // The value that cannot be a code: its frame, and nothing inside it (10 mm from the margin's corner).
    const QRectF bad(90, 15, 60, 18);
    // Shrunk by 0.5 mm on every side, so the frame's own lines fall outside the checked area.
    QVERIFY(blank(page, pixels(bad.adjusted(0.5, 0.5, -0.5, -0.5))));
    // A 0.2 mm strip on the top edge, 20 mm in, must hold ink: the frame's top line.
    QVERIFY(!blank(page, pixels(QRectF(bad.left() + 20, bad.top(), 20, 0.2))));
    // A 0.2 mm strip down the left edge, 5 mm below the top: the frame's left line.
    QVERIFY(!blank(page, pixels(QRectF(bad.left(), bad.top() + 5, 0.2, 5))));
    // The code beside it reads back, value under it and all.
    QCOMPARE(decode(page.copy(pixels(QRectF(10, 10, 75, 30))), Symbology::Code128), QStringList{"CODE-128:A-42"});

    BarcodeProblems problems(report);
    problems.note(pages[0]);
    // Only the value Code 128 cannot hold is counted; the empty value printed nothing and is not
    // listed.
    QCOMPARE(problems.count(), 1);
    const QStringList lines = problems.lines();
    QCOMPARE(lines.value(0), QStringLiteral("1 code(s) could not be printed; an empty frame stands in their place:"));
    QVERIFY2(lines.value(1).startsWith(
                 QStringLiteral("the barcode \"Bad\" in the detail band: \"BG-Ω7\" cannot be a Code 128")),
             qPrintable(lines.value(1)));
    // The preview says the same under its pages.
    ReportPreview preview(QStringLiteral("Codes.qr2"), report, pages);
    auto* note = preview.findChild<QLabel*>(QStringLiteral("BarcodeProblemsLabel"));
    QVERIFY(note != nullptr);
    QCOMPARE(note->text(), problems.lines().join(QLatin1Char('\n')));
}

void tst_Barcodes::labelsFillSheets_data()
{
    QTest::addColumn<bool>("groupOnNewSheet");
    // The number of labels each sheet is expected to hold, in sheet order.
    QTest::addColumn<QList<int>>("labelsPerSheet");
    // Eight library gages on sheets of 3 x 2: across, then down, then the next sheet.
    QTest::newRow("one after another") << false << QList<int>{6, 2};
    // Grouped by gage_id < 5, each group on a sheet of its own.
    QTest::newRow("each group on a new sheet") << true << QList<int>{4, 4};
}

void tst_Barcodes::labelsFillSheets()
{
    QFETCH(bool, groupOnNewSheet);
    QFETCH(QList<int>, labelsPerSheet);
    ReportDefinition report;
    report.margins = QMarginsF(8, 12, 8, 12);
    // The corner formula below steps 65 mm across and 43 mm down, which is 60 + 5 and 40 + 3 from
    // these values.
    report.labels = LabelSheet{3, 2, 60, 40, 5, 3};
    ReportDataset gages;
    gages.name = QStringLiteral("Gages");
    gages.connection = ReportDataset::Connection::GageLibrary;
    gages.sql = QStringLiteral("select gage_id, GageSN from gagemaster order by gage_id");
    report.datasets << gages;
    report.dataset = gages.name;
    // Bands other than the detail band do not print on labels.
    report.addBand(ReportBand::Kind::Title, 10).elements << textElement(QStringLiteral("Title"), QRectF(0, 0, 50, 5));
    report.addBand(ReportBand::Kind::PageFooter, 10).elements
        << textElement(QStringLiteral("Footer"), QRectF(0, 0, 50, 5));
    // addGroup returns the index of the group's header band.
    const int header = report.addGroup(QStringLiteral("gage_id < 5"));
    report.bands[header].newPage = groupOnNewSheet;
    report.bands[header].elements << textElement(QStringLiteral("Group"), QRectF(0, 0, 50, 5));
    ReportBand& detail = report.addBand(ReportBand::Kind::Detail, 40);
    detail.elements << fieldElement(QStringLiteral("GageSN"), QRectF(2, 3, 30, 5))
                    << textElement(QStringLiteral("sheet {PAGENUMBER}"), QRectF(2, 10, 30, 5))
                    << barcode(QStringLiteral("GageSN"), Symbology::QrCode, QRectF(35, 3, 20, 20));

    const QList<ReportPageContent> pages = run(report);
    QCOMPARE(pages.size(), labelsPerSheet.size());
    // Serials in gage_id order, as the query sorts them; "SN-2" comes twice.
    const QStringList serials{"SN-1", "SN-2", "SN-2", "SN-3", "12'A\\B", "PERM-1", "SN-CAL", "SN-42"};
    int gage = 0;
    for (int sheet = 0; sheet < pages.size(); ++sheet) {
        // Each label gives three items (serial, sheet text, code) in the detail band's element
        // order.
        QCOMPARE(pages[sheet].items.size(), labelsPerSheet[sheet] * 3);
        for (int label = 0; label < labelsPerSheet[sheet]; ++label, ++gage) {
            const ReportItem& serial = pages[sheet].items.at(label * 3);
            const ReportItem& page = pages[sheet].items.at(label * 3 + 1);
            const ReportItem& code = pages[sheet].items.at(label * 3 + 2);
            // For example, label 4 sits in column 1, row 1, at (8 + 65, 12 + 43) = (73, 55).
            const QPointF corner(8 + (label % 3) * 65, 12 + (label / 3) * 43);
            QCOMPARE(serial.text, serials[gage]);
            QCOMPARE(serial.rect.topLeft(), corner + QPointF(2, 3));
            // PAGENUMBER counts sheets, so every label on the second sheet says "sheet 2".
            QCOMPARE(page.text, QStringLiteral("sheet %1").arg(sheet + 1));
            QCOMPARE(code.barcode->value(), serials[gage]);
            QCOMPARE(code.rect, QRectF(corner + QPointF(35, 3), QSizeF(20, 20)));
        }
    }
}

void tst_Barcodes::labelKeepsToItsSize()
{
    // A label 20 mm high; a text of four 5 mm lines from 2 mm, a box to the band's foot, and a code pushed
    // below the label by the text above it.
    auto item = [](const QRectF& rect) {
        ReportItem i;
        i.rect = rect;
        return i;
    };
    ReportItem text = item(QRectF(0, 2, 30, 20));
    text.text = QStringLiteral("one\ntwo\nthree\nfour");
    text.lineHeight = 5;
    ReportItem box = item(QRectF(0, 0, 40, 26));
    ReportItem code = item(QRectF(32, 15, 8, 8));
    code.barcode = std::make_shared<const BarcodeSymbol>(BarcodeSymbol::encode(Symbology::QrCode, QStringLiteral("x")));
    ReportItem inside = item(QRectF(32, 2, 8, 8));
    inside.barcode = code.barcode;
    // Fits the items to a label 20 high.
    const QList<ReportItem> kept = LabelPaginator::fitting({text, box, code, inside}, 20);
    QCOMPARE(kept.size(), 3);
    // The text's lines end at 7, 12, 17 and 22 mm from its top of 2.
    QCOMPARE(kept[0].text, QStringLiteral("one\ntwo\nthree")); // the line ending at 22 mm is left out
    // The box, 26 high, is cut to the label's 20 and marked open at the bottom.
    QCOMPARE(kept[1].rect, QRectF(0, 0, 40, 20));
    QVERIFY(kept[1].openEdges & ReportItem::BottomOpen);
    QCOMPARE(kept[2].rect, inside.rect); // the code that does not fit whole is left out
}

void tst_Barcodes::designerShowsTheCodeOrWhyNot()
{
    QTemporaryDir dir;
    ReportDefinition report = kitReport();
    ReportBand& detail = *report.band(ReportBand::Kind::Detail);
    detail.height = 20;
    detail.elements.clear();
    detail.elements << barcode(QStringLiteral("'BG-Ω7'"), Symbology::Code128, QRectF(2, 1, 60, 15))
                    << barcode(QStringLiteral("gagetable2.GageSN + ' ' + Suffix"), Symbology::Code128,
                               QRectF(70, 1, 60, 15))
                    << barcode(QStringLiteral("Lines.GageSN"), Symbology::QrCode, QRectF(140, 1, 15, 15));
    const QString file = dir.filePath(QStringLiteral("Codes.qr2"));
    QVERIFY(ReportFile::save(file, report, false, nullptr));

    // The designer gets "gagetable2.GageSN" as a field, which the toolbar's barcode below takes as
    // its expression.
    ReportDesigner designer(file, {QStringLiteral("gagetable2")}, {QStringLiteral("gagetable2.GageSN")});
    auto state = [&](int index) {
        return designer.elementItem(ReportBand::Kind::Detail, index)->barcodeSample()->state();
    };
    // Without data at hand, values read from data show a stand-in; a fixed value shows its code or why not.
    QCOMPARE(state(0), DesignerBarcodeSample::State::Problem);
    QCOMPARE(state(1), DesignerBarcodeSample::State::StandIn);
    designer.setMainWindowValues([](const QString& dataset, const QString& field) -> std::optional<QVariant> {
        if (dataset == QLatin1String("gagetable2") && field == QLatin1String("GageSN"))
            return QStringLiteral("SN-2");
        if (dataset == QLatin1String("gagetable2") && field == QLatin1String("Suffix"))
            return QStringLiteral("A");
        return std::nullopt;
    });
    QCOMPARE(state(1), DesignerBarcodeSample::State::Code);
    QCOMPARE(state(2), DesignerBarcodeSample::State::StandIn); // not a dataset at hand

    auto* note = designer.findChild<QLabel*>(QStringLiteral("BarcodeNoteLabel"));
    QVERIFY(note != nullptr);
    designer.selectElement(ReportBand::Kind::Detail, 0);
    QCOMPARE(note->text(), QStringLiteral("This prints an empty frame: \"BG-Ω7\" cannot be a Code 128: a Code 128 "
                                          "holds only the letters A to Z, digits, blanks and the signs of a keyboard "
                                          "(ASCII), and \"Ω\" is not one of them; a QR Code or Data Matrix can hold "
                                          "it."));
    // Choosing a symbology that holds the value ends the problem.
    designer.findChild<QComboBox*>(QStringLiteral("SymbologyCombo"))->setCurrentIndex(int(Symbology::QrCode));
    QCOMPARE(designer.report().band(ReportBand::Kind::Detail)->elements[0].symbology, Symbology::QrCode);
    QCOMPARE(state(0), DesignerBarcodeSample::State::Code);
    QCOMPARE(note->text(), QStringLiteral("Shows the code of \"BG-Ω7\", the value for the current data."));
    designer.selectElement(ReportBand::Kind::Detail, 1);
    QCOMPARE(note->text(), QStringLiteral("Shows the code of \"SN-2 A\", the value for the current data."));

    // The toolbar adds a barcode of the chosen field; the file keeps it.
    designer.findChild<QAction*>(QStringLiteral("AddBarcodeAction"))->trigger();
    const ReportElement& added = designer.report().band(ReportBand::Kind::Detail)->elements.last();
    QCOMPARE(added.kind, ReportElement::Kind::Barcode);
    QCOMPARE(added.expression, QStringLiteral("gagetable2.GageSN"));
    // Saving and loading again must give an equal report, the added barcode included.
    QVERIFY(designer.save());
    ReportDefinition read;
    QVERIFY(ReportFile::load(file, &read, nullptr));
    QCOMPARE(read, designer.report());
}

void tst_Barcodes::designerSetsUpLabels()
{
    QTemporaryDir dir;
    ReportDesigner designer(dir.filePath(QStringLiteral("Labels.qr2")), {}, {});
    auto* on = designer.findChild<QCheckBox*>(QStringLiteral("LabelsCheck"));
    auto* width = designer.findChild<QDoubleSpinBox*>(QStringLiteral("LabelWidthSpin"));
    auto* problem = designer.findChild<QLabel*>(QStringLiteral("LabelsProblemLabel"));
    QVERIFY(on && width && problem);
    on->setChecked(true);
    // Switching labels on gives these sheet values. The detail band takes the label's height, and
    // its item takes the label's size times kDesignerScale.
    const LabelSheet common{3, 7, 63.5, 38.1, 2.5, 0};
    QCOMPARE(designer.report().labels, common);
    // The detail band is a label: as wide and as high.
    QCOMPARE(designer.report().band(ReportBand::Kind::Detail)->height, 38.1);
    QCOMPARE(designer.bandItem(ReportBand::Kind::Detail)->rect().size(), QSizeF(63.5, 38.1) * kDesignerScale);

    // Three labels of 70 mm do not fit across A4 from a 10 mm margin: refused, and said.
    width->setValue(70);
    QCOMPARE(designer.report().labels, common);
    // The refused value is put back in the spin box as well.
    QCOMPARE(width->value(), 63.5);
    QCOMPARE(problem->text(), QStringLiteral("Not changed: 3 label(s) of 70 mm across need 225 mm from the paper's "
                                             "left edge, but the paper is only 210 mm wide."));
    // 10 + 3 × 60 + 2 × 2.5 = 195 mm fits, and the message is cleared.
    width->setValue(60);
    QCOMPARE(designer.report().labels.width, 60.0);
    QVERIFY(problem->text().isEmpty());
    // A5 is too small for the sheet too.
    auto* paper = designer.findChild<QComboBox*>(QStringLiteral("PageSizeCombo"));
    // The same 195 mm does not fit A5's 148, so the page size stays A4.
    paper->setCurrentIndex(paper->findData(int(QPageSize::A5)));
    QCOMPARE(designer.report().pageSize, QPageSize::A4);
    QVERIFY2(problem->text().contains(QStringLiteral("but the paper is only 148 mm wide")),
             qPrintable(problem->text()));

    on->setChecked(false);
    QVERIFY(!designer.report().labels.isOn());
    // With labels off, the detail band is the full 190 mm wide again.
    QCOMPARE(designer.bandItem(ReportBand::Kind::Detail)->rect().width(), 190 * kDesignerScale);
    // One undo turns labels back on, so switching them off is a single undoable step.
    designer.undoStack()->undo();
    QVERIFY(designer.report().labels.isOn());
}

// Builds the application and runs every private slot, each framed by init and cleanup.
QTEST_MAIN(tst_Barcodes)
#include "tst_barcodes.moc"
