/*
 * Implements FolderPrompt with QFileDialog's folder chooser. instance() returns one
 * function-static browser, created on first use.
 */
#include "settings/FolderBrowser.h"

#include <QFileDialog>

namespace morvale {

QString FolderBrowser::existingDirectory(QWidget* parent, const QString& title, const QString& start)
{
    return QFileDialog::getExistingDirectory(parent, title, start);
}

FolderBrowser& FolderBrowser::instance()
{
    static FolderBrowser browser;
    return browser;
}

} // namespace morvale
