#pragma once

#include <QString>

namespace morvale {

// The settings the program gives its report component. They are fixed: the designer lets users edit
// datasets, their SQL, bands and scripts, shows which elements and bands carry a script and inserts table and
// field names into SQL without delimiters; reports run their scripts, are laid out once (so no page count is
// offered) and print their pages also without data rows; a report's printer settings are the program's
// (one copy, no duplex, the automatic bin, all pages).
struct ReportSettings
{
    QString defaultFileExtension = QStringLiteral(".QR2");
    QString defaultFileFilter = QStringLiteral("Reports (*.QR2)");
    bool allowSqlEdit = true;
    bool allowDatasetEdit = true;
    bool allowBlockEdit = true;
    bool allowScriptEdit = true;
    bool undoEnabled = true;
    bool saveBackupFiles = true;
    bool showScriptIndicator = true;
    bool scriptsEnabled = true;
    bool printIfEmpty = true;
    QString sqlDelimiter; // none: names go into SQL as they are

    static const ReportSettings& program()
    {
        static const ReportSettings settings;
        return settings;
    }
};

} // namespace morvale
