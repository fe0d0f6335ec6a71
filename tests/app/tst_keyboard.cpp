#include "ModalScript.h"
#include "RecordingPrompt.h"
#include "TestDatabases.h"

#include "about/TAbout.h"
#include "app/StartUp.h"
#include "config/Program.h"
#include "settings/TSettings.h"
#include "grid/DataGrid.h"
#include "grid/GridTreeView.h"
#include "library/TFindGage.h"
#include "library/TGageChoice.h"
#include "library/TSingleImage.h"
#include "mainwindow/TForm1.h"
#include "reports/TPrintReport.h"

#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QAction>
#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QRadioButton>
#include <QSignalSpy>
#include <QStatusBar>
#include <QTabBar>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>
#include <QtTest>

#include <memory>

using namespace morvale;

namespace {

// The controls of a window a user works with: buttons, boxes, lists and tab bars that are shown and
// enabled. Parts that are pieces of another control are left out: the buttons inside a text box, the
// scroll buttons of a tab bar, the text box of a drop-down list; so are the grids' column headers, whose
// sorting, moving and grouping are done with the mouse (the filter row's boxes in them do count).
QList<QWidget*> controls(QWidget* window)
{
    QList<QWidget*> result;
    const QList<QWidget*> children = window->findChildren<QWidget*>();
    for (QWidget* w : children) {
        if (!w->isVisibleTo(window) || !w->isEnabled())
            continue;
        const bool part = qobject_cast<QLineEdit*>(w->parentWidget()) || qobject_cast<QTabBar*>(w->parentWidget())
                          || qobject_cast<QComboBox*>(w->parentWidget());
        if (part)
            continue;
        if (qobject_cast<QHeaderView*>(w))
            continue;
        if (qobject_cast<QAbstractButton*>(w) || qobject_cast<QLineEdit*>(w) || qobject_cast<QComboBox*>(w)
            || qobject_cast<QAbstractItemView*>(w) || qobject_cast<QTabBar*>(w) || qobject_cast<QAbstractSpinBox*>(w))
            result << w;
    }
    return result;
}

QString describe(const QWidget* w)
{
    return QStringLiteral("%1 \"%2\" (%3)")
        .arg(QLatin1String(w->metaObject()->className()), w->objectName(),
             qobject_cast<const QAbstractButton*>(w) ? qobject_cast<const QAbstractButton*>(w)->text() : QString());
}

// Presses Tab until the focus comes round again; the widgets it rested on.
QList<QWidget*> tabRound(QWidget* window)
{
    QList<QWidget*> reached;
    for (int i = 0; i < 100; ++i) {
        QWidget* focus = QApplication::focusWidget();
        if (!focus || !window->isAncestorOf(focus) || reached.contains(focus))
            break;
        reached << focus;
        QTest::keyClick(focus, Qt::Key_Tab);
    }
    return reached;
}

// Puts the focus on the first control of the window's Tab order that takes it (below, a widget).
void focusFirst(QWidget* below)
{
    for (QWidget* w = below->nextInFocusChain(); w && w != below; w = w->nextInFocusChain()) {
        if (below->isAncestorOf(w) && (w->focusPolicy() & Qt::TabFocus) && w->isVisible() && w->isEnabled()) {
            w->setFocus(Qt::TabFocusReason);
            return;
        }
    }
}

bool isReached(const QWidget* control, const QList<QWidget*>& reached)
{
    // Tab stops at the chosen one of a group of radio buttons; the arrow keys choose among them.
    const auto* radio = qobject_cast<const QRadioButton*>(control);
    for (const QWidget* w : reached) {
        if (w == control || control->isAncestorOf(w) || w->focusProxy() == control || control->focusProxy() == w)
            return true;
        if (radio && radio->autoExclusive() && qobject_cast<const QRadioButton*>(w)
            && w->parentWidget() == control->parentWidget())
            return true;
    }
    return false;
}

} // namespace

// Everything without the mouse: the menus open with Alt and their letter, the commands that have a
// standard key carry it, toolbar buttons explain themselves, Tab reaches every control of every window,
// and the popup menus of the grids open from the keyboard.
class TestKeyboard : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void menuTitles_data();
    void menuTitles();
    void standardKeys_data();
    void standardKeys();
    void toolTips();
    void tabReachesEveryControl_data();
    void tabReachesEveryControl();
    void settingsTabsByKeyboard();
    void gridPopupsByKeyboard();

private:
    TForm1* shownForm();

    std::unique_ptr<test::TestDatabases> m_db;
    std::unique_ptr<Program> m_program;
    test::RecordingPrompt m_prompt;
    std::unique_ptr<StartUp> m_startUp;
};

void TestKeyboard::init()
{
    m_db = std::make_unique<test::TestDatabases>();
    QVERIFY2(m_db->create(QStringLiteral("file")), qPrintable(m_db->errorText()));
    m_program = std::make_unique<Program>();
    m_program->userDataDir = m_db->userDataDir();
    QFile ini(m_program->configFilePath());
    QVERIFY(ini.open(QIODevice::WriteOnly));
    ini.write("[Databases]\nUseMySQL=0\n");
    ini.close();
    QFile report(m_db->userDataDir() + QStringLiteral("Kit.qr2"));
    QVERIFY(report.open(QIODevice::WriteOnly));
    report.close();
    m_startUp = std::make_unique<StartUp>(*m_program);
    m_startUp->createWindows(&m_prompt);
    QVERIFY(m_startUp->mainWindow()->creationCompleted());
}

void TestKeyboard::cleanup()
{
    m_startUp.reset();
    m_program.reset();
    m_db.reset();
}

TForm1* TestKeyboard::shownForm()
{
    TForm1* form = m_startUp->mainWindow();
    form->show();
    form->activateWindow();
    if (!QTest::qWaitForWindowActive(form))
        qWarning("the main window did not become active");
    return form;
}

void TestKeyboard::menuTitles_data()
{
    QTest::addColumn<QString>("menu");
    QTest::addColumn<QString>("caption"); // as shown
    QTest::addColumn<int>("key");         // with Alt
    QTest::newRow("File") << "File1" << "File" << int(Qt::Key_F);
    QTest::newRow("Edit") << "Edit1" << "Edit" << int(Qt::Key_E);
    QTest::newRow("View") << "View1" << "View" << int(Qt::Key_V);
    QTest::newRow("Help") << "Help1" << "Help" << int(Qt::Key_H);
}

void TestKeyboard::menuTitles()
{
    QFETCH(QString, menu);
    QFETCH(QString, caption);
    QFETCH(int, key);
    TForm1* form = shownForm();
    auto* titled = form->findChild<QMenu*>(menu);
    QVERIFY(titled);
    QCOMPARE(titled->title().remove(QLatin1Char('&')), caption);
    QCOMPARE(QKeySequence::mnemonic(titled->title()), QKeySequence(Qt::ALT | Qt::Key(key)));

    // Alt and the letter open the menu on its first item (an empty menu has none to show).
    QTest::keyClick(form, Qt::Key(key), Qt::AltModifier);
    QTRY_COMPARE(form->menuBar()->activeAction(), titled->menuAction());
    if (!titled->actions().isEmpty()) {
        QTRY_VERIFY(titled->isVisible());
        QCOMPARE(titled->activeAction(), titled->actions().constFirst());
        QTest::keyClick(titled, Qt::Key_Escape);
        QTRY_VERIFY(!titled->isVisible());
    }
}

void TestKeyboard::standardKeys_data()
{
    QTest::addColumn<QString>("item");
    QTest::addColumn<QKeySequence>("key");
    QTest::addColumn<QString>("opens"); // the modal window the command opens, if any

    QTest::newRow("Refresh") << "Refresh1" << QKeySequence(Qt::Key_F5) << "";
    QTest::newRow("Find Gage") << "FindGage1" << QKeySequence(Qt::CTRL | Qt::Key_F) << "FindGage";
    QTest::newRow("Print Report") << "PrintReport1" << QKeySequence(Qt::CTRL | Qt::Key_P) << "PrintReport";
    QTest::newRow("Exit") << "Exit1" << QKeySequence(Qt::CTRL | Qt::Key_Q) << "";
}

void TestKeyboard::standardKeys()
{
    QFETCH(QString, item);
    QFETCH(QKeySequence, key);
    QFETCH(QString, opens);
    TForm1* form = shownForm();
    auto* action = form->findChild<QAction*>(item);
    QVERIFY(action);
    // The menu lists the key beside the item.
    QCOMPARE(action->shortcut(), key);

    QSignalSpy triggered(action, &QAction::triggered);
    QSignalSpy closed(form, &TForm1::closed);
    QStringList opened;
    ModalScript script;
    script.then([&opened](QWidget* window) {
        opened << window->objectName();
        static_cast<QDialog*>(window)->reject();
    });
    // The key works wherever the focus is in the window, the grids included.
    form->kitGrid()->view()->setFocus();
    QTest::keySequence(form, key);
    QCOMPARE(triggered.size(), 1);
    QCOMPARE(opened, opens.isEmpty() ? QStringList{} : QStringList{opens});
    if (item == QLatin1String("Exit1"))
        QCOMPARE(closed.size(), 1);
    if (item == QLatin1String("Refresh1"))
        QVERIFY(!form->statusBar()->currentMessage().isEmpty());
}

void TestKeyboard::toolTips()
{
    TForm1* form = shownForm();
    QList<QToolButton*> buttons = form->findChild<QToolBar*>(QStringLiteral("AdvToolBar2"))->findChildren<QToolButton*>();
    buttons += form->findChild<QToolBar*>(QStringLiteral("AdvToolBar1"))->findChildren<QToolButton*>();
    buttons += m_startUp->gageChoice()->findChildren<QToolButton*>();
    int named = 0;
    for (QToolButton* button : buttons) {
        if (button->objectName().startsWith(QLatin1String("AdvToolBarButton"))) {
            ++named;
            QVERIFY2(!button->toolTip().isEmpty() && button->toolTip() != button->text(), qPrintable(describe(button)));
        }
    }
    QCOMPARE(named, 7);
    // A button whose command has a key says which.
    QVERIFY(form->ui().AdvToolBarButton4->toolTip().endsWith(QStringLiteral("(Ctrl+P)")));
    QVERIFY(form->ui().AdvToolBarButton6->toolTip().endsWith(QStringLiteral("(F5)")));
    QVERIFY(!form->ui().AdvEditBtn1->toolTip().isEmpty());
}

void TestKeyboard::tabReachesEveryControl_data()
{
    QTest::addColumn<QString>("window");
    QTest::newRow("main window") << "Form1";
    QTest::newRow("settings") << "Settings";
    QTest::newRow("gage alternates") << "GageChoice";
    QTest::newRow("choose report") << "PrintReport";
    QTest::newRow("about") << "About";
    QTest::newRow("picture") << "SingleImage";
    QTest::newRow("find gage") << "FindGage";
}

void TestKeyboard::tabReachesEveryControl()
{
    QFETCH(QString, window);
    TForm1* form = shownForm();
    QWidget* shown = form->objectName() == window ? form : form->findChild<QWidget*>(window);
    QVERIFY(shown && shown->isWindow());
    // The filter row's boxes are controls of the main window while it is shown.
    if (shown == form)
        form->ui().Filter1->trigger();
    // The dialogs are shown without their modal loop here; the keys are the same.
    shown->show();
    shown->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(shown));
    QTRY_COMPARE(QApplication::activeWindow(), shown);
    if (!QApplication::focusWidget() || !shown->isAncestorOf(QApplication::focusWidget()))
        focusFirst(shown);

    const QList<QWidget*> reached = tabRound(shown);
    const QList<QWidget*> all = controls(shown);
    QVERIFY(!all.isEmpty());
    for (QWidget* control : all)
        QVERIFY2(isReached(control, reached), qPrintable(describe(control) + QStringLiteral(" is out of Tab's reach")));

    // Escape closes a dialog, as its Cancel or OK does.
    if (auto* dialog = qobject_cast<QDialog*>(shown)) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        QTRY_VERIFY(!dialog->isVisible());
    }
}

void TestKeyboard::settingsTabsByKeyboard()
{
    shownForm();
    TSettings* settings = m_startUp->settings();
    settings->show();
    settings->activateWindow();
    QTRY_COMPARE(QApplication::activeWindow(), settings);
    auto* pages = settings->findChild<QTabWidget*>();
    QCOMPARE(pages->currentIndex(), 0);
    // The arrow keys choose the database type.
    auto* access = settings->findChild<QRadioButton*>(QStringLiteral("TeRadioButton1"));
    auto* server = settings->findChild<QRadioButton*>(QStringLiteral("TeRadioButton2"));
    QVERIFY(access->isChecked());
    access->setFocus();
    QTest::keyClick(access, Qt::Key_Down);
    QVERIFY(server->isChecked() && server->hasFocus());
    QTest::keyClick(server, Qt::Key_Up);
    QVERIFY(access->isChecked());
    // Ctrl+Tab goes through the pages, and Tab reaches every control on each.
    for (int page = 1; page <= pages->count(); ++page) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab, Qt::ControlModifier);
        QCOMPARE(pages->currentIndex(), page % pages->count());
        focusFirst(pages->currentWidget());
        const QList<QWidget*> reached = tabRound(settings);
        for (QWidget* control : controls(pages->currentWidget()))
            QVERIFY2(isReached(control, reached), qPrintable(describe(control)));
    }
}

void TestKeyboard::gridPopupsByKeyboard()
{
    TForm1* form = shownForm();
    const struct
    {
        DataGrid* grid;
        QMenu* popup;
    } grids[] = {{form->masterGrid(), form->ui().TePopupMenu2}, {form->kitGrid(), form->ui().TePopupMenu1}};
    for (const auto& [grid, popup] : grids) {
        QAbstractItemView* view = grid->view();
        view->setFocus();
        QTest::keyClick(view, Qt::Key_Down);
        const QRect current = view->visualRect(view->currentIndex());
        QVERIFY(current.isValid());
        // Shift+F10 opens the popup at the current row, which stays current.
        QTest::keyClick(view, Qt::Key_F10, Qt::ShiftModifier);
        QTRY_VERIFY(popup->isVisible());
        QCOMPARE(view->visualRect(view->currentIndex()), current);
        QVERIFY(qAbs(popup->pos().y() - view->viewport()->mapToGlobal(current.center()).y()) <= current.height());
        QTest::keyClick(popup, Qt::Key_Escape);
        QTRY_VERIFY(!popup->isVisible());
    }
}

QTEST_MAIN(TestKeyboard)
#include "tst_keyboard.moc"
