#pragma once

#include <QString>

class QWidget;

namespace morvale {

// How a directory box asks the user for a folder. The desktop's folder browser (FolderBrowser) unless a
// caller gives another, as tests do to answer without windows.
class FolderPrompt
{
public:
    virtual ~FolderPrompt() = default;

    // The folder chosen in a browser with the given title over parent, starting at start; empty when
    // cancelled.
    virtual QString existingDirectory(QWidget* parent, const QString& title, const QString& start) = 0;
};

} // namespace morvale
