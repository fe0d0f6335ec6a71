/*
 * Shows the program's plain-text message, warning and yes/no boxes over one window, and keeps a
 * nested busy cursor. Each box is built on the stack, given the common look by prepare, centred on
 * its screen and run modally. setBusy counts calls so that only the outermost pair sets and
 * restores the wait cursor, and the destructor restores it if it is still set.
 */
#include "ui/TeMessageBox.h"

#include "ui/ScreenCentering.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>

namespace morvale {

namespace {

void prepare(QMessageBox& box)
{
    box.setObjectName(QLatin1String(TeMessageBox::ObjectName));
    box.setWindowTitle(QCoreApplication::applicationName());
    box.setTextFormat(Qt::PlainText);
    box.setWindowModality(Qt::ApplicationModal);
    // The box is the parent of this object, so it is deleted with the box when the box leaves
    // scope.
    new ScreenCentering(&box);
}

} // namespace

TeMessageBox::TeMessageBox(QWidget* window) : QObject(window), m_window(window)
{
    setObjectName(QLatin1String(ObjectName));
}

TeMessageBox::~TeMessageBox()
{
    if (m_busyDepth > 0)
        QApplication::restoreOverrideCursor();
}

void TeMessageBox::message(const QString& text)
{
    notice(text, QMessageBox::NoIcon);
}

void TeMessageBox::warning(const QString& text)
{
    notice(text, QMessageBox::Warning);
}

void TeMessageBox::notice(const QString& text, QMessageBox::Icon icon)
{
    QMessageBox box(m_window);
    prepare(box);
    box.setIcon(icon);
    box.setText(text);
    box.setStandardButtons(QMessageBox::Ok);
    box.setDefaultButton(QMessageBox::Ok);
    box.exec();
}

bool TeMessageBox::confirm(const QString& question)
{
    QMessageBox box(m_window);
    prepare(box);
    box.setIcon(QMessageBox::Question);
    box.setText(question);
    box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
    box.setDefaultButton(QMessageBox::Yes);
    box.setEscapeButton(QMessageBox::No);
    box.exec();
    // Escape counts as No, so any way of closing the box other than the Yes button returns false.
    return box.clickedButton() == box.button(QMessageBox::Yes);
}

void TeMessageBox::setBusy(bool on)
{
    if (on) {
        if (m_busyDepth++ == 0)
            QApplication::setOverrideCursor(Qt::WaitCursor);
    } else if (m_busyDepth > 0) {
        if (--m_busyDepth == 0)
            QApplication::restoreOverrideCursor();
    }
}

} // namespace morvale
