/*
 * Implements DesignerPrompt with Qt's standard boxes over a parent widget, all titled Report
 * Designer. The open and save boxes share runFileDialog, which builds a QFileDialog through
 * setUpFileDialog and returns the first chosen file, or an empty string when cancelled.
 */
#include "reports/DesignerDialogs.h"

#include "reports/ReportSettings.h"

#include <QColorDialog>
#include <QFileDialog>
#include <QInputDialog>
#include <QMessageBox>

namespace morvale {

namespace {

QString title()
{
    return QObject::tr("Report Designer");
}

QString runFileDialog(QWidget* parent, bool saving, const QString& start)
{
    QFileDialog dialog(parent);
    DesignerDialogs::setUpFileDialog(dialog, saving, start);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().constFirst();
}

} // namespace

void DesignerDialogs::setUpFileDialog(QFileDialog& dialog, bool saving, const QString& start)
{
    dialog.setWindowTitle(saving ? QObject::tr("Save Report As") : QObject::tr("Open Report"));
    dialog.setObjectName(saving ? QStringLiteral("SaveReportDialog") : QStringLiteral("OpenReportDialog"));
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(saving ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog.setFileMode(saving ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    dialog.setNameFilter(ReportSettings::program().defaultFileFilter);
    const QFileInfo info(start);
    // An empty start or a folder only sets the directory; a file path opens the box in that file's
    // folder with its name preselected.
    if (start.isEmpty() || info.isDir()) {
        dialog.setDirectory(start);
    } else {
        dialog.setDirectory(info.path());
        dialog.selectFile(info.fileName());
    }
    // The suffix is the extension without its first character (".qr2" would give "qr2"); Qt
    // appends it to a typed name that has no suffix.
    if (saving)
        dialog.setDefaultSuffix(ReportSettings::program().defaultFileExtension.mid(1));
}

void DesignerDialogs::message(const QString& text)
{
    QMessageBox::warning(m_parent, title(), text);
}

DesignerPrompt::Answer DesignerDialogs::ask(const QString& question)
{
    const auto answer = QMessageBox::question(m_parent, title(), question,
                                              QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
    // Yes and No map across; any other result, such as closing the box, counts as Cancel.
    return answer == QMessageBox::Yes ? Answer::Yes : answer == QMessageBox::No ? Answer::No : Answer::Cancel;
}

QString DesignerDialogs::openFileName(const QString& folder)
{
    return runFileDialog(m_parent, false, folder);
}

QString DesignerDialogs::saveFileName(const QString& suggested)
{
    return runFileDialog(m_parent, true, suggested);
}

std::optional<QString> DesignerDialogs::text(const QString& boxTitle, const QString& label)
{
    bool ok = false;
    const QString value = QInputDialog::getText(m_parent, boxTitle, label, QLineEdit::Normal, QString(), &ok);
    // A cancelled box yields nothing, while OK with an empty field yields an empty string.
    if (!ok)
        return std::nullopt;
    return value;
}

std::optional<QString> DesignerDialogs::item(const QString& boxTitle, const QString& label, const QStringList& items)
{
    bool ok = false;
    // The list starts on its first item and is editable, so the user may type a value that is not
    // in it.
    const QString value = QInputDialog::getItem(m_parent, boxTitle, label, items, 0, true, &ok);
    if (!ok)
        return std::nullopt;
    return value;
}

QColor DesignerDialogs::color(const QColor& current)
{
    // An invalid current colour starts the box on black; cancelling returns an invalid colour.
    return QColorDialog::getColor(current.isValid() ? current : QColor(Qt::black), m_parent);
}

} // namespace morvale
