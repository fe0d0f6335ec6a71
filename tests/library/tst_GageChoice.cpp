/*
 * Exercises TGageChoice, the always-on-top "Gage Alternates" window with a toolbar and a gage
 * grid. The tests cover its built appearance, read-only gating, hiding on close, layout from the
 * ini copy beside the executable, and its commands run against a ConnectedStore. The window is
 * built either without a data store, so alternates() is null and its commands do nothing, or on
 * the store's shared datasets, where its grid shows the store's library dataset. A RecordingPrompt
 * records messages, warnings, questions and busy-cursor toggles, so each command's user-visible
 * effect can be checked without dialogs.
 */
#include "library/TGageChoice.h"

#include "ConnectedStore.h"
#include "RecordingPrompt.h"
#include "TestDatabases.h"
#include "config/AppConfig.h"
#include "data/DataStore.h"
#include "data/Dataset.h"
#include "grid/DataGrid.h"
#include "grid/DatasetModel.h"
#include "grid/GridColumn.h"
#include "grid/GridTreeView.h"
#include "library/PictureView.h"
#include "library/TSingleImage.h"
#include "workflow/GageAlternates.h"

#include <QAction>
#include <QCoreApplication>
#include <QFont>
#include <QScreen>
#include <QScrollBar>
#include <QSignalSpy>
#include <QFile>
#include <QImage>
#include <QMenu>
#include <QPushButton>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>

using namespace morvale;
using morvale::test::ConnectedStore;
using morvale::test::RecordingPrompt;
using morvale::test::TestDatabases;

class TestGageChoice : public QObject
{
    Q_OBJECT
private slots:
    void window();
    void readOnlyMode_data();
    void readOnlyMode();
    void exitAndCloseBoxHide();
    void layoutFromTheDefaultCopy();
    void commandsOnTheSharedDatasets();
    void pictureOfTheCurrentGage();
};

void TestGageChoice::window()
{
    // Built with a null data store, which keeps every command in this test a no-op.
    RecordingPrompt prompt;
    AppConfig config;
    TGageChoice window(nullptr, prompt, config);
    QCOMPARE(window.objectName(), QStringLiteral("GageChoice"));
    QCOMPARE(window.windowTitle(), QStringLiteral("Gage Alternates"));
    QVERIFY(window.isWindow());
    QVERIFY(!window.isModal());
    QVERIFY(window.windowFlags() & Qt::WindowStaysOnTopHint);
    QVERIFY(window.windowFlags() & Qt::WindowCloseButtonHint);
    QVERIFY(!(window.windowFlags() & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint)));

    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // The designed height, and wide enough for every column (on a screen that has room for them).
    QCOMPARE(window.height(), 261);
    QVERIFY(window.width() > 433);
    QVERIFY(window.width() < window.screen()->availableGeometry().width());
    QCOMPARE(window.grid()->view()->horizontalScrollBar()->maximum(), 0);

    // The toolbar is found by object name. It is 43 pixels tall and sits at the top, and the grid
    // starts right below it at y 43 and reaches the window's bottom edge.
    auto* toolBar = window.findChild<QToolBar*>(QStringLiteral("AdvToolBar1"));
    QVERIFY(toolBar);
    QCOMPARE(toolBar->height(), 43);
    QCOMPARE(toolBar->y(), 0);
    QCOMPARE(window.exitButton()->text(), QStringLiteral("Exit"));
    QCOMPARE(window.substituteButton()->text(), QStringLiteral("Substitute"));
    for (QToolButton* button : {window.exitButton(), window.substituteButton()}) {
        QVERIFY(!button->icon().isNull());
        QCOMPARE(button->toolButtonStyle(), Qt::ToolButtonTextBesideIcon);
        // Picture and caption fit in the band.
        QVERIFY(button->sizeHint().height() <= 43);
    }
    QVERIFY(window.exitButton()->x() < window.substituteButton()->x());

    DataGrid* grid = window.grid();
    QCOMPARE(grid->objectName(), QStringLiteral("cxGrid1"));
    QCOMPARE(grid->viewName(), QStringLiteral("cxGrid1DBTableView1"));
    QCOMPARE(grid->y(), 43);
    QCOMPARE(grid->geometry().bottom(), window.height() - 1);
    // Column component names are the view name plus the field name, in this order; captions differ
    // from field names for the first, second, fifth, sixth and ninth columns.
    const QStringList components{"CheckedOut", "Gage_ID",      "GageSN",       "Suffix",        "GageDescription",
                                 "GageLocation", "PictureLink", "Active",       "CheckedOutKit", "Machine"};
    const QStringList captions{"IN",       "gage_id",     "GageSN", "Suffix", "Description",
                               "Location", "PictureLink", "Active", "Kit#",   "Machine"};
    QCOMPARE(grid->columnCount(), components.size());
    for (int i = 0; i < grid->columnCount(); ++i) {
        QCOMPARE(grid->column(i).componentName, QStringLiteral("cxGrid1DBTableView1") + components[i]);
        QCOMPARE(grid->column(i).caption, captions[i]);
        QVERIFY(grid->column(i).inQuickList);
    }
    const GridColumn& in = grid->column(0);
    QVERIFY(in.headerAlignment & Qt::AlignHCenter);
    QCOMPARE(in.alignmentHorz, AlignmentHorz::Center);
    // The in-column maps each status value to a picture index, pairing values and pictures by
    // position, for example value 0 to picture 4 and value 10 to picture 14.
    const QList<int> values{0, 1, 15, 18, 10, 16, 17};
    const QList<int> pictures{4, 1, 15, 18, 14, 16, 17};
    QCOMPARE(in.statusItems.size(), values.size());
    for (int i = 0; i < values.size(); ++i) {
        QCOMPARE(in.statusItems[i].value, values[i]);
        QCOMPARE(in.statusItems[i].imageIndex, pictures[i]);
    }
    QCOMPARE(in.statusItem(1)->description, QStringLiteral("OUT"));
    // Value 2 is not among the status values, so the lookup returns null instead of an item.
    QVERIFY(!in.statusItem(2));
    QVERIFY(grid->isRowIndicatorVisible());
    QVERIFY(!grid->isGroupByBoxVisible());
    QVERIFY(!grid->isGroupingAllowed());

    QStringList items;
    // Popup items are numbered from 1, and their object names carry the same number.
    for (int i = 1; i <= 5; ++i) {
        QCOMPARE(window.popupItem(i)->objectName(), QStringLiteral("CustomItem%1").arg(i));
        items << window.popupItem(i)->text();
    }
    QCOMPARE(items, QStringList({"Jump to Kit", "Check-In", "Check-Out", "Picture", "Refresh"}));
    QCOMPARE(window.popupMenu()->actions().size(), 5);

    // Without data the commands do nothing and say nothing.
    QVERIFY(!window.alternates());
    window.AdvToolBarButton2Click();
    window.CustomItem4Click();
    QVERIFY(prompt.messages.isEmpty());
}

void TestGageChoice::readOnlyMode_data()
{
    QTest::addColumn<bool>("readOnly");
    QTest::newRow("read-only") << true;
    QTest::newRow("read and write") << false;
}

void TestGageChoice::readOnlyMode()
{
    QFETCH(bool, readOnly);
    RecordingPrompt prompt;
    AppConfig config;
    config.ReadOnly = readOnly;
    // The read-only flag is read in the constructor. The commands that change data or move the
    // program list are disabled, while Picture, Refresh and Exit stay usable.
    TGageChoice window(nullptr, prompt, config);
    QCOMPARE(window.substituteButton()->isEnabled(), !readOnly);
    QCOMPARE(window.popupItem(1)->isEnabled(), !readOnly); // Jump to Kit
    QCOMPARE(window.popupItem(2)->isEnabled(), !readOnly); // Check-In
    QCOMPARE(window.popupItem(3)->isEnabled(), !readOnly); // Check-Out
    QVERIFY(window.popupItem(4)->isEnabled());              // Picture
    QVERIFY(window.popupItem(5)->isEnabled());              // Refresh
    QVERIFY(window.exitButton()->isEnabled());
    // Applied once, at creation: a later change of the setting does not undo it.
    config.ReadOnly = !readOnly;
    QCOMPARE(window.substituteButton()->isEnabled(), !readOnly);
}

void TestGageChoice::exitAndCloseBoxHide()
{
    RecordingPrompt prompt;
    AppConfig config;
    TGageChoice window(nullptr, prompt, config);
    // QPointer becomes null if the window is deleted. It must stay set after close(), so closing
    // only hides the window.
    QPointer<TGageChoice> alive(&window);

    window.showAlternates();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QTest::mouseClick(window.exitButton(), Qt::LeftButton);
    QVERIFY(!window.isVisible());

    // A caption set while hidden must survive the next showAlternates() and the close that
    // follows.
    window.setCaption(QStringLiteral("Gage Alternates - SN-1"));
    window.showAlternates();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QVERIFY(window.close());
    QVERIFY(!window.isVisible());
    QVERIFY(alive);
    QCOMPARE(window.windowTitle(), QStringLiteral("Gage Alternates - SN-1"));
}

// The window takes its layout from the copy beside the program file at every start.
void TestGageChoice::layoutFromTheDefaultCopy()
{
    const QString copy = QCoreApplication::applicationDirPath() + QStringLiteral("/Morvale.ini");
    // The test needs the executable's directory free of an ini copy, and the scope guard removes
    // the one it writes even when a check fails part way.
    QVERIFY(!QFile::exists(copy));
    const auto removeCopy = qScopeGuard([&] { QFile::remove(copy); });
    {
        QFile file(copy);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // The sections hide the Machine column and make GageSN 140 wide and first.
        file.write("[GageChoice.cxGrid1DBTableView1/cxGrid1DBTableView1Machine: TcxGridDBColumn]\n=\nVisible=False\n"
                   "[GageChoice.cxGrid1DBTableView1/cxGrid1DBTableView1GageSN: TcxGridDBColumn]\n=\nWidth=140\n"
                   "Index=0\n");
    }
    RecordingPrompt prompt;
    AppConfig config;
    TGageChoice window(nullptr, prompt, config);
    QVERIFY(!window.grid()->isColumnVisible(QStringLiteral("cxGrid1DBTableView1Machine")));
    QCOMPARE(window.grid()->columnWidth(QStringLiteral("cxGrid1DBTableView1GageSN")), 140);
    QCOMPARE(window.grid()->visibleComponentNames().first(), QStringLiteral("cxGrid1DBTableView1GageSN"));

    // With the copy gone, a second window falls back to the designed layout, which is the baseline
    // for the width arithmetic below.
    QFile::remove(copy);
    TGageChoice designed(nullptr, prompt, config);
    QVERIFY(designed.grid()->isColumnVisible(QStringLiteral("cxGrid1DBTableView1Machine")));
    QCOMPARE(designed.grid()->visibleComponentNames().first(), QStringLiteral("cxGrid1DBTableView1CheckedOut"));
    // The first size follows the columns as the layout has them.
    const int widerSerial = 140 - designed.grid()->columnWidth(QStringLiteral("cxGrid1DBTableView1GageSN"));
    const int noMachine = designed.grid()->columnWidth(QStringLiteral("cxGrid1DBTableView1Machine"));
    // The first width follows the visible columns. It grows by the extra GageSN width and shrinks
    // by the hidden Machine column, so a designed GageSN of 100 and a Machine of 80 give designed
    // + 40 − 80.
    QCOMPARE(window.firstSize().width(), designed.firstSize().width() + widerSerial - noMachine);
}

// The window's buttons and items run the gage commands on the main window's datasets.
void TestGageChoice::commandsOnTheSharedDatasets()
{
    ConnectedStore data;
    QVERIFY2(data.open(), qPrintable(data.errorText()));
    AppConfig config;
    TGageChoice window(&data.store, data.prompt, config);
    QVERIFY(window.alternates());
    Dataset& programs = *data.store.programs();
    Dataset& kitLines = *data.store.kitLines();
    Dataset& library = *data.store.library();
    QCOMPARE(window.grid()->dataset(), &library);
    QVERIFY(library.isActive());

    // Jump to Kit: the gage out with kit 2 moves the program list there.
    QVERIFY(library.locate(QStringLiteral("gage_id"), 4));
    window.popupItem(1)->trigger();
    QCOMPARE(programs.asInteger(QStringLiteral("P_ID")), 2);
    QVERIFY(library.locate(QStringLiteral("gage_id"), 1));
    window.popupItem(1)->trigger();
    QCOMPARE(data.prompt.messages, QStringList{QStringLiteral("No Kit ID")});

    // Substitute: the copy B of SN-2 goes on program 1's line of SN-2 A. The copy the line links is marked
    // before and after; the first gage of the serial is current afterwards.
    QVERIFY(programs.locate(QStringLiteral("P_ID"), 1));
    QVERIFY(kitLines.locate(QStringLiteral("S_COUNTER"), 11));
    QVERIFY(window.alternates()->chooseAlternate());
    QCOMPARE(window.windowTitle(), QStringLiteral("Gage Alternates - SN-2"));
    QCOMPARE(window.grid()->datasetModel()->rowCount(), 2);
    // The gages marked as linked from the current kit line. A row counts only when its bold font
    // and its tooltip agree, and a mismatch is logged so a half-applied mark shows up.
    const auto marked = [&window] {
        QList<int> gages;
        const DatasetModel* model = window.grid()->datasetModel();
        for (int row = 0; row < model->rowCount(); ++row) {
            const QModelIndex in = model->index(row, 0);
            const bool bold = in.data(Qt::FontRole).value<QFont>().bold();
            const bool noted = in.data(Qt::ToolTipRole).toString().endsWith(QLatin1String(" - on the current kit line"));
            if (bold != noted)
                qWarning("row %d: bold and tooltip differ", row);
            if (bold && noted)
                gages << model->index(row, 1).data().toInt();
        }
        return gages;
    };
    QCOMPARE(marked(), QList<int>{2});
    QVERIFY(library.locate(QStringLiteral("gage_id"), 3));
    QSignalSpy answers(&window, &TGageChoice::answered);
    QTest::mouseClick(window.substituteButton(), Qt::LeftButton);
    const auto kits = TestDatabases::Database::PartPrograms;
    QCOMPARE(data.db.scalar(kits, QStringLiteral("select T_LINK from gages where S_COUNTER = 11")).toInt(), 3);
    QCOMPARE(data.db.scalar(kits, QStringLiteral("select Suffix from gages where S_COUNTER = 11")).toString(),
             QStringLiteral("B"));
    QCOMPARE(marked(), QList<int>{3});
    // After substituting, the current library row is gage 2, the first gage of the serial, not
    // gage 3 that was just chosen.
    QCOMPARE(library.asInteger(QStringLiteral("gage_id")), 2);
    QCOMPARE(answers.last().first().toString(), QStringLiteral("Substituted SN-2 B for A on 100-200 OP 10"));

    // A refusal is a warning.
    QVERIFY(kitLines.locate(QStringLiteral("S_COUNTER"), 10)); // SN-1
    data.prompt.messages.clear();
    window.AdvToolBarButton2Click();
    QCOMPARE(data.prompt.warnings, QStringList{QStringLiteral("Not the Same GageSN\nCan't Change it")});
    QCOMPARE(marked(), QList<int>{}); // SN-1's gage is not among the SN-2 gages

    // Refresh re-reads with the wait cursor, keeping the filter.
    data.prompt.busy.clear();
    window.popupItem(5)->trigger();
    // Refresh wraps the re-read in a busy cursor that is switched on and then off. The record
    // count of 2 shows the SN-2 filter survives the re-read.
    QCOMPARE(data.prompt.busy, QList<bool>({true, false}));
    QCOMPARE(library.recordCount(), 2);

    // Check-Out asks first; No changes nothing.
    window.popupItem(3)->trigger();
    QCOMPARE(data.prompt.questions, QStringList{QStringLiteral("Do You Want to Check This Gage Out?")});
}

void TestGageChoice::pictureOfTheCurrentGage()
{
    ConnectedStore data;
    QVERIFY2(data.open(), qPrintable(data.errorText()));
    QTemporaryDir dir;
    // A 20 by 10 image is written to a temporary file, and gage 1's PictureLink is pointed at it
    // in the library database.
    const QString path = dir.filePath(QStringLiteral("gage.png"));
    QImage image(20, 10, QImage::Format_RGB32);
    image.fill(Qt::darkGreen);
    QVERIFY(image.save(path));
    QVERIFY(data.db.exec(TestDatabases::Database::GageLibrary,
                         QStringLiteral("update gagemaster set PictureLink = ? where gage_id = 1"), {path}));

    AppConfig config;
    TGageChoice window(&data.store, data.prompt, config);
    TSingleImage picture;
    // Refresh re-reads the library, so the updated PictureLink is seen before gage 1 is selected.
    window.popupItem(5)->trigger();
    QVERIFY(data.store.library()->locate(QStringLiteral("gage_id"), 1));

    bool shown = false;
    // The zero-delay timer can only fire while an event loop runs inside the Picture trigger, that
    // is, while the picture window is open. It records that the window shows a picture and presses
    // OK so trigger() returns.
    QTimer::singleShot(0, &picture, [&] {
        shown = picture.isVisible() && !picture.image()->picture().isNull();
        picture.okButton()->click();
    });
    window.popupItem(4)->trigger();
    QVERIFY(shown);
    QCOMPARE(picture.image()->picture().size(), QSizeF(20, 10));
}

QTEST_MAIN(TestGageChoice)
#include "tst_GageChoice.moc"
