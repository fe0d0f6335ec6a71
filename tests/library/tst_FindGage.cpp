/*
 * Checks the Find Gage dialog built by TFindGage: its fixed size, widget places, captions and
 * buttons, the tab order, which Look In item the constructor's index selects, the focus and
 * selection each time it is shown, and its result and SQL statement after closing by button or
 * key. Widgets are looked up by object name through child(), labels by their caption. Each test
 * builds its own dialog, and those that type or press keys show it and wait until it is active,
 * since focus only moves in an active window.
 */
#include "library/TFindGage.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

using morvale::TFindGage;

class TestFindGage : public QObject
{
    Q_OBJECT
private slots:
    void layout();
    void tabOrder();
    void findIndexAtCreation_data();
    void findIndexAtCreation();
    void focusAndSelectionOnEveryShowing();
    void closing_data();
    void closing();
};

namespace {

// A missing name ends the whole run with qFatal, since every caller dereferences the pointer
// straight away.
template<typename T>
T* child(const QWidget& parent, const char* name)
{
    T* widget = parent.findChild<T*>(QLatin1String(name));
    if (!widget)
        qFatal("no %s", name);
    return widget;
}

// Returns the first label whose text equals the caption exactly, or nullptr.
QLabel* labelWithText(const QWidget& parent, const QString& text)
{
    const auto labels = parent.findChildren<QLabel*>();
    for (QLabel* label : labels) {
        if (label->text() == text)
            return label;
    }
    return nullptr;
}

} // namespace

void TestFindGage::layout()
{
    // -1 asks for no Look In item to be chosen.
    TFindGage dialog(-1);
    QCOMPARE(dialog.objectName(), QStringLiteral("FindGage"));
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Find Gage"));
    QVERIFY(dialog.isModal());
    QCOMPARE(dialog.size(), QSize(219, 190));
    // Equal minimum and maximum sizes make the dialog non-resizable at 219 by 190.
    QCOMPARE(dialog.minimumSize(), dialog.maximumSize());
    QVERIFY(!(dialog.windowFlags() & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint)));

    const auto edit1 = child<QLineEdit>(dialog, "Edit1");
    const auto edit2 = child<QLineEdit>(dialog, "Edit2");
    const auto combo = child<QComboBox>(dialog, "ComboBox1");
    const auto find = child<QPushButton>(dialog, "AdvGlowButton1");
    const auto cancel = child<QPushButton>(dialog, "AdvGlowButton2");
    QCOMPARE(edit1->pos(), QPoint(75, 29));
    QCOMPARE(edit1->width(), 121);
    QVERIFY(edit1->text().isEmpty());
    QCOMPARE(edit2->pos(), QPoint(75, 65));
    QCOMPARE(edit2->width(), 121);
    QCOMPARE(combo->pos(), QPoint(57, 105));
    QCOMPARE(combo->width(), 139);
    QVERIFY(!combo->isEditable());
    // Six Look In items, the last being "Crib Incomplete".
    QCOMPARE(combo->count(), 6);
    QCOMPARE(combo->itemText(5), QStringLiteral("Crib Incomplete"));
    QCOMPARE(find->geometry(), QRect(16, 144, 81, 29));
    QCOMPARE(find->text(), QStringLiteral("Find"));
    QVERIFY(find->isDefault());
    QVERIFY(!find->icon().isNull());
    QCOMPARE(cancel->geometry(), QRect(124, 144, 81, 29));
    QCOMPARE(cancel->text(), QStringLiteral("Cancel"));
    QVERIFY(!cancel->icon().isNull());

    // Each caption with its designed top-left place and the widget it labels as buddy.
    const struct
    {
        const char* text;
        QPoint place;
        QWidget* buddy;
    } labels[] = {{"Gage SN:", {24, 32}, edit1}, {"Suffix:", {24, 68}, edit2}, {"Look In:", {12, 108}, combo}};
    for (const auto& expected : labels) {
        QLabel* label = labelWithText(dialog, QLatin1String(expected.text));
        QVERIFY2(label, expected.text);
        QCOMPARE(label->buddy(), expected.buddy);
        // At its place, or further left when the font is too wide for the room: the whole caption shows
        // and stops short of its box.
        QCOMPARE(label->y(), expected.place.y());
        QVERIFY(label->x() >= 0 && label->x() <= expected.place.x());
        // When the caption fits in the gap to its buddy less 3 pixels, it must sit exactly at its
        // place; for "Gage SN:" the gap is 75 - 24 - 3 = 48 pixels.
        if (label->sizeHint().width() < expected.buddy->x() - expected.place.x() - 3)
            QCOMPARE(label->x(), expected.place.x());
        QVERIFY(label->width() >= label->sizeHint().width());
        QVERIFY(label->geometry().right() < expected.buddy->x());
    }
}

void TestFindGage::tabOrder()
{
    TFindGage dialog(-1);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowActive(&dialog));
    // Tab runs from the two edits to Find and Cancel and only then to the combo box, and wraps
    // back to Edit1.
    const QStringList expected{"Edit1", "Edit2", "AdvGlowButton1", "AdvGlowButton2", "ComboBox1", "Edit1"};
    QCOMPARE(QApplication::focusWidget()->objectName(), expected.first());
    for (qsizetype i = 1; i < expected.size(); ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget()->objectName(), expected[i]);
    }
}

// Indexes 0 to 5 select that item; anything outside the six items, such as 6 or -7, selects none.
void TestFindGage::findIndexAtCreation_data()
{
    QTest::addColumn<int>("findIndex");
    QTest::addColumn<int>("selected");
    QTest::newRow("none") << -1 << -1;
    QTest::newRow("All") << 0 << 0;
    QTest::newRow("Crib") << 3 << 3;
    QTest::newRow("last item") << 5 << 5;
    QTest::newRow("beyond the list") << 6 << -1;
    QTest::newRow("below -1") << -7 << -1;
}

void TestFindGage::findIndexAtCreation()
{
    QFETCH(int, findIndex);
    QFETCH(int, selected);
    TFindGage dialog(findIndex);
    QCOMPARE(dialog.lookInIndex(), selected);
}

void TestFindGage::focusAndSelectionOnEveryShowing()
{
    TFindGage dialog(-1);
    const auto edit1 = child<QLineEdit>(dialog, "Edit1");
    const auto edit2 = child<QLineEdit>(dialog, "Edit2");
    dialog.show();
    QVERIFY(QTest::qWaitForWindowActive(&dialog));
    // The apostrophe in the serial is typed like any other character.
    QTest::keyClicks(edit1, QStringLiteral("12'A"));
    edit2->setFocus();
    QTest::keyClicks(edit2, QStringLiteral("B"));
    // Rejecting only hides the dialog, so the same object and its texts are shown again below.
    dialog.reject();

    dialog.show();
    QVERIFY(QTest::qWaitForWindowActive(&dialog));
    QCOMPARE(QApplication::focusWidget(), edit1);
    // Each showing puts focus back on Edit1 with its whole text selected.
    QCOMPARE(edit1->selectedText(), QStringLiteral("12'A"));
    // Typing replaces the selected serial; the suffix stays as the user left it.
    QTest::keyClicks(edit1, QStringLiteral("SN-1"));
    QCOMPARE(dialog.serial(), QStringLiteral("SN-1"));
    QCOMPARE(dialog.suffix(), QStringLiteral("B"));
}

void TestFindGage::closing_data()
{
    QTest::addColumn<QString>("how");
    QTest::addColumn<int>("result");
    QTest::newRow("Find") << "Find" << int(QDialog::Accepted);
    QTest::newRow("Enter") << "Enter" << int(QDialog::Accepted);
    QTest::newRow("Cancel") << "Cancel" << int(QDialog::Rejected);
    QTest::newRow("Escape") << "Escape" << int(QDialog::Rejected);
}

void TestFindGage::closing()
{
    QFETCH(QString, how);
    QFETCH(int, result);

    // Created with item 1 but changed to 2 before closing, so the checks see the user's choice,
    // not the initial one.
    TFindGage dialog(1);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowActive(&dialog));
    QTest::keyClicks(child<QLineEdit>(dialog, "Edit1"), QStringLiteral("SN-3"));
    child<QComboBox>(dialog, "ComboBox1")->setCurrentIndex(2);

    if (how == QLatin1String("Find"))
        QTest::mouseClick(child<QPushButton>(dialog, "AdvGlowButton1"), Qt::LeftButton);
    else if (how == QLatin1String("Cancel"))
        QTest::mouseClick(child<QPushButton>(dialog, "AdvGlowButton2"), Qt::LeftButton);
    else
        QTest::keyClick(QApplication::focusWidget(), how == QLatin1String("Enter") ? Qt::Key_Return : Qt::Key_Escape);

    QVERIFY(!dialog.isVisible());
    QCOMPARE(dialog.result(), result);
    // Whatever way it closed, the dialog keeps the choice (it is stored at the program's end).
    QCOMPARE(dialog.lookInIndex(), 2);
    // The statement is built from the typed serial and, with Look In item 2, ends with the
    // P_CHECKED_OUT condition; it is available after rejection too.
    QCOMPARE(dialog.statement(),
             QStringLiteral("select * from programs where p_id in (select s_id from gages where (gagesn='SN-3'))"
                            "and (P_CHECKED_OUT=1)"));
}

QTEST_MAIN(TestFindGage)
#include "tst_FindGage.moc"
