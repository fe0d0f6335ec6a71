/*
 * Rewrites stored file paths for this machine. The first configured From/To pair whose From text
 * begins the path swaps that leading part. toLocalFilePath then turns backslashes into forward
 * slashes. For example, with From "D:\Parts" and To "E:\Shop", the stored "d:\parts\a.prg" becomes
 * "E:\Shop\a.prg" and then "E:/Shop/a.prg".
 */
#include "config/SubstitutePath.h"

#include "config/AppConfig.h"

namespace morvale {

namespace {

// Only the letters a to z match without regard to case; every other character must be equal.
bool startsWithAsciiNoCase(const QString& text, const QString& prefix)
{
    // A prefix longer than the text cannot begin it; this check also keeps at(i) inside text.
    if (prefix.size() > text.size())
        return false;
    for (qsizetype i = 0; i < prefix.size(); ++i) {
        char16_t a = text.at(i).unicode();
        char16_t b = prefix.at(i).unicode();
        // Only A to Z are folded, so "C:\Data" matches "c:\data", but accented letters must match
        // exactly.
        if (a >= u'A' && a <= u'Z')
            a = char16_t(a + (u'a' - u'A'));
        if (b >= u'A' && b <= u'Z')
            b = char16_t(b + (u'a' - u'A'));
        if (a != b)
            return false;
    }
    return true;
}

} // namespace

QString SubstitutePath(const AppConfig& config, const QString& path)
{
    if (!config.SubstitutePaths || path.isEmpty())
        return path;
    // SubstitutePathTo is read with the same index n, so it must hold an entry for each From
    // entry.
    for (std::size_t n = 0; n < config.SubstitutePathFrom.size(); ++n) {
        const QString& from = config.SubstitutePathFrom[n];
        // Empty From entries are skipped, since an empty prefix would match every path.
        if (!from.isEmpty() && startsWithAsciiNoCase(path, from))
            return config.SubstitutePathTo[n] + path.mid(from.size());
    }
    return path;
}

QString toLocalFilePath(const AppConfig& config, const QString& storedPath)
{
    QString path = SubstitutePath(config, storedPath);
    // Substitution runs first, so From texts are compared with the stored path while it still has
    // its backslashes.
    path.replace(QLatin1Char('\\'), QLatin1Char('/'));
    return path;
}

} // namespace morvale
