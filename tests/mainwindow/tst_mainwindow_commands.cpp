// The main window's commands: status bar answers, read-only mode, the refresh timer, Find Gage, check-out,
// the kit popup and the report commands.
#include "MainWindowTest.h"

// Every command says what it did in a temporary message of the status bar; the panels show again after it.
void TestMainWindow::commandsAnswerInTheStatusBar()
{
    MainWindowFixture f;
    QVERIFY(f.create());
    // Program 1's SN-2 A (gage 2) is out with program 2: check-out gives the line the copy B.
    QVERIFY(f.db.exec(test::TestDatabases::Database::GageLibrary,
                      QStringLiteral("update gagemaster set CheckedOut = 1, CheckedOutKit = 2 where gage_id = 2")));
    QVERIFY(f.openShown());
    TForm1& form = *f.form;
    QStatusBar* bar = form.statusBar();
    QVERIFY(f.programs().locate(QStringLiteral("P_ID"), 1));

    form.ui().AdvToolBarButton2->click();
    QCOMPARE(bar->currentMessage(), QStringLiteral("Checked out 100-200 OP 10: 2 lines at the machine, SN-2 A replaced "
                                                   "by B (A is out with 100-300 OP 20), 1 line not in the library"));
    QVERIFY(!form.ui().statusPanels[0]->isVisible()); // the message shows over the panels
    // A menu item passed over (it has no status tip) leaves the answer.
    QStatusTipEvent passedOver{QString()};
    QApplication::sendEvent(&form, &passedOver);
    QVERIFY(bar->currentMessage().startsWith(QLatin1String("Checked out 100-200 OP 10")));
    form.ui().AdvToolBarButton3->click();
    QCOMPARE(bar->currentMessage(), QStringLiteral("Checked in 100-200 OP 10: 3 lines back in the crib"));

    form.ui().AdvEditBtn1->setText(QStringLiteral("X"));
    form.AdvEditBtn1ClickBtn();
    QCOMPARE(bar->currentMessage(), QStringLiteral("No part number starts with 'X'"));
    QCOMPARE(f.currentProgram(), 1);

    // Find Gage: the answer, the strip naming the search, and the part-number box emptied.
    auto* dialog = new TFindGage(-1, &form);
    MainWindowPeers peers;
    peers.findGage = dialog;
    form.setPeers(peers);
    ModalScript script;
    script.then([](QWidget* window) {
        window->findChild<QLineEdit*>(QStringLiteral("Edit1"))->setText(QStringLiteral("SN-2"));
        window->findChild<QPushButton*>(QStringLiteral("AdvGlowButton1"))->click();
    });
    form.ui().FindGage1->trigger();
    QVERIFY(script.allStepsRun());
    QCOMPARE(bar->currentMessage(), QStringLiteral("Find Gage: 1 program uses SN-2 (Refresh shows all)"));
    QCOMPARE(form.masterGrid()->filterStrip()->text(), QStringLiteral("Programs using gage SN-2 - Refresh shows all"));
    QVERIFY(form.masterGrid()->filterStrip()->isVisible());
    QVERIFY(form.ui().AdvEditBtn1->text().isEmpty());
    form.ui().AdvEditBtn1->setText(QStringLiteral("05"));
    form.AdvEditBtn1ClickBtn();
    QCOMPARE(bar->currentMessage(),
             QStringLiteral("No part number starts with '05' in the Find Gage result (Refresh shows all)"));

    // The strip's button ends the search, as Refresh does.
    form.masterGrid()->filterStrip()->button()->click();
    QCOMPARE(f.programs().recordCount(), 3);
    QVERIFY(form.masterGrid()->filterStrip()->isHidden());

    bar->clearMessage();
    QVERIFY(form.ui().statusPanels[0]->isVisible());
    QCOMPARE(form.ui().statusPanels[0]->text(), QStringLiteral("Access"));
}

void TestMainWindow::readOnlyMode_data()
{
    addReadOnlyRows();
}

void TestMainWindow::readOnlyMode()
{
    QFETCH(bool, readOnly);
    MainWindowFixture f;
    QVERIFY(f.createShown(readOnly));
    TForm1& form = *f.form;

    for (const char* name : {"Settings1", "EditReport1", "AdvToolBarButton2", "AdvToolBarButton3"})
        QCOMPARE(isEnabled(form, QLatin1String(name)), !readOnly);
    for (const char* name : {"AdvToolBarButton4", "PrintReport1", "PreviewReport1", "FindGage1", "ResetColumns1",
                             "GroupBy1", "Filter1", "Refresh1", "ResetGroups1", "AdvToolBarButton5",
                             "AdvToolBarButton6", "About1", "Exit1", "AdvEditBtn1"})
        QVERIFY2(isEnabled(form, QLatin1String(name)), name);

    // A right click on the master grid's rows opens the location menu only when not read-only; the kit
    // grid's menu opens either way.
    QWidget* masterRows = form.masterGrid()->view()->viewport();
    const QPoint inside(20, 5);
    QContextMenuEvent click(QContextMenuEvent::Mouse, inside, masterRows->mapToGlobal(inside));
    QApplication::sendEvent(masterRows, &click);
    QCOMPARE(form.ui().TePopupMenu2->isVisible(), !readOnly);
    form.ui().TePopupMenu2->close();
    QWidget* kitRows = form.kitGrid()->view()->viewport();
    QContextMenuEvent kitClick(QContextMenuEvent::Mouse, inside, kitRows->mapToGlobal(inside));
    QApplication::sendEvent(kitRows, &kitClick);
    QVERIFY(form.ui().TePopupMenu1->isVisible());
    form.ui().TePopupMenu1->close();
}

void TestMainWindow::refreshTimer()
{
    MainWindowFixture f;
    QVERIFY(f.create());
    f.program.config.RefreshConnection = true;
    TForm1& form = f.open();
    QVERIFY(form.ui().Timer1->isActive());
    QCOMPARE(form.ui().Timer1->interval(), 600000);
    form.setRefreshTimer(false);
    QVERIFY(!form.ui().Timer1->isActive());
    // The settings dialog's Save switches it at once.
    auto* settings = new TSettings(f.program, &form);
    MainWindowPeers peers;
    peers.settings = settings;
    form.setPeers(peers);
    emit settings->refreshConnectionChanged(true);
    QVERIFY(form.ui().Timer1->isActive());
    emit settings->refreshConnectionChanged(false);
    QVERIFY(!form.ui().Timer1->isActive());

    // A tick reopens the library and returns to the gage that was current.
    Dataset& library = *form.dataStore().library();
    QVERIFY(library.locate(QStringLiteral("gage_id"), 42));
    QVERIFY(f.db.exec(test::TestDatabases::Database::GageLibrary,
                      QStringLiteral("update gagemaster set GageLocation = 'Shelf 9' where gage_id = 42")));
    form.Timer1Timer();
    QCOMPARE(library.asInteger(QStringLiteral("gage_id")), 42);
    QCOMPARE(library.asString(QStringLiteral("GageLocation")), QStringLiteral("Shelf 9"));
}

void TestMainWindow::findGageNarrowsTheList()
{
    MainWindowFixture f;
    QVERIFY(f.create());
    TForm1& form = f.open();
    form.FindGage1Click(); // without the dialog: nothing
    QCOMPARE(f.programs().recordCount(), 3);

    auto* dialog = new TFindGage(-1, &form);
    MainWindowPeers peers;
    peers.findGage = dialog;
    form.setPeers(peers);
    ModalScript script;
    auto search = [](const QString& serial, bool find) {
        return [serial, find](QWidget* window) {
            window->findChild<QLineEdit*>(QStringLiteral("Edit1"))->setText(serial);
            if (find)
                window->findChild<QPushButton*>(QStringLiteral("AdvGlowButton1"))->click();
            else
                static_cast<QDialog*>(window)->reject();
        };
    };
    script.then(search(QStringLiteral("SN-3"), false));
    form.ui().FindGage1->trigger();
    QCOMPARE(f.programs().recordCount(), 3); // cancelled
    script.then(search(QString(), true));
    form.ui().FindGage1->trigger();
    QCOMPARE(f.programs().recordCount(), 3); // no serial
    script.then(search(QStringLiteral("SN-3"), true));
    form.ui().FindGage1->trigger();
    QCOMPARE(f.programs().recordCount(), 1);
    QCOMPARE(f.currentProgram(), 2);
    form.Refresh1Click();
    QCOMPARE(f.programs().recordCount(), 3);
    QVERIFY(script.allStepsRun());
}

void TestMainWindow::checkOutReachesTheWorkflow()
{
    MainWindowFixture f;
    QVERIFY(f.create());
    TForm1& form = f.open();
    QVERIFY(f.programs().locate(QStringLiteral("P_ID"), 1));
    form.ui().AdvToolBarButton2->click();
    // Program 1 has a line without a library gage: it goes to the machine incomplete.
    QCOMPARE(f.programs().asInteger(QStringLiteral("P_CHECKED_OUT")), 10);
    form.ui().CustomItem5->trigger(); // "To Crib"
    QCOMPARE(f.programs().asInteger(QStringLiteral("P_CHECKED_OUT")), 16);
    form.ui().AdvToolBarButton3->click();
    QCOMPARE(f.programs().asInteger(QStringLiteral("P_CHECKED_OUT")), 0);
}

void TestMainWindow::kitPopupCommands()
{
    MainWindowFixture f;
    QVERIFY(f.create());
    TForm1& form = f.open();
    auto* alternates = new TGageChoice(&form.dataStore(), f.prompt, f.program.config, &form);
    MainWindowPeers peers;
    peers.gageChoice = alternates;
    form.setPeers(peers);

    // "Choose Alternate" on kit line SN-2 of program 1: the library's SN-2 gages in the alternates window.
    QVERIFY(f.programs().locate(QStringLiteral("P_ID"), 1));
    Dataset& kitLines = *form.dataStore().kitLines();
    QVERIFY(kitLines.locate(QStringLiteral("GageSN"), QStringLiteral("SN-2")));
    form.ui().CustomItem1->trigger();
    QVERIFY(alternates->isVisible());
    QCOMPARE(alternates->windowTitle(), QStringLiteral("Gage Alternates - SN-2"));
    QCOMPARE(form.dataStore().library()->recordCount(), 2);
    form.AdvToolBarButton2Click();
    QCOMPARE(alternates->windowTitle(), QStringLiteral("Gage Alterternates"));

    // "Show Picture": nothing for an empty link; a missing file is an error in the error box.
    ModalScript script;
    QVERIFY(kitLines.locate(QStringLiteral("GageSN"), QStringLiteral("SN-9")));
    QVERIFY(f.db.exec(test::TestDatabases::Database::PartPrograms,
                      QStringLiteral("update gages set PictureLink = '' where S_COUNTER = 12")));
    form.dataStore().ReopenKitGages(true);
    QVERIFY(kitLines.locate(QStringLiteral("S_COUNTER"), 12));
    form.ui().CustomItem2->trigger();
    QCOMPARE(script.openings(), 0);
    const QString missing = f.db.userDataDir() + QStringLiteral("missing.bmp");
    QVERIFY(f.db.exec(test::TestDatabases::Database::PartPrograms,
                      QStringLiteral("update gages set PictureLink = ? where S_COUNTER = 12"), {missing}));
    form.dataStore().ReopenKitGages(true);
    QVERIFY(kitLines.locate(QStringLiteral("S_COUNTER"), 12));
    form.ui().CustomItem2->trigger();
    QCOMPARE(script.texts().size(), 1);
    QVERIFY2(script.texts().first().contains(missing), qPrintable(script.texts().first()));
}

void TestMainWindow::reportCommandsAskForAReport()
{
    struct Engine final : ReportEngine
    {
        bool preview(const QString& file) override
        {
            calls << QStringLiteral("preview ") + QFileInfo(file).fileName();
            return true;
        }
        void design(const QString& file) override { calls << QStringLiteral("design ") + QFileInfo(file).fileName(); }
        QStringList calls;
    } engine;

    MainWindowFixture f;
    QVERIFY(f.create());
    TForm1& form = f.open();
    MainWindowPeers peers;
    peers.printReport = new TPrintReport({QStringLiteral("Kit.qr2")}, QStringLiteral("Kit.qr2"), &form);
    form.setPeers(peers);
    form.setReportEngine(&engine);

    ModalScript script;
    QStringList captions;
    const auto press = pressChooseReportOk(captions);
    for (int i = 0; i < 4; ++i)
        script.then(press);
    form.ui().AdvToolBarButton4->click();
    form.ui().PrintReport1->trigger();
    form.ui().PreviewReport1->trigger();
    form.ui().EditReport1->trigger();
    QCOMPARE(captions, (QStringList{QStringLiteral("Print"), QStringLiteral("Print"), QStringLiteral("Preview"),
                                    QStringLiteral("Edit")}));
    QCOMPARE(engine.calls, (QStringList{QStringLiteral("preview Kit.qr2"), QStringLiteral("preview Kit.qr2"),
                                        QStringLiteral("preview Kit.qr2"), QStringLiteral("design Kit.qr2")}));
}

void TestMainWindow::reportCommandsWorkWithoutData()
{
    // A server named without a host: the connection stops and the program runs without data.
    MainWindowFixture f;
    QVERIFY(f.create());
    f.program.config.UseMySQL = true;
    f.program.config.MySQLHost.clear();
    QVERIFY(ReportFile::save(f.program.userDataDir + QStringLiteral("Kit.qr2"), test::kitReport(), false, nullptr));
    TForm1& form = f.open();
    QVERIFY(!form.creationCompleted());
    QVERIFY(!f.prompt.messages.isEmpty());
    // The reports are listed all the same.
    QCOMPARE(form.reportList(), QStringList{QStringLiteral("Kit.qr2")});
    MainWindowPeers peers;
    peers.printReport = new TPrintReport(form.reportList(), QStringLiteral("kit"), &form);
    form.setPeers(peers);
    BandReportEngine engine(&form.dataStore(), f.program.config, f.program.userDataDir, &form);
    form.setReportEngine(&engine);

    // Print Kit and Preview Report ask for a report and show its pages, without rows.
    ModalScript script;
    QStringList captions;
    const auto press = pressChooseReportOk(captions);
    script.then(press);
    script.then(press);
    form.ui().AdvToolBarButton4->click();
    form.ui().PreviewReport1->trigger();
    QCOMPARE(captions, (QStringList{QStringLiteral("Print"), QStringLiteral("Preview")}));
    QCOMPARE(engine.openPreviews().size(), 2);
    for (ReportPreview* preview : engine.openPreviews()) {
        QCOMPARE(preview->reportFile(), f.program.userDataDir + QStringLiteral("Kit.qr2"));
        QCOMPARE(preview->pageCount(), 1);
    }

    // "Edit Report..." opens the designer on the report the name refers to, named as it was handed in.
    QString designerCaption;
    ReportDefinition designed;
    script.then(press);
    script.then([&](QWidget* window) {
        auto* designer = qobject_cast<ReportDesigner*>(window);
        QVERIFY(designer != nullptr);
        designerCaption = designer->windowTitle();
        designed = designer->report();
        designer->reject();
    });
    form.ui().EditReport1->trigger();
    QVERIFY(script.allStepsRun());
    QCOMPARE(designerCaption, QStringLiteral("Kit.qr2"));
    QCOMPARE(designed, test::kitReport());
    QVERIFY(f.prompt.questions.isEmpty());
}
