#pragma once

#include "reports/DesignerPrompt.h"

class QFileDialog;
class QWidget;

namespace morvale {

// The designer's questions as boxes over the designer: message and question boxes, input boxes, the colour box, and the open
// and save boxes with the filter "Reports (*.QR2)". The file boxes are Qt's own, whose filter matches the
// extension in any case as the report list does (a desktop's native box may not, and would hide kit.qr2).
class DesignerDialogs final : public DesignerPrompt
{
public:
    explicit DesignerDialogs(QWidget* parent) : m_parent(parent) {}

    void message(const QString& text) override;
    Answer ask(const QString& question) override;
    QString openFileName(const QString& folder) override;
    QString saveFileName(const QString& suggested) override;
    std::optional<QString> text(const QString& title, const QString& label) override;
    std::optional<QString> item(const QString& title, const QString& label, const QStringList& items) override;
    QColor color(const QColor& current) override;

    // Sets up an open or save box: the filter, the folder it starts in and, given a file, its name.
    static void setUpFileDialog(QFileDialog& dialog, bool saving, const QString& start);

private:
    QWidget* m_parent;
};

} // namespace morvale
