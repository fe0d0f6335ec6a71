// The main window: captions and names, layout, start-up stops, the stored geometry and grid layouts, and
// what closing writes.
#include "MainWindowTest.h"

// After each test function, deletes the file defaultLayoutCopy() names, so no test starts with a
// copy another test left behind.
void TestMainWindow::cleanup()
{
    QFile::remove(defaultLayoutCopy());
}

// One row per object name with its expected text; an ampersand marks a menu's mnemonic letter. The
// row tag is the object name, so a failing row names the part.
void TestMainWindow::captionsAndNames_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("caption");
    const char* rows[][2] = {
        {"File1", "&File"},
        {"Settings1", "Settings..."},
        {"EditReport1", "Edit Report..."},
        {"Exit1", "E&xit"},
        {"Edit1", "&Edit"},
        {"View1", "&View"},
        {"ResetColumns1", "Reset Columns"},
        {"GroupBy1", "Group By Box"},
        {"Filter1", "Filter Row Box"},
        {"Refresh1", "Refresh"},
        {"PreviewReport1", "Preview Report"},
        {"PrintReport1", "Print Report"},
        {"FindGage1", "Find Gage"},
        {"ResetGroups1", "Reset Groups"},
        {"Help1", "&Help"},
        {"About1", "About..."},
        {"Label1", "Locate Part #:"},
        {"AdvToolBarButton2", "Check Out"},
        {"AdvToolBarButton3", "Check In"},
        {"AdvToolBarButton4", "Print Kit"},
        {"AdvToolBarButton5", "Filter"},
        {"AdvToolBarButton6", "Refesh"},
        {"CustomItem3", "To Machine"},
        {"CustomItem4", "To Machine Incomplete"},
        {"CustomItem5", "To Crib"},
        {"CustomItem6", "To Crib Incomplete"},
        {"CustomItem1", "Choose Alternate"},
        {"CustomItem2", "Show Picture"},
    };
    for (const auto& row : rows)
        QTest::newRow(row[0]) << QString::fromLatin1(row[0]) << QString::fromLatin1(row[1]);
}

void TestMainWindow::captionsAndNames()
{
    QFETCH(QString, name);
    QFETCH(QString, caption);
    MainWindowFixture f;
    QVERIFY(f.create());
    TForm1& form = f.open();
    QObject* object = part(form, name);
    QVERIFY(object);
    QString text;
    // The text is read according to the object's type: an action's text, a menu's title, a label's
    // text or a tool button's text. Any other type leaves the text empty, so the compare fails.
    if (auto* action = qobject_cast<QAction*>(object))
        text = action->text();
    else if (auto* menu = qobject_cast<QMenu*>(object))
        text = menu->title();
    else if (auto* label = qobject_cast<QLabel*>(object))
        text = label->text();
    else if (auto* button = qobject_cast<QToolButton*>(object))
        text = button->text();
    QCOMPARE(text, caption);
}

void TestMainWindow::windowLayout()
{
    MainWindowFixture f;
    QVERIFY(f.create());
    // The window is opened and shown, because the positions and sizes checked below are those of
    // the laid-out window.
    QVERIFY(f.openShown());
    TForm1& form = *f.form;

    QCOMPARE(form.objectName(), QStringLiteral("Form1"));
    QCOMPARE(form.windowTitle(), QStringLiteral("Morvale by Velmora Software"));
    QCOMPARE(form.minimumSize(), QSize(500, 400));

    // The two toolbars share one row, left one first, and cannot be moved or torn off.
    auto* left = form.findChild<QToolBar*>(QStringLiteral("AdvToolBar2"));
    auto* right = form.findChild<QToolBar*>(QStringLiteral("AdvToolBar1"));
    QVERIFY(left && right);
    QCOMPARE(left->y(), right->y());
    QVERIFY(left->x() < right->x());
    QCOMPARE(left->height(), 45);
    for (QToolBar* bar : {left, right}) {
        QVERIFY(!bar->isMovable());
        QVERIFY(!bar->isFloatable());
    }
    // A null result: the window offers no menu for showing or hiding its toolbars.
    QVERIFY(!form.createPopupMenu());

    auto* partBox = form.findChild<QLineEdit*>(QStringLiteral("AdvEditBtn1"));
    QCOMPARE(partBox->width(), 121);
    QCOMPARE(partBox->actions().size(), 1); // the small button at its right end
    // Group By Box toggles and shows a check mark, while Filter Row Box is a plain command.
    QVERIFY(form.ui().GroupBy1->isCheckable());
    QVERIFY(!form.ui().Filter1->isCheckable());

    auto* statusBar = form.findChild<QStatusBar*>(QStringLiteral("AdvOfficeStatusBar1"));
    QCOMPARE(statusBar->height(), 25);
    QList<int> widths;
    for (QLabel* panel : form.ui().statusPanels)
        widths << panel->width();
    // Four panels, in order. The first reads Access when the start completes; the tests whose
    // start stops find it empty.
    QCOMPARE(widths, (QList<int>{80, 100, 130, 50}));
    QCOMPARE(form.ui().statusPanels[0]->text(), QStringLiteral("Access"));

    auto* splitter = form.findChild<SplitterBar*>(QStringLiteral("AdvSplitter1"));
    QCOMPARE(splitter->height(), 12);
    QCOMPARE(form.masterGrid()->objectName(), QStringLiteral("cxGrid1"));
    QCOMPARE(form.kitGrid()->objectName(), QStringLiteral("cxGrid2"));
    QCOMPARE(form.masterGrid()->viewName(), QStringLiteral("cxGrid1DBTableView1"));
    QCOMPARE(form.kitGrid()->viewName(), QStringLiteral("cxGrid2DBTableView1"));
    // Top to bottom: master grid, splitter, kit grid.
    QVERIFY(splitter->y() >= form.masterGrid()->geometry().bottom());
    QVERIFY(form.kitGrid()->y() >= splitter->geometry().bottom());
}

void TestMainWindow::gridColumns()
{
    MainWindowFixture f;
    QVERIFY(f.create());
    TForm1& form = f.open();

    const QStringList masterCaptions{QStringLiteral("AT"),         QStringLiteral("Part #"),
                                     QStringLiteral("OP"),         QStringLiteral("Description"),
                                     QStringLiteral("Machine"),    QStringLiteral("Op Descrip"),
                                     QStringLiteral("P_FIG_CODE"), QStringLiteral("P_ID")};
    QStringList captions;
    for (int i = 0; i < form.masterGrid()->columnCount(); ++i)
        captions << form.masterGrid()->column(i).caption;
    // The last two columns show their field names as captions.
    QCOMPARE(captions, masterCaptions);
    // The first component, the one captioned AT, is the checked-out field.
    QCOMPARE(form.masterGrid()->componentNames().first(), QStringLiteral("cxGrid1DBTableView1P_CHECKED_OUT"));

    // The kit view's designed widths, and the two status columns' differing text for 17.
    DataGrid* kit = form.kitGrid();
    // The component name spells T_Link while the field it shows is T_LINK.
    QCOMPARE(kit->componentNames().at(10), QStringLiteral("cxGrid2DBTableView1T_Link"));
    QCOMPARE(kit->column(10).fieldName, QStringLiteral("T_LINK"));
    QCOMPARE(kit->columnWidth(QStringLiteral("cxGrid2DBTableView1CheckedOut")), 46);
    QCOMPARE(kit->columnWidth(QStringLiteral("cxGrid2DBTableView1GageSN")), 81);
    QCOMPARE(kit->columnWidth(QStringLiteral("cxGrid2DBTableView1Suffix")), 49);
    QCOMPARE(kit->columnWidth(QStringLiteral("cxGrid2DBTableView1GageLocation")), 106);
    QCOMPARE(kit->column(0).displayText(17), QStringLiteral("CRIB COMPLETE"));
    QCOMPARE(form.masterGrid()->column(0).displayText(17), QStringLiteral("CRIB INCOMPLETE"));
    QCOMPARE(kit->column(0).statusItem(10), nullptr); // no picture for a value the kit column lacks
    QVERIFY(!form.masterGrid()->column(0).inQuickList);
}

// An empty data folder holds no configuration, so the start stops. It stops before the data store
// is bound, before the status panel is filled, before the stored size is applied and before the
// timer starts.
void TestMainWindow::noConfigurationStopsAtTheBackEnd()
{
    QTemporaryDir dir;
    Program program;
    program.userDataDir = dir.path() + QLatin1Char('/');
    test::RecordingPrompt prompt;
    TForm1 form(program, &prompt);

    // Both missing settings are reported, in this order, and nothing else.
    QCOMPARE(prompt.messages, (QStringList{QStringLiteral("Need Host Name for MySQL Server"),
                                           QStringLiteral("Need User Name for MySQL Server")}));
    QVERIFY(!form.creationCompleted());
    QVERIFY(!program.mainWindowReady);
    QVERIFY(!form.dataStore().isBound());
    QVERIFY(form.ui().statusPanels[0]->text().isEmpty());
    QCOMPARE(form.size(), form.designedSize());
    QVERIFY(!form.ui().Timer1->isActive());

    // The commands find no data and do nothing.
    ModalScript script;
    form.ui().AdvEditBtn1->setText(QStringLiteral("1"));
    form.AdvEditBtn1ClickBtn();
    form.Refresh1Click();
    form.AdvToolBarButton2Click();
    form.AdvToolBarButton3Click();
    form.CustomItem3Click();
    form.CustomItem1Click();
    form.CustomItem2Click();
    form.FindGage1Click();
    form.Timer1Timer();
    form.close();
    QCOMPARE(script.openings(), 0);
    QVERIFY(!QFile::exists(program.configFilePath()));
}

// With UseMySQL false the window opens database files from the empty folder. One message names the
// missing file and ends with a period, and the start stops as it does without a configuration.
void TestMainWindow::unreachableDatabaseIsShownAndStopsTheStart()
{
    QTemporaryDir dir;
    Program program;
    program.userDataDir = dir.path() + QLatin1Char('/');
    program.config.UseMySQL = false; // the database files are not there
    ModalScript script;
    // No prompt is passed, so the message opens as a dialog and the script collects its text.
    TForm1 form(program);
    QCOMPARE(script.texts().size(), 1);
    QVERIFY2(script.texts().first().contains(QStringLiteral("Corveth.mdb")), qPrintable(script.texts().first()));
    QVERIFY(script.texts().first().endsWith(QLatin1Char('.')));
    QVERIFY(!form.creationCompleted());
    QVERIFY(!program.mainWindowReady);
    QVERIFY(form.ui().statusPanels[0]->text().isEmpty());
    QCOMPARE(form.size(), form.designedSize());
}

void TestMainWindow::storedGeometry_data()
{
    QTest::addColumn<QByteArray>("ini");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<int>("master");
    // With no stored keys the window keeps 610 by 480 and a master height of 200.
    QTest::newRow("no geometry keys") << QByteArray() << QSize(610, 480) << 200;
    QTest::newRow("stored") << QByteArray("[Morvale]\nHeight=700\nWidth=900\nSplitter=300\n") << QSize(900, 700)
                            << 300;
    // The window's minimum size holds; a stored master height below the grid's minimum is kept as it is.
    QTest::newRow("below the minimum") << QByteArray("[Morvale]\nHeight=300\nWidth=200\nSplitter=20\n")
                                       << QSize(500, 400) << 20;
}

void TestMainWindow::storedGeometry()
{
    QFETCH(QByteArray, ini);
    QFETCH(QSize, size);
    QFETCH(int, master);
    MainWindowFixture f;
    QVERIFY(f.create());
    // Loading replaces the configuration the fixture set up, so UseMySQL is set back to false
    // after the load.
    if (!ini.isEmpty()) {
        f.writeIni(ini);
        f.program.config = AppConfig::load(IniFile(f.program.configFilePath()));
        f.program.config.UseMySQL = false;
    }
    TForm1& form = f.open();
    QVERIFY(form.creationCompleted());
    QVERIFY(f.program.mainWindowReady);
    QCOMPARE(form.size(), size);
    QCOMPARE(form.masterGridHeight(), master);
    QVERIFY(!form.ui().Timer1->isActive());
    // The close writes the height back as it was applied.
    form.close();
    // The value written back equals the height applied, 20 included, not a clamped one.
    QCOMPARE(IniFile(f.program.configFilePath()).readInteger(QStringLiteral("Morvale"), QStringLiteral("Splitter"), 0),
             master);
}

void TestMainWindow::resizeRule_data()
{
    QTest::addColumn<int>("master");
    QTest::addColumn<int>("expected");
    // With a client height of 400 the limit is 370. A height of 380 exceeds it and becomes 330;
    // 370 is at the limit and is kept.
    QTest::newRow("taller than the client height minus 30") << 380 << 330;
    QTest::newRow("at the limit") << 370 << 370;
    QTest::newRow("small") << 200 << 200;
}

void TestMainWindow::resizeRule()
{
    QFETCH(int, master);
    QFETCH(int, expected);
    MainWindowFixture f;
    QVERIFY(f.create());
    QVERIFY(f.openShown());
    TForm1& form = *f.form;
    form.setMasterGridHeight(master);
    // The menu bar's height is added so the client area comes to 400. QTRY_COMPARE waits until the
    // resize has been handled.
    form.resize(form.width(), 400 + form.menuBar()->sizeHint().height());
    QTRY_COMPARE(form.clientHeight(), 400);
    QCOMPARE(form.masterGridHeight(), expected);
    // However tall the master grid, the splitter stays inside the window.
    auto* splitter = form.findChild<SplitterBar*>(QStringLiteral("AdvSplitter1"));
    QVERIFY(splitter->geometry().bottom() < form.centralWidget()->height());
}

void TestMainWindow::splitterDragKeepsBothGridsVisible()
{
    MainWindowFixture f;
    QVERIFY(f.create());
    QVERIFY(f.openShown());
    TForm1& form = *f.form;
    auto* splitter = form.findChild<SplitterBar*>(QStringLiteral("AdvSplitter1"));
    const int start = form.masterGridHeight();

    // The press is 6 pixels into the splitter and the first move goes to 46, so the grid grows by
    // 40. The moves are built by hand so that they carry the held left button.
    QTest::mousePress(splitter, Qt::LeftButton, {}, QPoint(10, 6));
    QMouseEvent move(QEvent::MouseMove, QPointF(10, 46), splitter->mapToGlobal(QPointF(10, 46)), Qt::NoButton,
                     Qt::LeftButton, {});
    QApplication::sendEvent(splitter, &move);
    QCOMPARE(form.masterGridHeight(), start + 40); // follows the mouse while dragging
    QMouseEvent far(QEvent::MouseMove, QPointF(10, -2000), splitter->mapToGlobal(QPointF(10, -2000)),
                    Qt::NoButton, Qt::LeftButton, {});
    QApplication::sendEvent(splitter, &far);
    QTest::mouseRelease(splitter, Qt::LeftButton, {}, QPoint(10, -2000));
    // A drag far above the window stops at the grid minimum instead of going negative.
    QCOMPARE(form.masterGridHeight(), ClientPanel::kMinimumGridHeight);
}

void TestMainWindow::storedLayoutIsRestoredAtStart()
{
    MainWindowFixture f;
    QVERIFY(f.create());
    {
        TForm1& form = f.open();
        DataGrid* grid = form.masterGrid();
        grid->setColumnVisible(QStringLiteral("cxGrid1DBTableView1P_OPERATION"), false);
        grid->setColumnIndex(QStringLiteral("cxGrid1DBTableView1P_PART_NUMBER"), 0);
        grid->sortBy(QStringLiteral("cxGrid1DBTableView1T_MACHINE"), SortOrder::Ascending);
        grid->setGroupByBoxVisible(true);
        form.close();
    }
    TForm1& form = f.open();
    DataGrid* grid = form.masterGrid();
    QVERIFY(!grid->isColumnVisible(QStringLiteral("cxGrid1DBTableView1P_OPERATION")));
    QCOMPARE(grid->visibleComponentNames().first(), QStringLiteral("cxGrid1DBTableView1P_PART_NUMBER"));
    QCOMPARE(grid->sortedColumns(), QStringList{QStringLiteral("cxGrid1DBTableView1T_MACHINE")});
    QVERIFY(grid->isGroupByBoxVisible());
    // The menu check follows the restored group box.
    QVERIFY(form.ui().GroupBy1->isChecked());
}

void TestMainWindow::closeSavesGeometryAndKeepsOtherSections()
{
    MainWindowFixture f;
    // The stored file already holds another section and a default report; both must survive the
    // close.
    QVERIFY(f.create("[Other]\nKeep=1\n\n[Morvale]\nDefaultReport=Kit.qr2\n"));
    TForm1& form = f.open();
    form.resize(720, 530);
    form.setMasterGridHeight(250);
    form.close();

    const IniFile ini(f.program.configFilePath());
    QCOMPARE(ini.readInteger(QStringLiteral("Morvale"), QStringLiteral("Height"), 0), 530);
    QCOMPARE(ini.readInteger(QStringLiteral("Morvale"), QStringLiteral("Width"), 0), 720);
    QCOMPARE(ini.readInteger(QStringLiteral("Morvale"), QStringLiteral("Splitter"), 0), 250);
    // Without the Find Gage dialog the choice read at start-up is written back.
    QCOMPARE(ini.readInteger(QStringLiteral("Morvale"), QStringLiteral("FindIndex"), 99), -1);
    QCOMPARE(ini.readString(QStringLiteral("Other"), QStringLiteral("Keep"), QString()), QStringLiteral("1"));
    QCOMPARE(ini.readString(QStringLiteral("Morvale"), QStringLiteral("DefaultReport"), QString()),
             QStringLiteral("Kit.qr2"));
    // The close also stores both grid views and a section for each master column, as the
    // checked-out column's section shows.
    QVERIFY(ini.hasSection(kMasterView));
    QVERIFY(ini.hasSection(kKitView));
    QVERIFY(ini.hasSection(masterColumnSection(QStringLiteral("P_CHECKED_OUT"))));

    // The next run starts with what the close wrote, and its close writes the same again.
    const QByteArray first = f.readIni();
    f.program.config = AppConfig::load(ini);
    f.program.config.UseMySQL = false;
    TForm1& next = f.open();
    QCOMPARE(next.size(), QSize(720, 530));
    next.close();
    QCOMPARE(f.readIni(), first);
}

void TestMainWindow::closeAfterEarlyStopWritesNothing()
{
    MainWindowFixture f;
    QVERIFY(f.create());
    // A stored file with geometry and a view section, including a line with no key. After the
    // early stop it must read back byte for byte the same.
    const QByteArray stored = "[Morvale]\nHeight=700\nWidth=900\n\n[" + kMasterView.toUtf8() + "]\n=\nGroupByBox=True\n";
    f.writeIni(stored);
    // A default configuration uses the MySQL back end with no host, so the start stops early.
    f.program.config = AppConfig(); // the MySQL back end without a host: the start stops
    TForm1& form = f.open();
    QVERIFY(!form.creationCompleted());
    form.close();
    QCOMPARE(f.readIni(), stored);
}

void TestMainWindow::refusedWriteIsShownAndWindowStillCloses()
{
    MainWindowFixture f;
    QVERIFY(f.create());
    // A folder in the configuration file's place: every write is refused.
    QVERIFY(QDir().mkpath(f.program.configFilePath()));
    TForm1& form = f.open();
    QSignalSpy closed(&form, &TForm1::closed);
    ModalScript script;
    form.Exit1Click();
    // The failure is reported once with the path, yet the closed signal still fires and the window
    // hides.
    QCOMPARE(script.texts(), QStringList{QStringLiteral("Unable to write to %1.").arg(f.program.configFilePath())});
    QCOMPARE(closed.count(), 1);
    QVERIFY(!form.isVisible());
}

QTEST_MAIN(TestMainWindow)
