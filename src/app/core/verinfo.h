#pragma once

#include <QObject>
#include <QString>

namespace morvale {

// Reads the string entries of a program file's version block: the section ".morvale_version" that the
// build writes into the executable, entries "StringFileInfo\<language><code page>\<Entry>=<text>".
class TEPInfoExe final : public QObject
{
    Q_OBJECT

public:
    explicit TEPInfoExe(QObject* parent = nullptr);

    QString LangId = QStringLiteral("0409");
    QString ExeName;
    QString CompanyName;
    QString FileDescription;
    QString FileVersion;
    QString InternalName;
    QString LegalCopyright;
    QString LegalTradeMarks;
    QString OriginalFilename; // never read
    QString ProductName;
    QString ProductVersion; // never read
    QString Comments;

    // Fills the fields read from the block of ExeName under LangId and code page 04E4; an entry the
    // block lacks reads as empty text. A file without a block (missing, not an executable, damaged)
    // leaves every field as it was.
    void ReadVersionInfo();
};

// The first three characters of a file version text: "1.0.0.0" gives "1.0", "12.3.0.1" gives "12.".
QString shortVersion(const QString& fileVersion);

// The FileVersion of the running program, from its own executable's block; empty when it has none.
QString programFileVersion();

// ShortVersion of the running program, from its own executable's block; empty when it has none.
QString programShortVersion();

} // namespace morvale
