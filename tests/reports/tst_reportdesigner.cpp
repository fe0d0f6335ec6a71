#include "ConnectedStore.h"
#include "ReportFixture.h"
#include "ScriptedDesignerPrompt.h"
#include "TestDatabases.h"
#include "data/DataStore.h"
#include "reports/BandReportEngine.h"
#include "reports/DatasetDialog.h"
#include "reports/DesignerDatasetMenus.h"
#include "reports/DesignerDialogs.h"
#include "reports/DesignerRuler.h"
#include "reports/DesignerItems.h"
#include "reports/DesignerView.h"
#include "reports/ReportDesigner.h"
#include "reports/ReportFile.h"
#include "reports/ReportFiles.h"
#include "reports/ReportPreview.h"
#include "reports/ReportQueryTester.h"

#include "config/AppConfig.h"

#include <QAction>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QMimeData>
#include <QGraphicsSimpleTextItem>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QToolButton>
#include <QFile>
#include <QGraphicsView>
#include <QLineEdit>
#include <QListWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QUndoStack>

using namespace morvale;
using namespace morvale::test;

namespace {

QByteArray fileBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

ReportDefinition loaded(const QString& path)
{
    ReportDefinition report;
    QString error;
    if (!ReportFile::load(path, &report, &error))
        qWarning("%s", qPrintable(error));
    return report;
}

// Drags with the left button from one point of the scene to another.
void drag(DesignerView* view, const QPointF& from, const QPointF& to)
{
    view->ensureVisible(QRectF(from, to).normalized(), 0, 0);
    const QPoint a = view->mapFromScene(from);
    const QPoint b = view->mapFromScene(to);
    QTest::mousePress(view->viewport(), Qt::LeftButton, {}, a);
    QTest::mouseMove(view->viewport(), (a + b) / 2);
    QTest::mouseMove(view->viewport(), b);
    QTest::mouseRelease(view->viewport(), Qt::LeftButton, {}, b);
}

void trigger(QWidget& window, const char* action)
{
    auto* found = window.findChild<QAction*>(QLatin1String(action));
    QVERIFY2(found != nullptr, action);
    found->trigger();
}

} // namespace

class tst_ReportDesigner : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void newReportCarriesItsName();
    void saveKeepsBackupAndRoundTrips();
    void saveAsAddsExtension_data();
    void saveAsAddsExtension();
    void undoAndRedoEveryChange();
    void fieldFromSortedDataFieldList();
    void mouseMovesElementWithinAndAcrossBands();
    void mouseResizesBand();
    void mouseSelectsByRubberBandOrClick();
    void damagedFileIsNeverOverwritten();
    void saveAfterDamagedLoadAsksTheName();
    void engineOpensDesignerOnBareName();
    void tableAndQueryMenus();
    void datasetBoxTestsItsQuery_data();
    void datasetBoxTestsItsQuery();
    void failingQueryIsShown();
    void groupsAndSubDetailsFromTheBandMenu();
    void scriptsAreEditedAndMarked();
    void placeBoxesChangeEachSelectedElementByTheDifference();
    void coloursAndWrapOfSelectedElements();
    void copyCutPasteAndDuplicate();
    void arrangeSelected_data();
    void arrangeSelected();
    void gridSnapsTheMouse();
    void arrowKeysNudgeByGridStepOrTenth();
    void fieldDraggedFromTheListBecomesAFieldElement();
    void newOpenAndCloseOfferToSaveFirst();
    void closeWithChanges_data();
    void closeWithChanges();
    void fileBoxesShowReportsInAnyCase();
    void previewRunsTheReportUnsaved();
    void zoomFitsThePage();

private:
    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_path;
    ScriptedDesignerPrompt m_prompt;
    QStringList& m_messages = m_prompt.messages;
    std::unique_ptr<ReportDesigner> m_designer;

    ReportDesigner& open(const QString& path, const QStringList& fields = {});
    // Opened and shown at twice the real size, so the mouse can point to a fraction of a millimetre.
    ReportDesigner& showOpen(const QString& path, const QStringList& fields = {});
};

void tst_ReportDesigner::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    m_path = m_dir->filePath(QStringLiteral("Kit.QR2"));
    m_prompt = ScriptedDesignerPrompt();
}

void tst_ReportDesigner::cleanup()
{
    m_designer.reset();
    m_dir.reset();
}

ReportDesigner& tst_ReportDesigner::open(const QString& path, const QStringList& fields)
{
    m_designer = std::make_unique<ReportDesigner>(path, QStringList{"ProgQuery", "gagetable2", "GageChoiceTable"},
                                                  fields);
    m_designer->setPrompt(&m_prompt);
    return *m_designer;
}

ReportDesigner& tst_ReportDesigner::showOpen(const QString& path, const QStringList& fields)
{
    ReportDesigner& designer = open(path, fields);
    designer.resize(1280, 900);
    designer.show();
    if (!QTest::qWaitForWindowExposed(&designer))
        qWarning("the designer was not shown");
    designer.view()->setZoom(200);
    return designer;
}

void tst_ReportDesigner::newReportCarriesItsName()
{
    ReportDesigner& designer = open(m_path);
    QCOMPARE(designer.windowTitle(), m_path);
    QCOMPARE(designer.report(), ReportDefinition::newReport());
    QVERIFY(!designer.isModified());
    QVERIFY(!QFile::exists(m_path));

    designer.addElement(ReportElement::Kind::Text);
    QVERIFY(designer.isModified());
    trigger(designer, "SaveAction");
    QVERIFY(!designer.isModified());
    QVERIFY(QFile::exists(m_path));
    QVERIFY(!QFile::exists(ReportFile::backupPath(m_path))); // there was no old file to keep
    QCOMPARE(loaded(m_path), designer.report());
    QVERIFY(m_messages.isEmpty());
}

void tst_ReportDesigner::saveKeepsBackupAndRoundTrips()
{
    QVERIFY(ReportFile::save(m_path, kitReport(), false, nullptr));
    const QByteArray before = fileBytes(m_path);
    ReportDesigner& designer = open(m_path);
    QCOMPARE(designer.report(), kitReport());

    // A text in the summary, typed into the panel, made bold and centred.
    designer.selectBand(ReportBand::Kind::Summary);
    const auto [band, index] = designer.addElement(ReportElement::Kind::Text);
    QCOMPARE(designer.report().bands.at(band).kind, ReportBand::Kind::Summary);
    auto* text = designer.findChild<QLineEdit*>(QStringLiteral("TextEdit"));
    text->setText(QStringLiteral("Checked by:"));
    emit text->editingFinished();
    designer.findChild<QCheckBox*>(QStringLiteral("BoldCheck"))->setChecked(true);
    const ReportElement& added = designer.report().bands.at(band).elements.at(index);
    QCOMPARE(added.text, QStringLiteral("Checked by:"));
    QVERIFY(added.bold);

    QVERIFY(designer.save());
    QCOMPARE(fileBytes(ReportFile::backupPath(m_path)), before);
    QCOMPARE(loaded(m_path), designer.report());

    // The saved file opens again as it was left.
    const ReportDefinition saved = designer.report();
    QCOMPARE(open(m_path).report(), saved);

    // Saving again keeps the previous save, not the first file.
    const QByteArray second = fileBytes(m_path);
    m_designer->addElement(ReportElement::Kind::Box);
    QVERIFY(m_designer->save());
    QCOMPARE(fileBytes(ReportFile::backupPath(m_path)), second);
}

void tst_ReportDesigner::saveAsAddsExtension_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("written");
    QTest::newRow("no extension") << "Other" << "Other.QR2";
    QTest::newRow("own extension") << "Other.qr2" << "Other.qr2";
    QTest::newRow("dot in the folder") << "sub.d/Other" << "sub.d/Other.QR2";
}

void tst_ReportDesigner::saveAsAddsExtension()
{
    QFETCH(QString, typed);
    QFETCH(QString, written);
    QDir(m_dir->path()).mkdir(QStringLiteral("sub.d"));
    QVERIFY(ReportFile::save(m_path, kitReport(), false, nullptr));
    const QByteArray original = fileBytes(m_path);
    ReportDesigner& designer = open(m_path);
    designer.addElement(ReportElement::Kind::HorizontalLine);
    QVERIFY(designer.saveAs(m_dir->filePath(typed)));
    QCOMPARE(designer.fileName(), m_dir->filePath(written));
    QCOMPARE(designer.windowTitle(), m_dir->filePath(written));
    QCOMPARE(loaded(m_dir->filePath(written)), designer.report());
    QCOMPARE(fileBytes(m_path), original); // the file it came from is untouched
    QVERIFY(!designer.isModified());

    // A name that cannot be written: the designer says so and keeps its name and changes.
    designer.addElement(ReportElement::Kind::Box);
    QVERIFY(!designer.saveAs(m_dir->filePath(QStringLiteral("missing/folder/Other"))));
    QCOMPARE(m_messages.size(), 1);
    QCOMPARE(designer.fileName(), m_dir->filePath(written));
    QVERIFY(designer.isModified());
}

void tst_ReportDesigner::undoAndRedoEveryChange()
{
    QVERIFY(ReportFile::save(m_path, kitReport(), false, nullptr));
    ReportDesigner& designer = open(m_path);
    const ReportDefinition original = designer.report();

    designer.selectElement(ReportBand::Kind::Detail, 1);
    designer.deleteSelected();
    QCOMPARE(designer.report().band(ReportBand::Kind::Detail)->elements.size(), 1);
    designer.addElement(ReportElement::Kind::System);
    designer.findChild<QCheckBox*>(QStringLiteral("ItalicCheck"))->setChecked(true);
    designer.findChild<QAction*>(QStringLiteral("Band_pageHeader"))->trigger();
    QVERIFY(designer.report().band(ReportBand::Kind::PageHeader) != nullptr);
    const ReportDefinition changed = designer.report();
    QCOMPARE(designer.undoStack()->count(), 4);

    for (int i = 0; i < 4; ++i)
        trigger(designer, "UndoAction");
    QCOMPARE(designer.report(), original);
    QVERIFY(!designer.isModified());
    // The scene shows the report it undid to.
    QCOMPARE(designer.elementItem(ReportBand::Kind::Detail, 1)->element(),
             original.band(ReportBand::Kind::Detail)->elements.at(1));
    QVERIFY(designer.bandItem(ReportBand::Kind::PageHeader) == nullptr);

    for (int i = 0; i < 4; ++i)
        trigger(designer, "RedoAction");
    QCOMPARE(designer.report(), changed);
    QVERIFY(designer.isModified());
}

void tst_ReportDesigner::fieldFromSortedDataFieldList()
{
    ReportDesigner& designer = open(m_path, {"gagetable2.GageSN", "ProgQuery.P_ID", "gagetable2.Category"});
    auto* list = designer.findChild<QListWidget*>(QStringLiteral("DataFieldList"));
    QStringList shown;
    for (int i = 0; i < list->count(); ++i)
        shown << list->item(i)->text();
    QCOMPARE(shown, (QStringList{"gagetable2.Category", "gagetable2.GageSN", "ProgQuery.P_ID"}));

    list->setCurrentRow(1);
    const auto [band, index] = designer.addElement(ReportElement::Kind::Field);
    QCOMPARE(designer.report().bands.at(band).kind, ReportBand::Kind::Detail);
    QCOMPARE(designer.report().bands.at(band).elements.at(index).field, QStringLiteral("gagetable2.GageSN"));

    // Picking another entry binds the selected field to it.
    emit list->itemClicked(list->item(2));
    QCOMPARE(designer.report().bands.at(band).elements.at(index).field, QStringLiteral("ProgQuery.P_ID"));
}

void tst_ReportDesigner::mouseMovesElementWithinAndAcrossBands()
{
    // The column header's rule reaches past the foot of its band, as a file may have it.
    ReportDefinition report = kitReport();
    report.band(ReportBand::Kind::ColumnHeader)->elements[2].rect = QRectF(0, 7.5, 190, 1);
    QVERIFY(ReportFile::save(m_path, report, false, nullptr));
    ReportDesigner& designer = showOpen(m_path);

    // Dragged right and down past the foot of its band (8 mm high, the element 5 mm), it stops at the foot.
    DesignerElementItem* item = designer.elementItem(ReportBand::Kind::ColumnHeader, 0); // "Serial" 0,1 40x5
    const QPointF grab = item->mapToScene(QPointF(20, 2) * kDesignerScale);
    drag(designer.view(), grab, grab + QPointF(20, 2.5) * kDesignerScale);
    QTRY_COMPARE(designer.undoStack()->count(), 1);
    const QRectF moved = designer.report().band(ReportBand::Kind::ColumnHeader)->elements.at(0).rect;
    QCOMPARE(moved.x(), 20.0);
    QVERIFY2(moved.bottom() <= 8.0 && moved.y() > 1.0, qPrintable(QString::number(moved.y())));
    QCOMPARE(moved.size(), QSizeF(40, 5));
    // The elements the mouse did not move stay as they were.
    QCOMPARE(designer.report().band(ReportBand::Kind::ColumnHeader)->elements.at(2).rect, QRectF(0, 7.5, 190, 1));
    QCOMPARE(designer.selectedElements().size(), 1);

    // Dropped over the detail band, it leaves its band for that one, where it lands.
    item = designer.elementItem(ReportBand::Kind::ColumnHeader, 0);
    const QPointF middle = item->mapToScene(item->rect().center());
    DesignerBandItem* detail = designer.bandItem(ReportBand::Kind::Detail);
    const QPointF into = detail->mapToScene(QPointF(60, 4) * kDesignerScale);
    drag(designer.view(), middle, into);
    QTRY_COMPARE(designer.undoStack()->count(), 2);
    QCOMPARE(designer.report().band(ReportBand::Kind::ColumnHeader)->elements.size(), 2);
    const QList<ReportElement>& lines = designer.report().band(ReportBand::Kind::Detail)->elements;
    QCOMPARE(lines.size(), 3);
    QCOMPARE(lines.last().text, QStringLiteral("Serial"));
    QCOMPARE(lines.last().rect, QRectF(40, 2, 40, 5)); // its middle where the mouse let go, in the 7 mm band
    QCOMPARE(designer.selectedElements(), (QList<ReportDesigner::ElementRef>{{designer.report().bandIndex(ReportBand::Kind::Detail), 2}}));

    trigger(designer, "UndoAction");
    trigger(designer, "UndoAction");
    QCOMPARE(designer.report(), report);
}

void tst_ReportDesigner::mouseResizesBand()
{
    QVERIFY(ReportFile::save(m_path, kitReport(), false, nullptr));
    ReportDesigner& designer = showOpen(m_path);
    DesignerBandItem* detail = designer.bandItem(ReportBand::Kind::Detail); // 7 mm
    const QPointF edge = detail->mapToScene(QPointF(150, 7) * kDesignerScale);
    drag(designer.view(), edge, edge + QPointF(0, 4.8) * kDesignerScale);
    QTRY_COMPARE(designer.undoStack()->count(), 1);
    QCOMPARE(designer.report().band(ReportBand::Kind::Detail)->height, 12.0); // on the 2 mm grid
    // The bands below moved down with it.
    QVERIFY(designer.bandItem(ReportBand::Kind::Summary)->pos().y()
            >= designer.bandItem(ReportBand::Kind::Detail)->pos().y() + 12 * kDesignerScale);
}

void tst_ReportDesigner::mouseSelectsByRubberBandOrClick()
{
    QVERIFY(ReportFile::save(m_path, kitReport(), false, nullptr));
    ReportDesigner& designer = showOpen(m_path);
    DesignerView* view = designer.view();
    auto click = [view](const QPointF& scenePos) {
        view->ensureVisible(QRectF(scenePos, QSizeF(1, 1)), 0, 0);
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->mapFromScene(scenePos));
    };
    const int header = designer.report().bandIndex(ReportBand::Kind::ColumnHeader);
    const int detail = designer.report().bandIndex(ReportBand::Kind::Detail);
    const int summary = designer.report().bandIndex(ReportBand::Kind::Summary);

    // A click on a band's free space, or on its name left of the paper, selects the band.
    click(designer.bandItem(detail)->mapToScene(QPointF(150, 3.5) * kDesignerScale));
    QCOMPARE(designer.targetBand(), detail);
    QVERIFY(designer.bandItem(detail)->isSelected());
    QGraphicsItem* name = designer.bandItem(summary)->childItems().first();
    click(name->mapToScene(name->boundingRect().center()));
    QCOMPARE(designer.targetBand(), summary);

    // A drag from the column header's free space selects the elements it touches, not the bands.
    DesignerBandItem* strip = designer.bandItem(header);
    drag(view, strip->mapToScene(QPointF(150, 2) * kDesignerScale), strip->mapToScene(QPointF(30, 3) * kDesignerScale));
    QCOMPARE(designer.selectedElements(), (QList<ReportDesigner::ElementRef>{{header, 0}, {header, 1}}));
    QVERIFY(!strip->isSelected());
    QCOMPARE(designer.undoStack()->count(), 0);
}

void tst_ReportDesigner::damagedFileIsNeverOverwritten()
{
    QFile file(m_path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("{ damaged");
    file.close();
    ReportDesigner& designer = open(m_path);
    QCOMPARE(designer.report(), ReportDefinition::newReport());
    QTRY_COMPARE(m_messages.size(), 1);
    QVERIFY(m_messages.first().contains(m_path));
    // Saving under another name works; the damaged file stays as it was.
    QVERIFY(designer.saveAs(m_dir->filePath(QStringLiteral("Repaired"))));
    QCOMPARE(fileBytes(m_path), QByteArray("{ damaged"));
}

// Save of the new report that stands in for a damaged file never writes over that file unasked: it asks the
// name first, suggesting the damaged file. Cancelled, nothing is written; the same name given back writes
// the report there, which the designer's save box confirms before it answers (it replaces files only with
// the user's consent).
void tst_ReportDesigner::saveAfterDamagedLoadAsksTheName()
{
    {
        QFile file(m_path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("{ damaged");
    }
    ReportDesigner& designer = open(m_path);
    QTRY_COMPARE(m_messages.size(), 1);
    QVERIFY(!designer.isModified());

    trigger(designer, "SaveAction");
    QCOMPARE(m_prompt.saveSuggestions, QStringList{m_path});
    QCOMPARE(fileBytes(m_path), QByteArray("{ damaged"));
    QCOMPARE(designer.fileName(), m_path);

    // Asked again at the next Save; the user chooses the damaged file's name and confirms replacing it.
    designer.addElement(ReportElement::Kind::Text);
    m_prompt.fileNames = {m_path};
    trigger(designer, "SaveAction");
    QCOMPARE(m_prompt.saveSuggestions, (QStringList{m_path, m_path}));
    QCOMPARE(loaded(m_path), designer.report());
    QVERIFY(!designer.isModified());
    QCOMPARE(m_messages.size(), 1);

    QFileDialog box;
    DesignerDialogs::setUpFileDialog(box, true, m_path);
    QVERIFY(!box.testOption(QFileDialog::DontConfirmOverwrite));
}

void tst_ReportDesigner::engineOpensDesignerOnBareName()
{
    AppConfig config;
    BandReportEngine engine(nullptr, config, m_dir->path() + QLatin1Char('/'), nullptr);
    std::unique_ptr<ReportDesigner> designer(engine.createDesigner(QStringLiteral("Fresh.QR2")));
    const QString fresh = m_dir->filePath(QStringLiteral("Fresh.QR2"));
    QCOMPARE(designer->fileName(), fresh);
    QCOMPARE(designer->windowTitle(), QStringLiteral("Fresh.QR2")); // the name as handed in
    QVERIFY(designer->isModal());
    QVERIFY(designer->save());
    QVERIFY(QFile::exists(fresh));
    // Without data the report still previews, with no rows.
    QVERIFY(engine.preview(QStringLiteral("Fresh.QR2")));
    QCOMPARE(engine.openPreviews().size(), 1);
    delete engine.openPreviews().first();

    // A bare name without extension becomes a report the list shows; opened again in another case it is
    // the same file.
    std::unique_ptr<ReportDesigner> bare(engine.createDesigner(QStringLiteral("Gages")));
    QCOMPARE(bare->windowTitle(), QStringLiteral("Gages.QR2"));
    bare->addElement(ReportElement::Kind::Box);
    QVERIFY(bare->save());
    QCOMPARE(reportFileList(m_dir->path()), (QStringList{"Fresh.QR2", "Gages.QR2"}));
    std::unique_ptr<ReportDesigner> again(engine.createDesigner(QStringLiteral("gages")));
    QCOMPARE(again->fileName(), m_dir->filePath(QStringLiteral("Gages.QR2")));
    QCOMPARE(again->report(), bare->report());
}

void tst_ReportDesigner::tableAndQueryMenus()
{
    QVERIFY(ReportFile::save(m_path, kitReport(), false, nullptr));
    ReportDesigner& designer = open(m_path);
    const ReportDefinition original = designer.report();
    // The dataset box is answered here: a new query gets its SQL, an edit renames it.
    QString answerName = QStringLiteral("Out");
    designer.setDatasetEditor([&](const ReportDataset& shown) -> std::optional<ReportDataset> {
        ReportDataset edited = shown;
        edited.name = answerName;
        if (edited.sql.isEmpty())
            edited.sql = QStringLiteral("select * from gagemaster where CheckedOut = 1");
        return edited;
    });
    QMenu* queries = designer.findChild<QMenu*>(QStringLiteral("QueryMenu"));
    QVERIFY(queries != nullptr);
    queries->findChild<QAction*>(QStringLiteral("NewQueryAction"))->trigger();
    QCOMPARE(designer.report().datasets.size(), 1);
    QCOMPARE(designer.report().datasets[0].name, QStringLiteral("Out"));
    QCOMPARE(designer.report().datasets[0].kind, ReportDataset::Kind::Query);

    // Used as the detail dataset and by a field; renaming it renames it there too.
    ReportDefinition used = designer.report();
    used.dataset = QStringLiteral("Out");
    used.band(ReportBand::Kind::Detail)->elements[0].field = QStringLiteral("Out.GageSN");
    designer.changeReport(used, QStringLiteral("use"));
    QCoreApplication::processEvents(); // the old menu entries go once their signal has returned
    answerName = QStringLiteral("OutGages");
    designer.datasetMenus()->edit(QStringLiteral("Out"));
    QCOMPARE(designer.report().datasets[0].name, QStringLiteral("OutGages"));
    QCOMPARE(designer.report().dataset, QStringLiteral("OutGages"));
    QCOMPARE(designer.report().band(ReportBand::Kind::Detail)->elements[0].field, QStringLiteral("OutGages.GageSN"));
    QVERIFY(queries->findChild<QAction*>(QStringLiteral("EditDataset_OutGages")) != nullptr);

    // A table the query follows: removing the query unlinks it.
    answerName = QStringLiteral("Lines");
    designer.setDatasetEditor([&](const ReportDataset& shown) -> std::optional<ReportDataset> {
        ReportDataset edited = shown;
        edited.name = answerName;
        edited.table = QStringLiteral("gages");
        edited.master = QStringLiteral("OutGages");
        edited.masterField = QStringLiteral("gage_id");
        edited.detailField = QStringLiteral("T_LINK");
        return edited;
    });
    designer.findChild<QMenu*>(QStringLiteral("TableMenu"))->findChild<QAction*>(QStringLiteral("NewTableAction"))->trigger();
    QCOMPARE(designer.report().datasets.size(), 2);
    designer.datasetMenus()->remove(QStringLiteral("OutGages"));
    QCOMPARE(designer.report().datasets.size(), 1);
    QCOMPARE(designer.report().datasets[0].master, QString());

    // A cancelled box changes nothing, and every step is undone in turn.
    designer.setDatasetEditor([](const ReportDataset&) { return std::optional<ReportDataset>(); });
    designer.datasetMenus()->add(ReportDataset::Kind::Query);
    while (designer.undoStack()->canUndo())
        designer.undoStack()->undo();
    QCOMPARE(designer.report(), original);
}

void tst_ReportDesigner::datasetBoxTestsItsQuery_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("connection");
    QTest::addColumn<QString>("source"); // SQL or a table
    QTest::addColumn<int>("rows");
    QTest::addColumn<QString>("first"); // the first cell, or part of the error shown
    const int query = int(ReportDataset::Kind::Query);
    const int table = int(ReportDataset::Kind::Table);
    const int parts = int(ReportDataset::Connection::PartPrograms);
    const int library = int(ReportDataset::Connection::GageLibrary);
    QTest::newRow("query") << query << parts << "select GageSN from gages order by GageSN" << 7 << "12'A\\B";
    QTest::newRow("query reaching the library")
        << query << parts << "select GageSN from gages.gagemaster where CheckedOut = 1 order by gage_id" << 2 << "SN-3";
    QTest::newRow("table of the library") << table << library << "gagemaster" << 8 << "1";
    QTest::newRow("library table through the part programs") << table << parts << "gages.gagemaster" << 8 << "1";
    QTest::newRow("the database's own error") << query << parts << "select * from no_such_table" << 0 << "no_such_table";
    QTest::newRow("a query that writes") << query << parts << "delete from gages" << 0 << "can only read";
}

void tst_ReportDesigner::datasetBoxTestsItsQuery()
{
    QFETCH(int, kind);
    QFETCH(int, connection);
    QFETCH(QString, source);
    QFETCH(int, rows);
    QFETCH(QString, first);
    ConnectedStore fixture;
    QVERIFY2(fixture.open(), qPrintable(fixture.errorText()));
    [[maybe_unused]] TestDatabases& db = fixture.db;
    DataStore& store = fixture.store;
    const ReportQueryTester tester(store.partProgramConnection(), store.gageLibraryConnection());
    ReportDataset dataset;
    dataset.name = QStringLiteral("Probe");
    dataset.kind = ReportDataset::Kind(kind);
    dataset.connection = ReportDataset::Connection(connection);
    (dataset.kind == ReportDataset::Kind::Query ? dataset.sql : dataset.table) = source;
    DatasetDialog dialog(dataset, {}, {QStringLiteral("ProgQuery")}, &tester);
    dialog.findChild<QPushButton*>(QStringLiteral("TestButton"))->click();
    QTableWidget* result = dialog.resultTable();
    QCOMPARE(result->rowCount(), rows);
    if (rows > 0) {
        QCOMPARE(result->item(0, 0)->text(), first);
        QVERIFY(dialog.testError().isEmpty());
        QCOMPARE(dialog.problem(), QString());
    } else {
        QVERIFY2(dialog.testError().contains(first), qPrintable(dialog.testError()));
    }
    QCOMPARE(db.scalar(TestDatabases::Database::PartPrograms, QStringLiteral("select count(*) from gages")).toInt(), 7);
}

void tst_ReportDesigner::failingQueryIsShown()
{
    ConnectedStore fixture;
    QVERIFY2(fixture.open(), qPrintable(fixture.errorText()));
    [[maybe_unused]] TestDatabases& db = fixture.db;
    DataStore& store = fixture.store;
    const ReportQueryTester tester(store.partProgramConnection(), store.gageLibraryConnection());
    ReportDefinition report = kitReport();
    ReportDataset good;
    good.name = QStringLiteral("Out");
    good.sql = QStringLiteral("select gage_id, GageSN from gages.gagemaster");
    ReportDataset bad = good;
    bad.name = QStringLiteral("Broken");
    bad.sql = QStringLiteral("select GageSN from no_such_table");
    report.datasets << good << bad;
    QVERIFY(ReportFile::save(m_path, report, false, nullptr));
    ReportDesigner designer(m_path, {QStringLiteral("ProgQuery")}, {QStringLiteral("ProgQuery.P_ID")}, nullptr, &tester);
    // The report's own fields are offered; the query that fails says why, in the database's words.
    auto* list = designer.findChild<QListWidget*>(QStringLiteral("DataFieldList"));
    QVERIFY(!list->findItems(QStringLiteral("Out.GageSN"), Qt::MatchExactly).isEmpty());
    QVERIFY(designer.datasetProblems().startsWith(QStringLiteral("Broken: ")));
    QVERIFY(designer.datasetProblems().contains(QStringLiteral("no_such_table")));
    auto* label = designer.findChild<QLabel*>(QStringLiteral("DatasetProblemLabel"));
    QCOMPARE(label->text(), designer.datasetProblems());
}

void tst_ReportDesigner::groupsAndSubDetailsFromTheBandMenu()
{
    QVERIFY(ReportFile::save(m_path, kitReport(), false, nullptr));
    ReportDesigner& designer = open(m_path);
    const ReportDefinition original = designer.report();
    const int header = designer.addGroup(QStringLiteral("Machine"));
    QCOMPARE(designer.report().groupCount(), 1);
    QCOMPARE(designer.targetBand(), header);
    QCOMPARE(designer.bandLabel(header), QStringLiteral("Group Header 1\nMachine"));
    QVERIFY(designer.bandItem(designer.report().groupFooterIndex(0)) != nullptr);

    // The selected group header's properties are edited in the panel.
    auto* expression = designer.findChild<QLineEdit*>(QStringLiteral("GroupExpressionEdit"));
    QVERIFY(expression->isVisibleTo(&designer));
    expression->setText(QStringLiteral("T_MACHINE"));
    emit expression->editingFinished();
    designer.findChild<QCheckBox*>(QStringLiteral("GroupNewPageCheck"))->setChecked(true);
    auto* condition = designer.findChild<QLineEdit*>(QStringLiteral("BandConditionEdit"));
    condition->setText(QStringLiteral("COUNT > 1"));
    emit condition->editingFinished();
    QCOMPARE(designer.report().bands[header].expression, QStringLiteral("T_MACHINE"));
    QVERIFY(designer.report().bands[header].newPage);
    QCOMPARE(designer.report().bands[header].printCondition, QStringLiteral("COUNT > 1"));

    const int sub = designer.addSubDetail(QStringLiteral("Lines"));
    QCOMPARE(designer.report().bands[sub].kind, ReportBand::Kind::SubDetail);
    designer.findChild<QAction*>(QStringLiteral("SubDetailFooterAction"))->trigger();
    QCOMPARE(designer.report().bands[sub + 1].kind, ReportBand::Kind::SubDetailFooter);
    QVERIFY(designer.report().checkBandOrder(nullptr));

    // "New Group..." asks for the expression.
    m_prompt.texts = {QStringLiteral("ProgQuery.P_PART_NUMBER")};
    designer.findChild<QAction*>(QStringLiteral("NewGroupAction"))->trigger();
    QCOMPARE(designer.report().groupCount(), 2);
    QCOMPARE(designer.report().bands[designer.report().groupHeaderIndex(1)].expression,
             QStringLiteral("ProgQuery.P_PART_NUMBER"));
    trigger(designer, "UndoAction");

    // Removing the group's footer takes its header too; the file keeps what is left.
    designer.removeBandAt(designer.report().groupFooterIndex(0));
    QCOMPARE(designer.report().groupCount(), 0);
    QVERIFY(designer.save());
    QCOMPARE(loaded(m_path), designer.report());
    while (designer.undoStack()->canUndo())
        designer.undoStack()->undo();
    QCOMPARE(designer.report(), original);
}

void tst_ReportDesigner::scriptsAreEditedAndMarked()
{
    QVERIFY(ReportFile::save(m_path, kitReport(), false, nullptr));
    ReportDesigner& designer = open(m_path);
    designer.setScriptEditor([](const QString&, const QString& script) -> std::optional<QString> {
        return script + QStringLiteral("element.visible = false;");
    });
    designer.selectElement(ReportBand::Kind::Detail, 0);
    designer.findChild<QPushButton*>(QStringLiteral("ElementScriptButton"))->click();
    QCOMPARE(designer.report().band(ReportBand::Kind::Detail)->elements[0].script,
             QStringLiteral("element.visible = false;"));
    designer.selectBand(ReportBand::Kind::Summary);
    designer.findChild<QPushButton*>(QStringLiteral("BandScriptButton"))->click();
    QVERIFY(!designer.report().band(ReportBand::Kind::Summary)->script.isEmpty());
    trigger(designer, "ReportScriptAction");
    QCOMPARE(designer.report().script, QStringLiteral("element.visible = false;"));

    // The element with a script has its corner marked; the band with one says so beside its name.
    auto cornerOf = [&](int index) {
        DesignerElementItem* item = designer.elementItem(ReportBand::Kind::Detail, index);
        const QRectF place = item->mapRectToScene(item->rect());
        QImage image(place.size().toSize(), QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        designer.scene()->render(&painter, QRectF(QPointF(), place.size()), place);
        painter.end();
        return image.pixelColor(image.width() - 3, 1);
    };
    QCOMPARE(cornerOf(0), QColor(0xe0, 0x70, 0x00));
    QVERIFY(cornerOf(1) != QColor(0xe0, 0x70, 0x00));
    auto marked = [&](ReportBand::Kind kind) {
        for (QGraphicsItem* child : designer.bandItem(kind)->childItems()) {
            auto* text = dynamic_cast<QGraphicsSimpleTextItem*>(child);
            if (text != nullptr && text->text().contains(QStringLiteral("script")))
                return true;
        }
        return false;
    };
    QVERIFY(marked(ReportBand::Kind::Summary));
    QVERIFY(!marked(ReportBand::Kind::Detail));
}

void tst_ReportDesigner::placeBoxesChangeEachSelectedElementByTheDifference()
{
    QVERIFY(ReportFile::save(m_path, kitReport(), false, nullptr));
    ReportDesigner& designer = open(m_path);
    designer.selectElements({{2, 0}, {2, 1}}); // detail: GageSN 0,1 40x5 and GageDescription 45,1 80x5
    QCOMPARE(designer.report().bands[2].kind, ReportBand::Kind::Detail);
    auto spin = [&](const char* name) { return designer.findChild<QDoubleSpinBox*>(QLatin1String(name)); };
    QCOMPARE(spin("ElementXSpin")->value(), 0.0); // the first one is shown

    spin("ElementXSpin")->setValue(10);
    spin("ElementWidthSpin")->setValue(30);
    const QList<ReportElement>& lines = designer.report().bands[2].elements;
    QCOMPARE(lines[0].rect, QRectF(10, 1, 30, 5));
    QCOMPARE(lines[1].rect, QRectF(55, 1, 70, 5));
    // Still both selected, and the boxes follow the first.
    QCOMPARE(designer.selectedElements().size(), 2);
    QCOMPARE(spin("ElementXSpin")->value(), 10.0);
    // A width taken below the smallest keeps each element at least 1 mm wide.
    spin("ElementWidthSpin")->setValue(1);
    QCOMPARE(designer.report().bands[2].elements[0].rect.width(), 1.0);
    QCOMPARE(designer.report().bands[2].elements[1].rect.width(), 41.0);

    while (designer.undoStack()->canUndo())
        designer.undoStack()->undo();
    QCOMPARE(designer.report(), kitReport());
}

void tst_ReportDesigner::coloursAndWrapOfSelectedElements()
{
    QVERIFY(ReportFile::save(m_path, kitReport(), false, nullptr));
    ReportDesigner& designer = open(m_path);
    const int detail = designer.report().bandIndex(ReportBand::Kind::Detail);
    designer.selectElements({{detail, 0}, {detail, 1}});
    auto button = [&](const char* name) { return designer.findChild<QToolButton*>(QLatin1String(name)); };

    // Ink, fill and frame are asked for (from the first element's colour) and given to both; a cancelled
    // box changes nothing.
    m_prompt.colors = {QColor(Qt::darkRed), QColor(0xff, 0xf0, 0xc0), QColor(Qt::blue)};
    button("TextColorButton")->click();
    button("BackgroundColorButton")->click();
    button("BorderColorButton")->click();
    button("BorderColorButton")->click(); // cancelled
    QCOMPARE(designer.undoStack()->count(), 3);
    QCOMPARE(m_prompt.colorsShown.last(), QColor(Qt::blue));
    designer.findChild<QCheckBox*>(QStringLiteral("WordWrapCheck"))->setChecked(false);
    for (const ReportElement& e : designer.report().bands[detail].elements.mid(0, 2)) {
        QCOMPARE(e.color, QColor(Qt::darkRed));
        QCOMPARE(e.backgroundColor, QColor(0xff, 0xf0, 0xc0));
        QCOMPARE(e.borderColor, QColor(Qt::blue));
        QVERIFY(!e.wordWrap);
    }
    // The page shows them as they print: the fill inside, the frame at the edge.
    DesignerElementItem* item = designer.elementItem(detail, 1);
    const QRectF place = item->mapRectToScene(item->rect());
    QImage image((place.size() * 4).toSize(), QImage::Format_RGB32); // four times, so the frame is wide
    image.fill(Qt::white);
    QPainter painter(&image);
    designer.scene()->clearSelection();
    designer.scene()->render(&painter, QRectF(QPointF(), place.size() * 4), place);
    painter.end();
    QCOMPARE(image.pixelColor(image.width() - 2, image.height() / 2), QColor(Qt::blue));
    QCOMPARE(image.pixelColor(image.width() - 12, image.height() - 8), QColor(0xff, 0xf0, 0xc0));

    // "None" takes a colour away.
    designer.selectElements({{detail, 0}, {detail, 1}});
    button("BackgroundColorButton")->menu()->actions().first()->trigger();
    QVERIFY(!designer.report().bands[detail].elements[1].backgroundColor.isValid());
    while (designer.undoStack()->canUndo())
        designer.undoStack()->undo();
    QCOMPARE(designer.report(), kitReport());
}

void tst_ReportDesigner::copyCutPasteAndDuplicate()
{
    QVERIFY(ReportFile::save(m_path, kitReport(), false, nullptr));
    ReportDesigner& designer = open(m_path);
    const int detail = designer.report().bandIndex(ReportBand::Kind::Detail); // 7 mm high
    const int summary = designer.report().bandIndex(ReportBand::Kind::Summary);
    auto elements = [&](int band) { return designer.report().bands[band].elements; };
    auto* paste = designer.findChild<QAction*>(QStringLiteral("PasteAction"));

    // A text on the clipboard is not pasted.
    QGuiApplication::clipboard()->setText(QStringLiteral("not elements"));
    QVERIFY(!paste->isEnabled());
    designer.paste();
    QCOMPARE(designer.undoStack()->count(), 0);

    designer.selectElements({{detail, 0}, {detail, 1}});
    trigger(designer, "CopyAction");
    QVERIFY(paste->isEnabled());
    // Pasted onto the originals' band they go one grid step aside, kept inside the band; pasted again,
    // aside of the first copies too. The copies are what is selected.
    trigger(designer, "PasteAction");
    QCOMPARE(elements(detail).size(), 4);
    QCOMPARE(elements(detail)[2].field, QStringLiteral("gagetable2.GageSN"));
    QCOMPARE(elements(detail)[2].rect, QRectF(2, 2, 40, 5));
    QCOMPARE(elements(detail)[3].rect, QRectF(47, 2, 80, 5));
    QCOMPARE(designer.selectedElements(), (QList<ReportDesigner::ElementRef>{{detail, 2}, {detail, 3}}));
    trigger(designer, "PasteAction");
    QCOMPARE(elements(detail)[4].rect, QRectF(4, 2, 40, 5));
    // Into another band: where they stood in theirs.
    designer.selectBand(summary);
    trigger(designer, "PasteAction");
    QCOMPARE(elements(summary).size(), 3);
    QCOMPARE(elements(summary)[1].rect, QRectF(0, 1, 40, 5));
    QCOMPARE(designer.undoStack()->count(), 3);

    // Cut takes the element out and onto the clipboard; duplicate leaves the clipboard alone.
    designer.selectElement(summary, 0); // "End of kit"
    trigger(designer, "CutAction");
    QCOMPARE(elements(summary).size(), 2);
    designer.selectElement(detail, 0);
    trigger(designer, "DuplicateAction");
    QCOMPARE(elements(detail).size(), 7);
    QCOMPARE(elements(detail)[6].rect, QRectF(6, 2, 40, 5)); // beside the copies already there
    designer.selectBand(designer.report().bandIndex(ReportBand::Kind::Title));
    trigger(designer, "PasteAction");
    QCOMPARE(designer.report().band(ReportBand::Kind::Title)->elements.last().text, QStringLiteral("End of kit"));

    while (designer.undoStack()->canUndo())
        designer.undoStack()->undo();
    QCOMPARE(designer.report(), kitReport());
}

void tst_ReportDesigner::arrangeSelected_data()
{
    QTest::addColumn<QString>("action");
    QTest::addColumn<QList<QRectF>>("expected");
    // A at 10,2 30x5; B at 50,8 20x6; C at 120,4 40x5 (in a 30 mm band; A is the first selected).
    QTest::newRow("left") << "AlignLeftAction"
                          << QList<QRectF>{{10, 2, 30, 5}, {10, 8, 20, 6}, {10, 4, 40, 5}};
    QTest::newRow("right") << "AlignRightAction"
                           << QList<QRectF>{{130, 2, 30, 5}, {140, 8, 20, 6}, {120, 4, 40, 5}};
    QTest::newRow("top") << "AlignTopAction" << QList<QRectF>{{10, 2, 30, 5}, {50, 2, 20, 6}, {120, 2, 40, 5}};
    QTest::newRow("bottom") << "AlignBottomAction"
                            << QList<QRectF>{{10, 9, 30, 5}, {50, 8, 20, 6}, {120, 9, 40, 5}};
    QTest::newRow("same width") << "SameWidthAction"
                                << QList<QRectF>{{10, 2, 30, 5}, {50, 8, 30, 6}, {120, 4, 30, 5}};
    QTest::newRow("same height") << "SameHeightAction"
                                 << QList<QRectF>{{10, 2, 30, 5}, {50, 8, 20, 5}, {120, 4, 40, 5}};
    QTest::newRow("evenly across") << "DistributeAcrossAction"
                                   << QList<QRectF>{{10, 2, 30, 5}, {70, 8, 20, 6}, {120, 4, 40, 5}};
    // Down, by top edge: A 2-7, C 4-9, B 8-14; the gaps come out equal (overlaps of 2 mm).
    QTest::newRow("evenly down") << "DistributeDownAction"
                                 << QList<QRectF>{{10, 2, 30, 5}, {50, 8, 20, 6}, {120, 5, 40, 5}};
}

void tst_ReportDesigner::arrangeSelected()
{
    QFETCH(QString, action);
    QFETCH(QList<QRectF>, expected);
    ReportDefinition report = kitReport();
    ReportBand* summary = report.band(ReportBand::Kind::Summary);
    summary->height = 30;
    summary->elements = {textElement(QStringLiteral("A"), QRectF(10, 2, 30, 5)),
                         textElement(QStringLiteral("B"), QRectF(50, 8, 20, 6)),
                         textElement(QStringLiteral("C"), QRectF(120, 4, 40, 5))};
    QVERIFY(ReportFile::save(m_path, report, false, nullptr));
    ReportDesigner& designer = open(m_path);
    const int band = report.bandIndex(ReportBand::Kind::Summary);
    auto* arrange = designer.findChild<QAction*>(action);
    QVERIFY(arrange != nullptr);

    // One element is not lined up with anything; distributing takes three.
    designer.selectElements({{band, 0}, {band, 1}});
    QCOMPARE(arrange->isEnabled(), !action.startsWith(QLatin1String("Distribute")));
    designer.selectElements({{band, 0}, {band, 1}, {band, 2}});
    QVERIFY(arrange->isEnabled());
    arrange->trigger();
    QList<QRectF> places;
    for (const ReportElement& e : designer.report().bands[band].elements)
        places << e.rect;
    QCOMPARE(places, expected);
    QCOMPARE(designer.selectedElements().size(), 3);
    trigger(designer, "UndoAction");
    QCOMPARE(designer.report(), report);
}

void tst_ReportDesigner::gridSnapsTheMouse()
{
    QVERIFY(ReportFile::save(m_path, kitReport(), false, nullptr));
    ReportDesigner& designer = showOpen(m_path);
    const int title = designer.report().bandIndex(ReportBand::Kind::Title); // 20 mm; "Kit List" 0,0 80x8
    QVERIFY(designer.grid().on);
    QCOMPARE(designer.grid().size, 2.0);
    auto place = [&] { return designer.report().bands[title].elements[0].rect; };
    auto grab = [&] { return designer.elementItem(title, 0)->mapToScene(QPointF(10, 3) * kDesignerScale); };

    // On, the grid takes 7.3 mm right and 3.4 mm down to 8 and 4.
    drag(designer.view(), grab(), grab() + QPointF(7.3, 3.4) * kDesignerScale);
    QTRY_COMPARE(designer.undoStack()->count(), 1);
    QCOMPARE(place().topLeft(), QPointF(8, 4));
    // Resizing snaps the lower right corner: taken 0.5 mm inside 88,12 and pulled by 3.6, 1.8, it goes to 92,14.
    const QPointF corner = designer.elementItem(title, 0)->mapToScene(QPointF(79.5, 7.5) * kDesignerScale);
    drag(designer.view(), corner, corner + QPointF(3.6, 1.8) * kDesignerScale);
    QTRY_COMPARE(designer.undoStack()->count(), 2);
    QCOMPARE(place(), QRectF(8, 4, 84, 10));

    // Off (and a 5 mm grid chosen meanwhile), the mouse places to a tenth of a millimetre.
    designer.findChild<QAction*>(QStringLiteral("GridSize_50"))->trigger();
    trigger(designer, "GridAction");
    QVERIFY(!designer.grid().on);
    QCOMPARE(designer.grid().size, 5.0);
    drag(designer.view(), grab(), grab() + QPointF(3.3, 0) * kDesignerScale);
    QTRY_COMPARE(designer.undoStack()->count(), 3);
    QVERIFY2(std::abs(place().x() - 11.3) < 0.25, qPrintable(QString::number(place().x())));
    QCOMPARE(std::round(place().x() * 10), place().x() * 10);

    while (designer.undoStack()->canUndo())
        designer.undoStack()->undo();
    QCOMPARE(designer.report(), kitReport());
}

void tst_ReportDesigner::arrowKeysNudgeByGridStepOrTenth()
{
    QVERIFY(ReportFile::save(m_path, kitReport(), false, nullptr));
    ReportDesigner& designer = showOpen(m_path);
    const int title = designer.report().bandIndex(ReportBand::Kind::Title); // 20 mm; "Kit List" 0,0 80x8
    auto place = [&] { return designer.report().bands[title].elements[0].rect.topLeft(); };
    DesignerView* view = designer.view();
    view->setFocus();

    // Nothing selected: the keys scroll as ever and change nothing.
    QTest::keyClick(view, Qt::Key_Right);
    QCOMPARE(designer.undoStack()->count(), 0);

    designer.selectElement(title, 0);
    QTest::keyClick(view, Qt::Key_Right);
    QTest::keyClick(view, Qt::Key_Down);
    QCOMPARE(place(), QPointF(2, 2));
    QTest::keyClick(view, Qt::Key_Down, Qt::ShiftModifier);
    QTest::keyClick(view, Qt::Key_Right, Qt::ShiftModifier);
    QCOMPARE(place(), QPointF(2.1, 2.1));
    // At the band's edge it stays inside: 20 mm high, the element 8 mm.
    for (int i = 0; i < 10; ++i)
        QTest::keyClick(view, Qt::Key_Down);
    QCOMPARE(place(), QPointF(2.1, 12));
    // Steps on the same element are one undo step; another selection starts a new one.
    QCOMPARE(designer.undoStack()->count(), 1);
    designer.selectElement(title, 1);
    QTest::keyClick(view, Qt::Key_Left); // at its left edge already: nothing changes
    QTest::keyClick(view, Qt::Key_Up);
    QCOMPARE(designer.report().bands[title].elements[1].rect.topLeft(), QPointF(0, 8));
    QCOMPARE(designer.undoStack()->count(), 2);
    trigger(designer, "UndoAction");
    trigger(designer, "UndoAction");
    QCOMPARE(designer.report(), kitReport());

    // The edit keys: Ctrl+D duplicates, Delete removes, Ctrl+Z undoes.
    designer.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&designer));
    designer.selectElement(title, 1);
    QTest::keyClick(view, Qt::Key_D, Qt::ControlModifier);
    QCOMPARE(designer.report().bands[title].elements.size(), 3);
    QTest::keyClick(view, Qt::Key_Delete);
    QCOMPARE(designer.report().bands[title].elements.size(), 2);
    QTest::keyClick(view, Qt::Key_Z, Qt::ControlModifier);
    QTest::keyClick(view, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(designer.report(), kitReport());
}

void tst_ReportDesigner::fieldDraggedFromTheListBecomesAFieldElement()
{
    QVERIFY(ReportFile::save(m_path, kitReport(), false, nullptr));
    ReportDesigner& designer = showOpen(m_path, {"gagetable2.GageSN", "gagetable2.GageLocation"});
    auto* list = designer.findChild<QListWidget*>(QStringLiteral("DataFieldList"));
    QCOMPARE(list->item(0)->text(), QStringLiteral("gagetable2.GageLocation"));
    std::unique_ptr<QMimeData> data(list->model()->mimeData({list->model()->index(0, 0)}));
    QVERIFY(data != nullptr);
    DesignerView* view = designer.view();
    auto dropAt = [&](const QPointF& scenePos) {
        view->ensureVisible(QRectF(scenePos, QSizeF(1, 1)), 0, 0);
        const QPointF at = view->mapFromScene(scenePos);
        QDragEnterEvent enter(at.toPoint(), Qt::CopyAction, data.get(), Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(view->viewport(), &enter);
        QDragMoveEvent move(at.toPoint(), Qt::CopyAction, data.get(), Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(view->viewport(), &move);
        if (!move.isAccepted())
            return false;
        QDropEvent drop(at, Qt::CopyAction, data.get(), Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(view->viewport(), &drop);
        return drop.isAccepted();
    };

    // Beside the paper, over no band, it is refused.
    const int summary = designer.report().bandIndex(ReportBand::Kind::Summary); // 10 mm high
    QVERIFY(!dropAt(designer.bandItem(summary)->mapToScene(QPointF(-30, 3) * kDesignerScale)));
    QCOMPARE(designer.undoStack()->count(), 0);

    // On the summary band it becomes a field element bound to it, where it was dropped (on the grid).
    QVERIFY(dropAt(designer.bandItem(summary)->mapToScene(QPointF(60.4, 3.6) * kDesignerScale)));
    const ReportElement& added = designer.report().bands[summary].elements.last();
    QCOMPARE(designer.report().bands[summary].elements.size(), 2);
    QCOMPARE(added.kind, ReportElement::Kind::Field);
    QCOMPARE(added.field, QStringLiteral("gagetable2.GageLocation"));
    QCOMPARE(added.rect, QRectF(60, 4, 40, 5));
    QCOMPARE(designer.selectedElements(), (QList<ReportDesigner::ElementRef>{{summary, 1}}));
    trigger(designer, "UndoAction");
    QCOMPARE(designer.report(), kitReport());
}

void tst_ReportDesigner::newOpenAndCloseOfferToSaveFirst()
{
    QVERIFY(ReportFile::save(m_path, kitReport(), false, nullptr));
    const QString damaged = m_dir->filePath(QStringLiteral("Damaged.qr2"));
    {
        QFile file(damaged);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("{ damaged");
    }
    ReportDesigner& designer = open(m_path);
    designer.setReportFolder(m_dir->path());
    designer.show();
    const QString question = QStringLiteral("Save the changes to the report?");

    // New, with changes: Cancel keeps everything, No starts an untitled report.
    designer.addElement(ReportElement::Kind::Text);
    m_prompt.answers = {DesignerPrompt::Answer::Cancel};
    trigger(designer, "NewAction");
    QCOMPARE(m_prompt.questions, QStringList{question});
    QVERIFY(designer.isModified());
    QCOMPARE(designer.fileName(), m_path);
    m_prompt.answers = {DesignerPrompt::Answer::No};
    trigger(designer, "NewAction");
    QCOMPARE(designer.report(), ReportDefinition::newReport());
    QCOMPARE(designer.windowTitle(), QStringLiteral("Untitled"));
    QVERIFY(designer.fileName().isEmpty());
    QVERIFY(!designer.undoStack()->canUndo());
    QVERIFY(QFile::exists(m_path)); // nothing was written over

    // Open, with changes, Yes: the untitled report is saved under a name asked for (in the report folder),
    // then the box for the file to open starts there; a damaged file is refused and nothing is lost.
    designer.addElement(ReportElement::Kind::Box);
    const ReportDefinition drawn = designer.report();
    m_prompt.answers = {DesignerPrompt::Answer::Yes};
    m_prompt.fileNames = {m_dir->filePath(QStringLiteral("Boxes")), damaged};
    trigger(designer, "OpenAction");
    QCOMPARE(m_prompt.saveSuggestions, QStringList{m_dir->path()});
    QCOMPARE(loaded(m_dir->filePath(QStringLiteral("Boxes.QR2"))), drawn);
    QCOMPARE(m_prompt.openedIn, QStringList{m_dir->path()});
    QCOMPARE(m_messages.size(), 1);
    QVERIFY2(m_messages.first().contains(damaged), qPrintable(m_messages.first()));
    QCOMPARE(designer.report(), drawn);
    QCOMPARE(designer.windowTitle(), QStringLiteral("Boxes.QR2"));

    // Open of a good file: no changes, no question; named as in the report folder.
    m_prompt.questions.clear();
    m_prompt.fileNames = {m_path};
    trigger(designer, "OpenAction");
    QVERIFY(m_prompt.questions.isEmpty());
    QCOMPARE(designer.report(), kitReport());
    QCOMPARE(designer.windowTitle(), QStringLiteral("Kit.QR2"));

    // Closing with changes: Cancel stays, Yes saves and closes.
    designer.addElement(ReportElement::Kind::Text);
    m_prompt.answers = {DesignerPrompt::Answer::Cancel, DesignerPrompt::Answer::Yes};
    designer.reject();
    QVERIFY(designer.isVisible());
    designer.reject();
    QVERIFY(!designer.isVisible());
    QCOMPARE(loaded(m_path), designer.report());
}

void tst_ReportDesigner::closeWithChanges_data()
{
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("closes");
    QTest::addColumn<bool>("saved");
    QTest::newRow("Yes saves and closes") << int(DesignerPrompt::Answer::Yes) << true << true;
    QTest::newRow("No closes without saving") << int(DesignerPrompt::Answer::No) << true << false;
    QTest::newRow("Cancel keeps the window open") << int(DesignerPrompt::Answer::Cancel) << false << false;
}

void tst_ReportDesigner::closeWithChanges()
{
    QFETCH(int, answer);
    QFETCH(bool, closes);
    QFETCH(bool, saved);
    QVERIFY(ReportFile::save(m_path, kitReport(), false, nullptr));
    const QByteArray before = fileBytes(m_path);
    ReportDesigner& designer = open(m_path);
    designer.show();
    designer.addElement(ReportElement::Kind::Box);
    const ReportDefinition drawn = designer.report();

    m_prompt.answers = {DesignerPrompt::Answer(answer)};
    trigger(designer, "CloseAction");
    QCOMPARE(m_prompt.questions, QStringList{QStringLiteral("Save the changes to the report?")});
    QCOMPARE(designer.isVisible(), !closes);
    QVERIFY(m_prompt.saveSuggestions.isEmpty()); // the report has a name: none is asked
    if (saved)
        QCOMPARE(loaded(m_path), drawn);
    else
        QCOMPARE(fileBytes(m_path), before);
    QCOMPARE(designer.isModified(), !saved);
    QCOMPARE(designer.report(), drawn);
}

void tst_ReportDesigner::fileBoxesShowReportsInAnyCase()
{
    for (const QString& name : {QStringLiteral("kit.qr2"), QStringLiteral("Gages.QR2"), QStringLiteral("Mixed.Qr2"),
                                QStringLiteral("notes.txt"), QStringLiteral("Kit.bak")}) {
        QFile file(m_dir->filePath(name));
        QVERIFY(file.open(QIODevice::WriteOnly));
    }
    for (const bool saving : {false, true}) {
        QFileDialog box;
        DesignerDialogs::setUpFileDialog(box, saving, saving ? m_dir->filePath(QStringLiteral("kit.qr2")) : m_dir->path());
        QCOMPARE(box.nameFilters(), QStringList{QStringLiteral("Reports (*.QR2)")});
        QVERIFY(box.testOption(QFileDialog::DontUseNativeDialog));
        QCOMPARE(QDir(box.directory()), QDir(m_dir->path()));
        QCOMPARE(box.acceptMode(), saving ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
        QCOMPARE(box.defaultSuffix(), saving ? QStringLiteral("QR2") : QString());
        auto* files = box.findChild<QFileSystemModel*>();
        QVERIFY(files != nullptr);
        const QModelIndex folder = files->index(m_dir->path());
        QTRY_COMPARE(files->rowCount(folder), 3);
        QStringList shown;
        for (int row = 0; row < files->rowCount(folder); ++row)
            shown << files->fileName(files->index(row, 0, folder));
        shown.sort(Qt::CaseInsensitive);
        QCOMPARE(shown, (QStringList{"Gages.QR2", "kit.qr2", "Mixed.Qr2"}));
    }
}

void tst_ReportDesigner::previewRunsTheReportUnsaved()
{
    QVERIFY(ReportFile::save(m_path, kitReport(), false, nullptr));
    const QByteArray onDisk = fileBytes(m_path);
    AppConfig config;
    BandReportEngine engine(nullptr, config, m_dir->path() + QLatin1Char('/'), nullptr);
    std::unique_ptr<ReportDesigner> designer(engine.createDesigner(QStringLiteral("kit")));
    designer->setPrompt(&m_prompt);
    QCOMPARE(designer->report(), kitReport());
    designer->selectBand(ReportBand::Kind::Summary);
    designer->addElement(ReportElement::Kind::Text);
    designer->changeSelectedElements([](ReportElement& e) { e.text = QStringLiteral("Not saved yet"); }, QStringLiteral("text"));

    trigger(*designer, "PreviewAction");
    QList<ReportPreview*> previews = designer->findChildren<ReportPreview*>();
    QCOMPARE(previews.size(), 1);
    ReportPreview* preview = previews.first();
    QVERIFY(preview->isWindow());
    QCOMPARE(preview->windowTitle(), QStringLiteral("Preview - Kit.QR2"));
    QVERIFY(preview->pageCount() >= 1); // no data: the pages print without rows
    QString printed;
    for (const ReportItem& item : preview->pages().first().items)
        printed += item.lines().join(QLatin1Char(' ')) + QLatin1Char('|');
    QVERIFY2(printed.contains(QStringLiteral("Not saved yet")), qPrintable(printed));
    QCOMPARE(fileBytes(m_path), onDisk);
    QVERIFY(designer->isModified());
    delete preview;

    // A report that cannot run says why and opens no window.
    ReportDefinition failing = designer->report();
    failing.script = QStringLiteral("throw new Error('no such gage');");
    designer->changeReport(failing, QStringLiteral("script"));
    trigger(*designer, "PreviewAction");
    QVERIFY(designer->findChildren<ReportPreview*>().isEmpty());
    QCOMPARE(m_messages.size(), 1);
    QVERIFY2(m_messages.first().contains(QStringLiteral("no such gage")), qPrintable(m_messages.first()));

    // A designer without a report engine has no preview to offer.
    QVERIFY(!open(m_path).findChild<QAction*>(QStringLiteral("PreviewAction"))->isEnabled());
}

void tst_ReportDesigner::zoomFitsThePage()
{
    QVERIFY(ReportFile::save(m_path, kitReport(), false, nullptr));
    ReportDesigner& designer = open(m_path);
    designer.resize(1280, 900);
    designer.show();
    QVERIFY(QTest::qWaitForWindowExposed(&designer));
    DesignerView* view = designer.view();
    auto shown = [&] { return view->transform().mapRect(view->sceneRect()).size(); };
    auto* zoom = designer.findChild<QComboBox*>(QStringLiteral("ZoomCombo"));

    // It opens fitting the page width, and keeps it fitting when the window changes size.
    QCOMPARE(view->fit(), DesignerView::Fit::Width);
    QCOMPARE(zoom->currentText(), QStringLiteral("Page Width"));
    QVERIFY(shown().width() <= view->viewport()->width());
    QVERIFY(shown().width() > view->viewport()->width() - 4);
    designer.resize(1000, 700);
    QTRY_VERIFY(shown().width() > view->viewport()->width() - 4 && shown().width() <= view->viewport()->width());

    trigger(designer, "FitPageAction");
    QVERIFY(shown().width() <= view->viewport()->width() && shown().height() <= view->viewport()->height());
    QCOMPARE(zoom->currentText(), QStringLiteral("Whole Page"));
    trigger(designer, "ZoomRealAction");
    QCOMPARE(qRound(view->zoom()), 100);
    trigger(designer, "ZoomInAction");
    QCOMPARE(qRound(view->zoom()), 125);
    trigger(designer, "ZoomOutAction");
    trigger(designer, "ZoomOutAction");
    QCOMPARE(qRound(view->zoom()), 75);
    QCOMPARE(zoom->currentText(), QStringLiteral("75%"));
    zoom->setEditText(QStringLiteral("150%"));
    emit zoom->textActivated(zoom->currentText());
    QCOMPARE(qRound(view->zoom()), 150);
    QVERIFY(view->horizontalRuler()->isVisible() && view->verticalRuler()->isVisible());
}

QTEST_MAIN(tst_ReportDesigner)
#include "tst_reportdesigner.moc"
