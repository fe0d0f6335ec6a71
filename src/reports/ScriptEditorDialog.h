#pragma once

#include <QDialog>

class QPlainTextEdit;

namespace morvale {

// Edits one script of a report: the report's own, a band's or an element's. The help under the editor says
// what the script can reach.
class ScriptEditorDialog final : public QDialog
{
    Q_OBJECT
public:
    enum class Kind { Report, Band, Element };

    ScriptEditorDialog(Kind kind, const QString& title, const QString& script, QWidget* parent = nullptr);
    QString script() const;
    QPlainTextEdit* editor() const { return m_editor; }

    static QString help(Kind kind);

private:
    QPlainTextEdit* m_editor;
};

} // namespace morvale
