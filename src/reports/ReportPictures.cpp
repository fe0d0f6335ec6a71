/*
 * Turns a picture name, either read from a report field or fixed in the report, into the absolute
 * path of a file that exists, or into an empty text. Field names are placed in userDataDir unless
 * they already look absolute, get a default extension and pass through toLocalFilePath before the
 * lookup. That lookup falls back to a same-folder file whose name differs only in letter case.
 * Fixed file names get only the placement and the existence check.
 */
#include "reports/ReportPictures.h"

#include "config/SubstitutePath.h"

#include <QDir>
#include <QFileInfo>

namespace morvale {

namespace {

// The test is made on the text itself. A slash, a backslash, or a letter followed by a colon
// counts as absolute, so "D:pic.bmp" is also kept as it stands.
bool isAbsoluteStoredPath(const QString& name)
{
    // "C:\..", "\\server\..", "/..": stored names may come from Windows workstations.
    return name.startsWith(QLatin1Char('/')) || name.startsWith(QLatin1Char('\\'))
           || (name.size() >= 2 && name.at(1) == QLatin1Char(':') && name.at(0).isLetter());
}

QString lastComponent(const QString& name)
{
    // Either separator may end the folder part. For "a/b\c.bmp" the indexes are 1 and 3, so the
    // cut is at 3 and the result is "c.bmp". With no separator both are -1 and mid(0) gives the
    // whole name.
    const qsizetype cut = std::max(name.lastIndexOf(QLatin1Char('/')), name.lastIndexOf(QLatin1Char('\\')));
    return name.mid(cut + 1);
}

QString existingFile(const QString& path)
{
    const QFileInfo info(path);
    if (info.isFile())
        return info.absoluteFilePath();
    // When the folder itself is missing, no case-insensitive search is tried.
    const QDir folder = info.dir();
    if (!folder.exists())
        return {};
    // QDir name filters ignore case unless QDir::CaseSensitive is given. The name also acts as a
    // wildcard pattern here, which is why the exact comparison below is still made.
    const QStringList matches = folder.entryList({info.fileName()}, QDir::Files, QDir::Name);
    // When several names differ only in case, the first in name order is taken.
    for (const QString& match : matches) {
        if (match.compare(info.fileName(), Qt::CaseInsensitive) == 0)
            return folder.absoluteFilePath(match);
    }
    return {};
}

} // namespace

QString ReportPictures::fromField(const QString& storedName, const QString& userDataDir, const AppConfig& config)
{
    const QString name = storedName.trimmed();
    if (name.isEmpty())
        return {};
    // The parts are joined by plain concatenation, so userDataDir must already end with a
    // separator.
    QString full = isAbsoluteStoredPath(name) ? name : userDataDir + name;
    // Only the last component is tested, so "pics.old/logo" still gets ".BMP".
    if (!lastComponent(full).contains(QLatin1Char('.')))
        full += QStringLiteral(".BMP");
    return existingFile(toLocalFilePath(config, full));
}

QString ReportPictures::fromFile(const QString& fileName, const QString& userDataDir)
{
    if (fileName.trimmed().isEmpty())
        return {};
    // Unlike fromField, absoluteness is judged by QFileInfo here, and the untrimmed name is used.
    const QString full = QFileInfo(fileName).isAbsolute() ? fileName : userDataDir + fileName;
    const QFileInfo info(full);
    return info.isFile() ? info.absoluteFilePath() : QString();
}

} // namespace morvale
