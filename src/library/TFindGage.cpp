/*
 * Builds a fixed-size modal dialog with serial and suffix fields, a look-in list, and Find and
 * Cancel buttons, all at fixed pixel positions. Find accepts and Cancel rejects. The caller then
 * reads serial(), suffix() and lookInIndex(), or statement(), which passes all three to
 * FindGageQuery. On showing, focus goes to the serial field with its text selected. It goes there
 * again once the window first becomes active, because activation restores the earlier focus.
 */
#include "library/TFindGage.h"

#include "ui/ScreenCentering.h"
#include "ui/StatusImages.h"
#include "workflow/FindGageQuery.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>

#include <algorithm>

namespace morvale {

namespace {

// A caption at its designed place before its box; a font wider than the designed one moves the caption
// left so that it still ends a few pixels before the box instead of running under it.
QLabel* addLabel(QWidget* parent, const QString& text, int left, int top, QWidget* buddy)
{
    constexpr int kGap = 3;
    auto* label = new QLabel(text, parent);
    label->adjustSize();
    // Example: a caption meant for x 24 before a box at x 75 stays at 24 when 40 wide (75 - 3 - 40
    // = 32). When 60 wide it moves to 12, and it never goes left of 0.
    label->move(std::max(0, std::min(left, buddy->x() - kGap - label->width())), top);
    label->setBuddy(buddy);
    return label;
}

constexpr int kEditHeight = 21;

} // namespace

// CustomizeWindowHint with only the title, system menu and close hints leaves the window without
// minimize and maximize buttons.
TFindGage::TFindGage(int findIndex, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                          | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("FindGage"));
    setWindowTitle(QStringLiteral("Find Gage"));
    setModal(true);
    setFixedSize(kClientSize);

    m_edit1 = new QLineEdit(this);
    m_edit1->setObjectName(QStringLiteral("Edit1"));
    m_edit1->setGeometry(75, 29, 121, kEditHeight);
    addLabel(this, QStringLiteral("Gage SN:"), 24, 32, m_edit1);

    m_edit2 = new QLineEdit(this);
    m_edit2->setObjectName(QStringLiteral("Edit2"));
    m_edit2->setGeometry(75, 65, 121, kEditHeight);
    addLabel(this, QStringLiteral("Suffix:"), 24, 68, m_edit2);

    m_findButton = new QPushButton(StatusImages::icon(StatusImages::Tick), QStringLiteral("Find"), this);
    m_findButton->setObjectName(QStringLiteral("AdvGlowButton1"));
    m_findButton->setGeometry(16, 144, 81, 29);
    m_findButton->setDefault(true);
    connect(m_findButton, &QPushButton::clicked, this, &QDialog::accept);

    m_cancelButton = new QPushButton(StatusImages::icon(StatusImages::CancelCross), QStringLiteral("Cancel"), this);
    m_cancelButton->setObjectName(QStringLiteral("AdvGlowButton2"));
    m_cancelButton->setGeometry(124, 144, 81, 29);
    connect(m_cancelButton, &QPushButton::clicked, this, &TFindGage::AdvGlowButton2Click);

    m_comboBox1 = new QComboBox(this);
    m_comboBox1->setObjectName(QStringLiteral("ComboBox1"));
    m_comboBox1->setEditable(false);
    m_comboBox1->addItems(FindGageQuery::lookInItems());
    m_comboBox1->setGeometry(57, 105, 139, kEditHeight);
    addLabel(this, QStringLiteral("Look In:"), 12, 108, m_comboBox1);

    // Tab runs serial, suffix, Find, Cancel, then the look-in list, which is not the on-screen
    // order.
    setTabOrder(m_edit1, m_edit2);
    setTabOrder(m_edit2, m_findButton);
    setTabOrder(m_findButton, m_cancelButton);
    setTabOrder(m_cancelButton, m_comboBox1);

    new ScreenCentering(this);
    FormCreate(findIndex);
}

void TFindGage::FormCreate(int findIndex)
{
    // An index outside the list leaves no entry selected.
    const bool inList = findIndex >= 0 && findIndex < m_comboBox1->count();
    m_comboBox1->setCurrentIndex(inList ? findIndex : -1);
}

int TFindGage::lookInIndex() const
{
    return m_comboBox1->currentIndex();
}

QString TFindGage::serial() const
{
    return m_edit1->text();
}

QString TFindGage::suffix() const
{
    return m_edit2->text();
}

QString TFindGage::statement() const
{
    return FindGageQuery::statement(serial(), suffix(), lookInIndex());
}

void TFindGage::FormActivate()
{
    m_edit1->setFocus(Qt::OtherFocusReason);
    m_edit1->selectAll();
}

void TFindGage::AdvGlowButton2Click()
{
    reject();
}

void TFindGage::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    FormActivate();
    // Set after FormActivate so that the next WindowActivate, seen in event(), focuses the serial
    // field once more.
    m_activatePending = true;
}

bool TFindGage::event(QEvent* event)
{
    // The base handler runs first, so its focus restore happens before FormActivate overrides it.
    const bool handled = QDialog::event(event);
    // Activation of a window restores the focus it had before and clears the selection: the dialog
    // coming up puts the serial number back in front once it is active.
    if (event->type() == QEvent::WindowActivate && m_activatePending) {
        m_activatePending = false;
        FormActivate();
    }
    return handled;
}

} // namespace morvale
