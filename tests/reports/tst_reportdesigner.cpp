#include "RecordingPrompt.h"
#include "ReportFixture.h"
#include "TestDatabases.h"
#include "data/DataStore.h"
#include "reports/BandReportEngine.h"
#include "reports/DatasetDialog.h"
#include "reports/DesignerDatasetMenus.h"
#include "reports/DesignerItems.h"
#include "reports/ReportDesigner.h"
#include "reports/ReportFile.h"
#include "reports/ReportPreview.h"
#include "reports/ReportQueryTester.h"

#include "config/AppConfig.h"

#include <QAction>
#include <QCheckBox>
#include <QGraphicsSimpleTextItem>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>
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
    void mouseMovesElementInsideItsBand();
    void mouseResizesBand();
    void damagedFileIsNeverOverwritten();
    void engineOpensDesignerOnBareName();
    void tableAndQueryMenus();
    void datasetBoxTestsItsQuery_data();
    void datasetBoxTestsItsQuery();
    void failingQueryIsShown();
    void groupsAndSubDetailsFromTheBandMenu();
    void scriptsAreEditedAndMarked();

private:
    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_path;
    QStringList m_messages;
    std::unique_ptr<ReportDesigner> m_designer;

    ReportDesigner& open(const QString& path, const QStringList& fields = {});
};

void tst_ReportDesigner::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    m_path = m_dir->filePath(QStringLiteral("Kit.QR2"));
    m_messages.clear();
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
    m_designer->setMessageHandler([this](const QString& text) { m_messages << text; });
    return *m_designer;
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

void tst_ReportDesigner::mouseMovesElementInsideItsBand()
{
    QVERIFY(ReportFile::save(m_path, kitReport(), false, nullptr));
    ReportDesigner& designer = open(m_path);
    designer.show();
    QVERIFY(QTest::qWaitForWindowExposed(&designer));
    QGraphicsView* view = designer.view();

    DesignerElementItem* item = designer.elementItem(ReportBand::Kind::ColumnHeader, 0); // "Serial" 0,1 40x5
    const QPointF grab = item->mapToScene(QPointF(20 * kDesignerScale, 2 * kDesignerScale));
    const QPoint from = view->mapFromScene(grab);
    QTest::mousePress(view->viewport(), Qt::LeftButton, {}, from);
    QTest::mouseMove(view->viewport(), from + QPoint(int(10 * kDesignerScale), 0));
    // Dragged far down, it stops at the foot of its band (8 mm high, the element 5 mm).
    QTest::mouseMove(view->viewport(), from + QPoint(int(20 * kDesignerScale), int(100 * kDesignerScale)));
    QTest::mouseRelease(view->viewport(), Qt::LeftButton, {},
                        from + QPoint(int(20 * kDesignerScale), int(100 * kDesignerScale)));
    QTRY_COMPARE(designer.undoStack()->count(), 1);
    const QRectF moved = designer.report().band(ReportBand::Kind::ColumnHeader)->elements.at(0).rect;
    QCOMPARE(moved.x(), 20.0);
    QVERIFY2(moved.bottom() <= 8.0 && moved.y() > 1.0, qPrintable(QString::number(moved.y())));
    QCOMPARE(moved.size(), QSizeF(40, 5));

    trigger(designer, "UndoAction");
    QCOMPARE(designer.report(), kitReport());
}

void tst_ReportDesigner::mouseResizesBand()
{
    QVERIFY(ReportFile::save(m_path, kitReport(), false, nullptr));
    ReportDesigner& designer = open(m_path);
    designer.show();
    QVERIFY(QTest::qWaitForWindowExposed(&designer));
    QGraphicsView* view = designer.view();

    DesignerBandItem* detail = designer.bandItem(ReportBand::Kind::Detail); // 7 mm
    const QPoint edge = view->mapFromScene(detail->mapToScene(QPointF(150 * kDesignerScale, 7 * kDesignerScale)));
    const QPoint lower = edge + QPoint(0, int(5 * kDesignerScale));
    QTest::mousePress(view->viewport(), Qt::LeftButton, {}, edge);
    QTest::mouseMove(view->viewport(), lower);
    QTest::mouseRelease(view->viewport(), Qt::LeftButton, {}, lower);
    QTRY_COMPARE(designer.undoStack()->count(), 1);
    QCOMPARE(designer.report().band(ReportBand::Kind::Detail)->height, 12.0);
    // The bands below moved down with it.
    QVERIFY(designer.bandItem(ReportBand::Kind::Summary)->pos().y()
            >= designer.bandItem(ReportBand::Kind::Detail)->pos().y() + 12 * kDesignerScale);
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

void tst_ReportDesigner::engineOpensDesignerOnBareName()
{
    AppConfig config;
    BandReportEngine engine(nullptr, config, m_dir->path() + QLatin1Char('/'), nullptr);
    std::unique_ptr<ReportDesigner> designer(engine.createDesigner(QStringLiteral("Fresh.QR2")));
    const QString fresh = m_dir->filePath(QStringLiteral("Fresh.QR2"));
    QCOMPARE(designer->fileName(), fresh);
    QCOMPARE(designer->windowTitle(), fresh);
    QVERIFY(designer->isModal());
    QVERIFY(designer->save());
    QVERIFY(QFile::exists(fresh));
    // Without data the report still previews, with no rows.
    QVERIFY(engine.preview(QStringLiteral("Fresh.QR2")));
    QCOMPARE(engine.openPreviews().size(), 1);
    delete engine.openPreviews().first();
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
    TestDatabases db;
    QVERIFY2(db.create(QStringLiteral("file")), qPrintable(db.errorText()));
    RecordingPrompt prompt;
    DataStore store;
    store.connectBackend(db.config(), db.userDataDir(), prompt);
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
    TestDatabases db;
    QVERIFY2(db.create(QStringLiteral("file")), qPrintable(db.errorText()));
    RecordingPrompt prompt;
    DataStore store;
    store.connectBackend(db.config(), db.userDataDir(), prompt);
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

QTEST_MAIN(tst_ReportDesigner)
#include "tst_reportdesigner.moc"
