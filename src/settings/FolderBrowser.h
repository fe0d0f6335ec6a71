#pragma once

#include "settings/FolderPrompt.h"

namespace morvale {

// The folder prompt of the program: Qt's folder browser, modal over its parent.
class FolderBrowser final : public FolderPrompt
{
public:
    QString existingDirectory(QWidget* parent, const QString& title, const QString& start) override;

    // The one browser every directory box uses unless given another.
    static FolderBrowser& instance();
};

} // namespace morvale
