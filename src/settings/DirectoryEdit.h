#pragma once

#include <QWidget>

class QLineEdit;
class QToolButton;

namespace morvale {

class FolderPrompt;

// A directory box: a text box with a browse button at its right. The button opens the folder browser
// titled "Select Directory", starting at the folder in the box (the working directory when the box is
// empty); a folder chosen there replaces the box's text as the browser gives it. The user may also type.
// The browser is asked through a FolderPrompt: the program's FolderBrowser unless set otherwise.
class DirectoryEdit final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(DirectoryEdit)

public:
    explicit DirectoryEdit(QWidget* parent = nullptr);

    QString text() const;
    void setText(const QString& text);

    QLineEdit* lineEdit() const { return m_edit; }
    QToolButton* browseButton() const { return m_browse; }

    // The prompt the browse button asks; nullptr restores the program's folder browser.
    void setFolderPrompt(FolderPrompt* prompt);

    // The folder the browser starts at for the current text.
    QString startDirectory() const;

public slots:
    void browse();

private:
    QLineEdit* m_edit;
    QToolButton* m_browse;
    FolderPrompt* m_prompt;
};

} // namespace morvale
