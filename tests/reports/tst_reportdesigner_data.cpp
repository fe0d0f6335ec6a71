// The report designer's data: the field list, the table and query menus, the dataset box and its test, failing
// queries, groups and sub-details, and scripts.
#include "ReportDesignerTest.h"

void tst_ReportDesigner::fieldFromSortedDataFieldList()
{
    // The fields are handed in unsorted, and the list shows them sorted without regard to case. A
    // case-sensitive sort would put "ProgQuery.P_ID" first, because 'P' comes before 'g', but here
    // it comes last.
    ReportDesigner& designer = open(m_path, {"gagetable2.GageSN", "ProgQuery.P_ID", "gagetable2.Category"});
    auto* list = designer.findChild<QListWidget*>(QStringLiteral("DataFieldList"));
    QStringList shown;
    for (int i = 0; i < list->count(); ++i)
        shown << list->item(i)->text();
    QCOMPARE(shown, (QStringList{"gagetable2.Category", "gagetable2.GageSN", "ProgQuery.P_ID"}));

    // Row 1 of the sorted list is "gagetable2.GageSN", so the new field element is bound to it.
    // With no band chosen beforehand, the element lands in the Detail band.
    list->setCurrentRow(1);
    const auto [band, index] = designer.addElement(ReportElement::Kind::Field);
    QCOMPARE(designer.report().bands.at(band).kind, ReportBand::Kind::Detail);
    QCOMPARE(designer.report().bands.at(band).elements.at(index).field, QStringLiteral("gagetable2.GageSN"));

    // Picking another entry binds the selected field to it.
    emit list->itemClicked(list->item(2));
    // The click rebinds the element that is still selected, at the same band and index, and adds
    // no second element.
    QCOMPARE(designer.report().bands.at(band).elements.at(index).field, QStringLiteral("ProgQuery.P_ID"));
}

void tst_ReportDesigner::tableAndQueryMenus()
{
    QVERIFY(ReportFile::save(m_path, kitReport(), false, nullptr));
    ReportDesigner& designer = open(m_path);
    const ReportDefinition original = designer.report();
    // The dataset box is answered here: a new query gets its SQL, an edit renames it.
    QString answerName = QStringLiteral("Out");
    // The lambda captures answerName by reference, so changing answerName later changes what the
    // next add or edit returns without installing the editor again.
    designer.setDatasetEditor([&](const ReportDataset& shown) -> std::optional<ReportDataset> {
        ReportDataset edited = shown;
        edited.name = answerName;
        // Only a dataset without SQL gets the fixed query, so the later edit of the existing query
        // keeps its SQL and changes only its name.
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
    // The rename from "Out" to "OutGages" must also reach the report's detail dataset and the
    // "Out." prefix of the field binding, or the report would point at a dataset that no longer
    // exists.
    designer.datasetMenus()->edit(QStringLiteral("Out"));
    QCOMPARE(designer.report().datasets[0].name, QStringLiteral("OutGages"));
    QCOMPARE(designer.report().dataset, QStringLiteral("OutGages"));
    QCOMPARE(designer.report().band(ReportBand::Kind::Detail)->elements[0].field, QStringLiteral("OutGages.GageSN"));
    // The query menu is rebuilt after the rename, and its edit entry is named after the dataset's
    // new name.
    QVERIFY(queries->findChild<QAction*>(QStringLiteral("EditDataset_OutGages")) != nullptr);

    // A table the query follows: removing the query unlinks it.
    answerName = QStringLiteral("Lines");
    // This editor links the new table to "OutGages" by gage_id against T_LINK, so removing that
    // query leaves a table whose master must be cleared.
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
    // After the removal only the table is left, and its master link is empty rather than naming
    // the removed query.
    QCOMPARE(designer.report().datasets[0].master, QString());

    // A cancelled box changes nothing, and every step is undone in turn.
    designer.setDatasetEditor([](const ReportDataset&) { return std::optional<ReportDataset>(); });
    designer.datasetMenus()->add(ReportDataset::Kind::Query);
    // Undoing until nothing is left must give back the loaded report exactly. So the add, the use,
    // the rename with its dataset and field updates, the table and the removal each have to be
    // undoable.
    while (designer.undoStack()->canUndo())
        designer.undoStack()->undo();
    QCOMPARE(designer.report(), original);
}

void tst_ReportDesigner::datasetBoxTestsItsQuery_data()
{
    // Kind and connection are enum values carried as int. When rows is 0, the row expects a failed
    // test, and first then holds part of the error text instead of a cell.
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
    // A writing statement must be refused with a read-only message. The gage count checked at the
    // end shows that no row was deleted.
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
    // The tester holds both connections, and each dataset's Connection value chooses which one
    // runs it. "gages." names reach the library's tables through the part-program connection.
    const ReportQueryTester tester(store.partProgramConnection(), store.gageLibraryConnection());
    ReportDataset dataset;
    dataset.name = QStringLiteral("Probe");
    dataset.kind = ReportDataset::Kind(kind);
    dataset.connection = ReportDataset::Connection(connection);
    (dataset.kind == ReportDataset::Kind::Query ? dataset.sql : dataset.table) = source;
    DatasetDialog dialog(dataset, {}, {QStringLiteral("ProgQuery")}, &tester);
    // Test runs the dataset through the tester and fills resultTable. On failure the table has no
    // rows and testError holds the database's message.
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
    // This is checked after every row, including the delete. The part-program gages table must
    // still hold its seven rows.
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
    // The report is saved with one query that runs and one that fails. The designer runs both
    // through the tester when it opens the file.
    report.datasets << good << bad;
    QVERIFY(ReportFile::save(m_path, report, false, nullptr));
    ReportDesigner designer(m_path, {QStringLiteral("ProgQuery")}, {QStringLiteral("ProgQuery.P_ID")}, nullptr, &tester);
    // The report's own fields are offered; the query that fails says why, in the database's words.
    auto* list = designer.findChild<QListWidget*>(QStringLiteral("DataFieldList"));
    // "Out.GageSN" is not among the fields handed in, which list only "ProgQuery.P_ID". It must
    // come from the columns of the working query.
    QVERIFY(!list->findItems(QStringLiteral("Out.GageSN"), Qt::MatchExactly).isEmpty());
    // Each problem starts with its dataset's name and a colon, and the label in the window shows
    // the same text.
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
    // addGroup returns the header's band index and makes that header the target band. Its label
    // puts the group number first and the given name on a second line.
    const int header = designer.addGroup(QStringLiteral("Machine"));
    QCOMPARE(designer.report().groupCount(), 1);
    QCOMPARE(designer.targetBand(), header);
    QCOMPARE(designer.bandLabel(header), QStringLiteral("Group Header 1\nMachine"));
    // A footer is created with the header, so group 0 has a footer band drawn in the scene.
    QVERIFY(designer.bandItem(designer.report().groupFooterIndex(0)) != nullptr);

    // The selected group header's properties are edited in the panel.
    auto* expression = designer.findChild<QLineEdit*>(QStringLiteral("GroupExpressionEdit"));
    QVERIFY(expression->isVisibleTo(&designer));
    expression->setText(QStringLiteral("T_MACHINE"));
    // setText alone does not emit editingFinished, so the signal is sent here; the panel writes
    // the value into the band on that signal.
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
    // The footer action inserts the footer right after the sub-detail, and the band order stays
    // valid.
    QCOMPARE(designer.report().bands[sub + 1].kind, ReportBand::Kind::SubDetailFooter);
    QVERIFY(designer.report().checkBandOrder(nullptr));

    // "New Group..." asks for the expression.
    m_prompt.texts = {QStringLiteral("ProgQuery.P_PART_NUMBER")};
    // The action asks for the expression through the prompt, which answers with the text queued in
    // m_prompt.texts.
    designer.findChild<QAction*>(QStringLiteral("NewGroupAction"))->trigger();
    QCOMPARE(designer.report().groupCount(), 2);
    QCOMPARE(designer.report().bands[designer.report().groupHeaderIndex(1)].expression,
             QStringLiteral("ProgQuery.P_PART_NUMBER"));
    // The undo takes away the second group, leaving only the first one for the removal below.
    trigger(designer, "UndoAction");

    // Removing the group's footer takes its header too; the file keeps what is left.
    designer.removeBandAt(designer.report().groupFooterIndex(0));
    // Removing group 0's footer also removes its header, so no group is left.
    QCOMPARE(designer.report().groupCount(), 0);
    QVERIFY(designer.save());
    QCOMPARE(loaded(m_path), designer.report());
    // The undo chain also brings back the removed group, ending at the report as loaded.
    while (designer.undoStack()->canUndo())
        designer.undoStack()->undo();
    QCOMPARE(designer.report(), original);
}

void tst_ReportDesigner::scriptsAreEditedAndMarked()
{
    QVERIFY(ReportFile::save(m_path, kitReport(), false, nullptr));
    ReportDesigner& designer = open(m_path);
    // The editor appends to whatever script it is shown, so an empty script becomes exactly the
    // appended text.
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
    // The report script ends as exactly the appended text, so the loaded report had no script of
    // its own.
    QCOMPARE(designer.report().script, QStringLiteral("element.visible = false;"));

    // The element with a script has its corner marked; the band with one says so beside its name.
    auto cornerOf = [&](int index) {
        DesignerElementItem* item = designer.elementItem(ReportBand::Kind::Detail, index);
        // The element's scene rectangle is rendered into a white image of the same size. The pixel
        // three from the right on the second row lies inside the corner mark.
        const QRectF place = item->mapRectToScene(item->rect());
        QImage image(place.size().toSize(), QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        designer.scene()->render(&painter, QRectF(QPointF(), place.size()), place);
        painter.end();
        return image.pixelColor(image.width() - 3, 1);
    };
    // Element 0 was given a script and shows the mark's colour in its corner; element 1 has no
    // script and does not.
    QCOMPARE(cornerOf(0), QColor(0xe0, 0x70, 0x00));
    QVERIFY(cornerOf(1) != QColor(0xe0, 0x70, 0x00));
    auto marked = [&](ReportBand::Kind kind) {
        // A band is counted as marked when one of its simple text children mentions "script". Only
        // the Summary band was given one.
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
