/*
 * Tracks which file the designer's report belongs to and carries out New, Open, Save and Save As
 * through the Access callbacks. The undo stack's clean state stands for the saved state:
 * isModified reads it, and each successful save marks it clean. Loading a file or starting a new
 * report clears the stack before replace shows the new definition. name records the file and
 * updates the caption, and offerToSave is the gate that New and Open pass before dropping the
 * current report.
 */
#include "reports/DesignerDocument.h"

#include "reports/DesignerPrompt.h"
#include "reports/ReportFile.h"
#include "reports/ReportFiles.h"
#include "reports/ReportSettings.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QUndoStack>

namespace morvale {

namespace {

QString tr(const char* text)
{
    return QCoreApplication::translate("ReportDesigner", text);
}

} // namespace

DesignerDocument::DesignerDocument(Access access, QUndoStack& undo, QString fileName)
    : m_access(std::move(access)), m_undo(undo), m_fileName(std::move(fileName))
{
}

QString DesignerDocument::caption() const
{
    if (!m_displayName.isEmpty())
        return m_displayName;
    // A display name wins; otherwise the full file name as given is shown, or Untitled without
    // one.
    return m_fileName.isEmpty() ? tr("Untitled") : m_fileName;
}

void DesignerDocument::showCaption()
{
    m_access.setCaption(caption());
}

void DesignerDocument::setDisplayName(const QString& name)
{
    m_displayName = name;
    showCaption();
}

void DesignerDocument::name(const QString& fileName)
{
    m_fileName = fileName;
    // Any explicit name lifts the must-ask flag, so the next Save writes to that file.
    m_mustAskName = false;
    // A file of the report folder is named as a bare name would be.
    const QFileInfo info(fileName);
    // Folders are compared as QDir objects, so the file's folder and the report folder match even
    // when written differently. A file directly in the report folder shows by name alone; any
    // other file keeps its full name.
    const bool inFolder = !m_reportFolder.isEmpty() && !fileName.isEmpty()
                          && QDir(info.absolutePath()) == QDir(m_reportFolder);
    m_displayName = inFolder ? info.fileName() : QString();
    showCaption();
}

bool DesignerDocument::isModified() const
{
    return !m_undo.isClean();
}

bool DesignerDocument::offerToSave()
{
    if (!isModified())
        return true;
    switch (m_access.prompt().ask(tr("Save the changes to the report?"))) {
    // Yes lets the caller go on only if the save succeeds; a cancelled Save As box counts as
    // failure.
    case DesignerPrompt::Answer::Yes: return save();
    case DesignerPrompt::Answer::No: return true;
    case DesignerPrompt::Answer::Cancel: return false;
    }
    // Reached only for a value outside the enum, which is treated as Cancel.
    return false;
}

bool DesignerDocument::newReport()
{
    if (!offerToSave())
        return false;
    // Undo is cleared before replace, as Access expects, so no undo step can bring back the old
    // report.
    m_undo.clear();
    m_access.replace(ReportDefinition::newReport());
    name(QString());
    return true;
}

bool DesignerDocument::askOpen()
{
    if (!offerToSave())
        return false;
    // The Open box starts in the current file's folder, or in the report folder for a report
    // without a file.
    const QString folder = m_fileName.isEmpty() ? m_reportFolder : QFileInfo(m_fileName).absolutePath();
    const QString chosen = m_access.prompt().openFileName(folder);
    return !chosen.isEmpty() && openFile(chosen);
}

bool DesignerDocument::openFile(const QString& fileName)
{
    ReportDefinition loaded;
    QString error;
    // On failure, the current report, its undo steps and its name stay as they were.
    if (!ReportFile::load(fileName, &loaded, &error)) {
        m_access.prompt().message(
            tr("The report \"%1\" cannot be read (%2). The designer keeps the report it shows.").arg(fileName, error));
        return false;
    }
    m_undo.clear();
    m_access.replace(loaded);
    name(fileName);
    return true;
}

bool DesignerDocument::save()
{
    // With no file, or a file that could not be read, Save becomes Save As.
    if (m_fileName.isEmpty() || m_mustAskName)
        return askSaveAs();
    QString error;
    if (!ReportFile::save(m_fileName, m_access.report(), ReportSettings::program().saveBackupFiles, &error)) {
        m_access.prompt().message(error);
        return false;
    }
    m_undo.setClean();
    return true;
}

bool DesignerDocument::saveAs(const QString& fileName)
{
    // Writes under the name with the report extension; only if writing succeeds does the document
    // take that name and mark the stack clean.
    const QString target = withReportExtension(fileName);
    QString error;
    if (!ReportFile::save(target, m_access.report(), ReportSettings::program().saveBackupFiles, &error)) {
        m_access.prompt().message(error);
        return false;
    }
    name(target);
    m_undo.setClean();
    return true;
}

bool DesignerDocument::askSaveAs()
{
    const QString suggested = m_fileName.isEmpty() ? m_reportFolder : m_fileName;
    QString chosen = m_access.prompt().saveFileName(suggested);
    if (chosen.isEmpty())
        return false;
    // Report names are matched without letter case (the report list, Choose Report), so a file whose name
    // differs only in case is the same report: saving beside it would leave two files of one name.
    const QString target = withReportExtension(chosen);
    const QString existing = reportFilePath(QString(), target);
    // When reportFilePath resolves the chosen name to another path that is an existing file, the
    // user chooses: Yes writes over that file under its own name, No writes the chosen name,
    // Cancel writes nothing.
    if (existing != target && QFileInfo(existing).isFile()) {
        const QString question =
            tr("The report \"%1\" already exists; its name differs from \"%2\" only in letter case. Replace it? "
               "(No saves \"%2\" as another file.)")
                .arg(QFileInfo(existing).fileName(), QFileInfo(target).fileName());
        switch (m_access.prompt().ask(question)) {
        case DesignerPrompt::Answer::Yes:
            chosen = existing;
            break;
        case DesignerPrompt::Answer::No:
            break;
        case DesignerPrompt::Answer::Cancel:
            return false;
        }
    }
    return saveAs(chosen);
}

} // namespace morvale
