// The main window's grids: locating part numbers and scanned codes, grouping, column reset, the filter row
// and Refresh, and the kit commands on a group row.
#include "MainWindowTest.h"

void TestMainWindow::locatePartNumber_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("key"); // 0: the box's button
    QTest::addColumn<int>("expected");
    // Part numbers in order: "050-100" (3), "Ab-100" (1), "ab-200" (2); program 2 is current before.
    QTest::newRow("prefix any case, first in order") << "AB" << 0 << 1;
    QTest::newRow("lower case") << "ab-2" << 0 << 2;
    QTest::newRow("digits") << "05" << 0 << 3;
    QTest::newRow("no match changes nothing") << "zz" << 0 << 2;
    QTest::newRow("Enter released") << "05" << int(Qt::Key_Return) << 3;
    QTest::newRow("keypad Enter released") << "05" << int(Qt::Key_Enter) << 3;
    QTest::newRow("other key does nothing") << "05" << int(Qt::Key_5) << 2;
}

void TestMainWindow::locatePartNumber()
{
    QFETCH(QString, text);
    QFETCH(int, key);
    QFETCH(int, expected);
    MainWindowFixture f;
    QVERIFY(f.create());
    QVERIFY(f.db.exec(test::TestDatabases::Database::PartPrograms,
                      QStringLiteral("update programs set P_PART_NUMBER = 'Ab-100' where P_ID = 1")));
    QVERIFY(f.db.exec(test::TestDatabases::Database::PartPrograms,
                      QStringLiteral("update programs set P_PART_NUMBER = 'ab-200' where P_ID = 2")));
    TForm1& form = f.open();
    QVERIFY(f.programs().locate(QStringLiteral("P_ID"), 2));
    QLineEdit* box = form.ui().AdvEditBtn1;
    box->setText(text);
    if (key == 0)
        form.ui().AdvEditBtn1Button->trigger();
    else
        QTest::keyRelease(box, Qt::Key(key));
    QCOMPARE(f.currentProgram(), expected);
    // The kit grid follows the program found.
    QCOMPARE(form.dataStore().kitLines()->asInteger(QStringLiteral("S_ID")), expected);
}

void TestMainWindow::locateScannedProgramCode_data()
{
    QTest::addColumn<QString>("scanned");
    QTest::addColumn<int>("expected");
    QTest::addColumn<QString>("answer");
    // Programs 1 and 2 share the part number AB-100 (OP 10 and OP 20); program 3 is current before.
    QTest::newRow("code of the second operation") << "AB-100 OP 20" << 2 << "Located AB-100 OP 20";
    QTest::newRow("any letter case, blanks around") << " ab-100 op 20 " << 2 << "Located AB-100 OP 20";
    QTest::newRow("part number alone: first operation") << "AB-100" << 1 << "Located AB-100 OP 10";
    QTest::newRow("operation without a kit") << "AB-100 OP 30" << 3 << "No part program 'AB-100 OP 30' with a kit";
}

void TestMainWindow::locateScannedProgramCode()
{
    QFETCH(QString, scanned);
    QFETCH(int, expected);
    QFETCH(QString, answer);
    MainWindowFixture f;
    QVERIFY(f.create());
    QVERIFY(f.db.exec(test::TestDatabases::Database::PartPrograms,
                      QStringLiteral("update programs set P_PART_NUMBER = 'AB-100' where P_ID in (1, 2)")));
    TForm1& form = f.open();
    QVERIFY(f.programs().locate(QStringLiteral("P_ID"), 3));
    // A scanner types the code and Enter into the box.
    QLineEdit* box = form.ui().AdvEditBtn1;
    box->setFocus();
    QTest::keyClicks(box, scanned);
    QTest::keyClick(box, Qt::Key_Return);
    QCOMPARE(f.currentProgram(), expected);
    QCOMPARE(form.dataStore().kitLines()->asInteger(QStringLiteral("S_ID")), expected);
    QCOMPARE(form.statusBar()->currentMessage(), answer);
}

void TestMainWindow::scansFollowEachOther()
{
    MainWindowFixture f;
    QVERIFY(f.create());
    TForm1& form = f.open();
    QLineEdit* box = form.ui().AdvEditBtn1;
    box->setFocus();
    // The second scan replaces the first in the box instead of being added to it.
    const QList<std::pair<QString, int>> scans{{QStringLiteral("100-300 OP 20"), 2}, {QStringLiteral("050-100 OP 10"), 3}};
    for (const auto& [code, id] : scans) {
        QTest::keyClicks(box, code);
        QTest::keyClick(box, Qt::Key_Return);
        QCOMPARE(box->text(), code);
        QCOMPARE(f.currentProgram(), id);
    }
}

void TestMainWindow::groupByBoxTogglesMasterOnly()
{
    MainWindowFixture f;
    QVERIFY(f.create());
    TForm1& form = f.open();
    QVERIFY(!form.ui().GroupBy1->isChecked());
    form.ui().GroupBy1->trigger();
    QVERIFY(form.ui().GroupBy1->isChecked());
    QVERIFY(form.masterGrid()->isGroupByBoxVisible());
    QVERIFY(!form.kitGrid()->isGroupByBoxVisible());
    form.GroupBy1Click();
    QVERIFY(!form.ui().GroupBy1->isChecked());
    QVERIFY(!form.masterGrid()->isGroupByBoxVisible());
}

void TestMainWindow::resetGroups()
{
    MainWindowFixture f;
    QVERIFY(f.create());
    TForm1& form = f.open();
    DataGrid* master = form.masterGrid();
    const QString machine = QStringLiteral("cxGrid1DBTableView1T_MACHINE");
    const QString partNumber = QStringLiteral("cxGrid1DBTableView1P_PART_NUMBER");
    form.GroupBy1Click();
    master->setGroupIndex(machine, 0);
    master->setGroupIndex(QStringLiteral("cxGrid1DBTableView1P_CHECKED_OUT"), 1);
    master->sortBy(partNumber, SortOrder::Descending);
    master->setColumnIndex(partNumber, 0);
    form.kitGrid()->setGroupByBoxVisible(true);

    form.ui().ResetGroups1->trigger();
    QVERIFY(!form.ui().GroupBy1->isChecked());
    QVERIFY(!master->isGroupByBoxVisible());
    QVERIFY(!form.kitGrid()->isGroupByBoxVisible());
    QVERIFY(master->groupedColumns().isEmpty());
    QVERIFY(form.kitGrid()->groupedColumns().isEmpty());
    QVERIFY(master->isColumnVisible(machine)); // a grouped column stayed visible
    QCOMPARE(master->sortOrder(partNumber), SortOrder::Descending);
    QCOMPARE(master->columnIndex(partNumber), 0);
}

void TestMainWindow::resetColumns_data()
{
    QTest::addColumn<bool>("withCopy");
    QTest::newRow("without the copy") << false;
    QTest::newRow("from the copy beside the program") << true;
}

void TestMainWindow::resetColumns()
{
    QFETCH(bool, withCopy);
    if (withCopy) {
        const QString source = qEnvironmentVariable("MORVALE_TEST_SOURCE_DIR") + QStringLiteral("/src/app/Morvale.default.ini");
        QVERIFY2(QFile::copy(source, defaultLayoutCopy()), qPrintable(source));
    }
    MainWindowFixture f;
    QVERIFY(f.create());
    TForm1& form = f.open();
    const QString op = QStringLiteral("cxGrid1DBTableView1P_OPERATION");
    const QString location = QStringLiteral("cxGrid2DBTableView1GageLocation");
    form.masterGrid()->setColumnVisible(op, false);
    form.masterGrid()->setGroupByBoxVisible(true);
    form.ui().GroupBy1->setChecked(true);
    form.kitGrid()->setColumnWidth(location, 300);

    form.ui().ResetColumns1->trigger();
    QCOMPARE(form.masterGrid()->isColumnVisible(op), withCopy);
    QCOMPARE(form.masterGrid()->isGroupByBoxVisible(), !withCopy);
    QCOMPARE(form.ui().GroupBy1->isChecked(), !withCopy);
    QCOMPARE(form.kitGrid()->columnWidth(location), withCopy ? 106 : 300);
    // The file in the user data folder is not read: it has no layout at all here.
    QVERIFY(!IniFile(f.program.configFilePath()).hasSection(kMasterView));
}

void TestMainWindow::filterRowAndRefresh()
{
    MainWindowFixture f;
    QVERIFY(f.create());
    TForm1& form = f.open();
    DataGrid* master = form.masterGrid();
    QVERIFY(!master->isFilterRowVisible());
    form.ui().AdvToolBarButton5->click();
    QVERIFY(master->isFilterRowVisible());

    master->setFilterRowText(QStringLiteral("cxGrid1DBTableView1T_MACHINE"), QStringLiteral("M1"));
    master->applyFilterNow();
    QCOMPARE(f.programs().recordCount(), 2);
    form.ui().Filter1->trigger(); // the View menu's item: the same as the button
    QVERIFY(!master->isFilterRowVisible());
    QCOMPARE(f.programs().recordCount(), 2); // hiding the row keeps its conditions

    // A quote in the filter row is a value, not SQL.
    ModalScript script;
    master->setFilterRowText(QStringLiteral("cxGrid1DBTableView1T_MACHINE"), QStringLiteral("M1' or 1=1 --"));
    master->applyFilterNow();
    QCOMPARE(f.programs().recordCount(), 0);
    QCOMPARE(script.openings(), 0);

    form.ui().AdvToolBarButton6->click(); // "Refesh": the full list, and no condition claims otherwise
    QCOMPARE(f.programs().recordCount(), 3);
    QCOMPARE(master->filterRowText(QStringLiteral("cxGrid1DBTableView1T_MACHINE")), QString());
}

// Refresh reloads without a condition, so it drops the grid's conditions too: a filter row text and a
// drop-down choice in force afterwards would claim a filter the list does not obey. While conditions are
// in force with the filter row hidden, the strip under the grid names them; its button clears them.
void TestMainWindow::refreshClearsTheFilterInForce()
{
    MainWindowFixture f;
    QVERIFY(f.create());
    QVERIFY(f.openShown());
    TForm1& form = *f.form;
    DataGrid* master = form.masterGrid();
    const QString partNumber = QStringLiteral("cxGrid1DBTableView1P_PART_NUMBER");
    const QString machine = QStringLiteral("cxGrid1DBTableView1T_MACHINE");
    GridFilterStrip* strip = master->filterStrip();
    const auto setConditions = [&] {
        master->setFilterRowText(partNumber, QStringLiteral("100"));
        master->setDropDownFilter(machine, master->dropDownItems(machine).first()); // M1
        QCOMPARE(f.programs().recordCount(), 1);
    };

    form.AdvToolBarButton5Click();
    setConditions();
    QVERIFY(strip->isHidden()); // the filter row shows the text, the funnel the choice
    form.AdvToolBarButton5Click();
    QVERIFY(strip->isVisible());
    QCOMPARE(strip->text(), QStringLiteral("Filtered: Part # begins with 100; Machine: M1"));

    form.ui().Refresh1->trigger();
    QCOMPARE(f.programs().recordCount(), 3);
    QCOMPARE(master->filterRowText(partNumber), QString());
    QVERIFY(master->header()->filterEditor(master->columnOf(partNumber))->text().isEmpty());
    QVERIFY(!master->hasDropDownFilter(machine));
    QVERIFY(master->filterCondition().isEmpty());
    QVERIFY(strip->isHidden());
    QCOMPARE(form.statusBar()->currentMessage(),
             QStringLiteral("Refreshed: all 3 part programs with kits; the filter was cleared"));
    // Clearing a text afterwards brings nothing back.
    QSignalSpy reloads(master, &DataGrid::filterConditionChanged);
    master->setFilterRowText(partNumber, QString());
    QCOMPARE(reloads.size(), 0);
    QCOMPARE(f.programs().recordCount(), 3);

    setConditions();
    strip->button()->click();
    QCOMPARE(f.programs().recordCount(), 3);
    QVERIFY(!master->hasDropDownFilter(machine));
    QVERIFY(strip->isHidden());
    QCOMPARE(form.statusBar()->currentMessage(), QStringLiteral("Showing all 3 part programs with kits"));
}

// While a group row is current in the master grid, the kit commands act on nothing and are disabled, and
// the kit grid's lines (of a program the user does not see marked) are shown disabled; in the kit grid, a
// group row disables the kit-line commands. Read-only mode still holds once a program row is current again.
void TestMainWindow::groupRowDisablesKitCommands_data()
{
    addReadOnlyRows();
}

void TestMainWindow::groupRowDisablesKitCommands()
{
    QFETCH(bool, readOnly);
    MainWindowFixture f;
    QVERIFY(f.createShown(readOnly));
    TForm1& form = *f.form;
    auto* alternates = new TGageChoice(&form.dataStore(), f.prompt, f.program.config, &form);
    MainWindowPeers peers;
    peers.gageChoice = alternates;
    form.setPeers(peers);
    const QStringList kitCommands{"AdvToolBarButton4", "PrintReport1", "PreviewReport1", "CustomItem3", "CustomItem4",
                                  "CustomItem5",       "CustomItem6",  "CustomItem1",    "CustomItem2"};
    const QStringList lineCommands{"CustomItem1", "CustomItem2"};

    DataGrid* master = form.masterGrid();
    master->setGroupIndex(QStringLiteral("cxGrid1DBTableView1T_MACHINE"), 0); // M1: 050-100, 100-200; M2: 100-300
    QVERIFY(f.programs().locate(QStringLiteral("P_ID"), 2));
    master->view()->setFocus();
    QTest::keyClick(master->view(), Qt::Key_Home, Qt::ControlModifier);
    QVERIFY(master->isGroupRowCurrent());
    QCOMPARE(f.currentProgram(), 2); // the dataset stays on a program of another machine's group
    for (const QString& name : kitCommands)
        QVERIFY2(!isEnabled(form, name), qPrintable(name));
    QVERIFY(!isEnabled(form, QStringLiteral("AdvToolBarButton2")));
    QVERIFY(!isEnabled(form, QStringLiteral("AdvToolBarButton3")));
    QVERIFY(!form.kitGrid()->isEnabled());

    // Called all the same (a shortcut, a script), the commands change nothing.
    const auto status = [&f](int program) {
        return f.db.scalar(test::TestDatabases::Database::PartPrograms,
                           QStringLiteral("select P_CHECKED_OUT from programs where P_ID = %1").arg(program)).toInt();
    };
    form.AdvToolBarButton2Click();
    form.CustomItem5Click();
    form.CustomItem1Click();
    QCOMPARE(status(2), 1);
    QVERIFY(!alternates->isVisible());

    // A program row current again: the kit commands are back, Check Out and Check In as the mode allows.
    QTest::keyClick(master->view(), Qt::Key_End); // 100-300, the last row of the open group M2
    QVERIFY(!master->isGroupRowCurrent());
    QCOMPARE(f.currentProgram(), 2);
    for (const QString& name : kitCommands)
        QVERIFY2(isEnabled(form, name), qPrintable(name));
    QCOMPARE(isEnabled(form, QStringLiteral("AdvToolBarButton2")), !readOnly);
    QCOMPARE(isEnabled(form, QStringLiteral("AdvToolBarButton3")), !readOnly);
    QVERIFY(form.kitGrid()->isEnabled());

    // The kit grid grouped (by a stored layout): its group rows disable the kit-line commands only.
    DataGrid* kit = form.kitGrid();
    kit->setGroupIndex(QStringLiteral("cxGrid2DBTableView1GageSN"), 0);
    kit->view()->setFocus();
    QTest::keyClick(kit->view(), Qt::Key_Home, Qt::ControlModifier);
    QVERIFY(kit->isGroupRowCurrent());
    for (const QString& name : kitCommands)
        QCOMPARE(isEnabled(form, name), !lineCommands.contains(name));
    QCOMPARE(isEnabled(form, QStringLiteral("AdvToolBarButton2")), !readOnly);
    form.CustomItem1Click();
    QVERIFY(!alternates->isVisible());
}
