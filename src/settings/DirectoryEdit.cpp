/*
 * Puts a line edit and a browse button side by side. Pressing the button asks m_prompt for a
 * folder, starting at the folder derived from the box's text, and writes a non-empty answer into
 * the box. m_prompt starts as the shared FolderBrowser and can be swapped by setFolderPrompt().
 */
#include "settings/DirectoryEdit.h"

#include "settings/FolderBrowser.h"

#include <QDir>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QToolButton>

namespace morvale {

DirectoryEdit::DirectoryEdit(QWidget* parent)
    : QWidget(parent), m_edit(new QLineEdit(this)), m_browse(new QToolButton(this)),
      m_prompt(&FolderBrowser::instance())
{
    m_edit->setObjectName(QStringLiteral("edit"));
    m_browse->setObjectName(QStringLiteral("browse"));
    m_browse->setText(QStringLiteral("..."));
    m_browse->setToolTip(QStringLiteral("Select Directory"));
    // The button takes focus only by Tab, so clicking it leaves the focus where it was.
    m_browse->setFocusPolicy(Qt::TabFocus);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    layout->addWidget(m_edit, 1);
    layout->addWidget(m_browse);
    // Focus given to the widget, for example from a label's buddy, goes to the line edit.
    setFocusProxy(m_edit);
    connect(m_browse, &QToolButton::clicked, this, &DirectoryEdit::browse);
}

QString DirectoryEdit::text() const
{
    return m_edit->text();
}

void DirectoryEdit::setText(const QString& text)
{
    m_edit->setText(text);
}

void DirectoryEdit::setFolderPrompt(FolderPrompt* prompt)
{
    m_prompt = prompt != nullptr ? prompt : &FolderBrowser::instance();
}

QString DirectoryEdit::startDirectory() const
{
    QString folder = text().trimmed();
    // Blank or whitespace-only text starts the browser at the working directory.
    if (folder.isEmpty())
        return QDir::currentPath();
    // Values written on Windows use "\"; the file system here wants "/".
    folder.replace(QLatin1Char('\\'), QLatin1Char('/'));
    return folder;
}

void DirectoryEdit::browse()
{
    const QString chosen = m_prompt->existingDirectory(this, QStringLiteral("Select Directory"), startDirectory());
    // An empty answer means cancelled, and the typed text stays.
    if (!chosen.isEmpty())
        setText(chosen);
}

} // namespace morvale
