/*
 * Keeps a password line edit free of undo and redo. The shortcut override is claimed, the key
 * press is dropped, and the context menu's Undo and Redo entries are hidden. Together these close
 * the three ways a user could reach QLineEdit's undo history.
 */
#include "settings/PasswordEdit.h"

#include <QCoreApplication>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMenu>

namespace morvale {

namespace {

bool isUndoOrRedo(const QKeyEvent* key)
{
    return key->matches(QKeySequence::Undo) || key->matches(QKeySequence::Redo);
}

} // namespace

PasswordEdit::PasswordEdit(QWidget* parent) : QLineEdit(parent)
{
    setEchoMode(QLineEdit::Password);
    // The style sheet sets the character shown for each masked character.
    setStyleSheet(QStringLiteral("lineedit-password-character: 42;"));
}

bool PasswordEdit::event(QEvent* event)
{
    // Take the shortcut away from any window action so that the key reaches keyPressEvent and is dropped.
    if (event->type() == QEvent::ShortcutOverride && isUndoOrRedo(static_cast<QKeyEvent*>(event))) {
        event->accept();
        return true;
    }
    return QLineEdit::event(event);
}

void PasswordEdit::keyPressEvent(QKeyEvent* event)
{
    if (isUndoOrRedo(event)) {
        event->accept();
        return;
    }
    QLineEdit::keyPressEvent(event);
}

void PasswordEdit::contextMenuEvent(QContextMenuEvent* event)
{
    QMenu* menu = createStandardContextMenu();
    // Translated in QLineEdit's context, the captions match the menu's own entries even when the
    // interface is translated.
    const QString undo = QCoreApplication::translate("QLineEdit", "&Undo");
    const QString redo = QCoreApplication::translate("QLineEdit", "&Redo");
    const auto entries = menu->actions();
    for (QAction* action : entries) {
        // Entries carry their shortcut after a tab ("&Undo\tCtrl+Z"), so only the part before the
        // tab is compared.
        const QString caption = action->text().section(QLatin1Char('\t'), 0, 0);
        if (caption == undo || caption == redo)
            action->setVisible(false);
    }
    // popup() does not block, so the menu deletes itself when it closes.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(event->globalPos());
}

} // namespace morvale
