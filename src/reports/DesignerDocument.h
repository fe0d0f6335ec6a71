#pragma once

#include "reports/ReportDefinition.h"

#include <QString>

#include <functional>

class QUndoStack;

namespace morvale {

class DesignerPrompt;

// The file of the designer's report and the commands on it: New, Open..., Save and Save As..., and the offer
// to save the changes before the report shown is given up. The caption is the file name as handed in, a
// file of the report folder by its name alone, "Untitled" without a file.
class DesignerDocument final
{
public:
    struct Access
    {
        std::function<const ReportDefinition&()> report;
        // Shows another report in the designer (its undo steps are already gone).
        std::function<void(const ReportDefinition&)> replace;
        std::function<DesignerPrompt&()> prompt;
        std::function<void(const QString&)> setCaption;
    };

    DesignerDocument(Access access, QUndoStack& undo, QString fileName);

    const QString& fileName() const { return m_fileName; }
    QString caption() const;
    void setDisplayName(const QString& name);
    void setReportFolder(const QString& folder) { m_reportFolder = folder; }
    // The file could not be read: saving asks for a name, so it is not overwritten.
    void setMustAskName() { m_mustAskName = true; }

    bool isModified() const;
    // Yes saves (false when that fails), No goes on, Cancel stops; true when the caller may go on.
    bool offerToSave();
    bool newReport();
    bool askOpen();
    bool openFile(const QString& fileName);
    bool save();
    bool saveAs(const QString& fileName);
    bool askSaveAs();

private:
    void name(const QString& fileName);
    void showCaption();

    Access m_access;
    QUndoStack& m_undo;
    QString m_fileName;
    QString m_displayName;
    QString m_reportFolder;
    bool m_mustAskName = false;
};

} // namespace morvale
