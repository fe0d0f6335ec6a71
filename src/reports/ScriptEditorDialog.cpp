/*
 * Builds the script editor dialog. It holds a plain text editor filled with the script, a help
 * label whose text depends on the kind of script, and OK/Cancel buttons connected to accept and
 * reject. script() returns the editor's current text. help() is static, so its texts can be had
 * without a dialog.
 */
#include "reports/ScriptEditorDialog.h"

#include <QDialogButtonBox>
#include <QFontDatabase>
#include <QLabel>
#include <QPlainTextEdit>
#include <QVBoxLayout>

namespace morvale {

ScriptEditorDialog::ScriptEditorDialog(Kind kind, const QString& title, const QString& script, QWidget* parent)
    : QDialog(parent), m_editor(new QPlainTextEdit(this))
{
    setObjectName(QStringLiteral("ScriptEditorDialog"));
    setWindowTitle(title);
    auto* layout = new QVBoxLayout(this);
    m_editor->setObjectName(QStringLiteral("ScriptEdit"));
    // The system's fixed-width font and no wrapping keep code columns and long lines as they were
    // typed.
    m_editor->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    m_editor->setPlainText(script);
    m_editor->setLineWrapMode(QPlainTextEdit::NoWrap);
    // Stretch factor 1 gives the editor all the height gained when the dialog grows; the help and
    // buttons keep their size.
    layout->addWidget(m_editor, 1);
    auto* hint = new QLabel(help(kind), this);
    hint->setWordWrap(true);
    // The help text can be selected with the mouse, so the user can copy names such as
    // report.field("Dataset.Field") from it.
    hint->setTextInteractionFlags(Qt::TextSelectableByMouse);
    layout->addWidget(hint);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
    resize(640, 460);
}

QString ScriptEditorDialog::script() const
{
    return m_editor->toPlainText();
}

QString ScriptEditorDialog::help(Kind kind)
{
    // This shared text is appended after the sentence specific to each kind.
    const QString common = tr("JavaScript. report.field(\"Dataset.Field\") reads a field of the row being printed, "
                              "report.pageNumber and report.lineNumber the page and the row. Scripts cannot reach "
                              "files, the network or other programs.");
    switch (kind) {
    case Kind::Report:
        return tr("Runs once before the report prints; its functions and values serve the band and element "
                  "scripts. ") + common;
    case Kind::Band:
        return tr("Runs before the band prints. band.visible = false leaves it out. ") + common;
    case Kind::Element:
        return tr("Runs before the element prints: element.visible, element.text, element.font.family, .size, "
                  ".bold, .italic, element.color and element.backgroundColor (\"red\", \"#c00000\") can be "
                  "changed. ") + common;
    }
    // Returned only for a value outside the three enum cases.
    return common;
}

} // namespace morvale
