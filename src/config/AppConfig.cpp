/*
 * Builds an AppConfig from a settings file, reading each key with the field's own default as the
 * fallback, so a missing or unparsable key leaves that default. The keys are read section by
 * section in the order of the struct's fields. Directory values are normalised by
 * withTrailingSeparator.
 */
#include "config/AppConfig.h"

#include "config/IniFile.h"

namespace morvale {

AppConfig AppConfig::load(const IniFile& file, QString* unreadable)
{
    const QString databases = QStringLiteral("Databases");
    const QString morvale = QStringLiteral("Morvale");
    AppConfig c;

    // Cleared first so that the caller's text only ever reflects this call.
    if (unreadable)
        unreadable->clear();
    if (const QString reason = file.unreadableReason(); !reason.isEmpty()) {
        if (unreadable)
            *unreadable = QStringLiteral("The settings file %1 cannot be read: %2.").arg(file.path(), reason);
        // Nothing else is read from an unreadable file; every other field keeps its default.
        c.ReadOnly = true;
        return c;
    }

    c.RefreshConnection = file.readBool(databases, QStringLiteral("RefreshConnection"), c.RefreshConnection);
    c.UseMySQL = file.readBool(databases, QStringLiteral("UseMySQL"), c.UseMySQL);
    c.MySQLHost = file.readString(databases, QStringLiteral("MySQLHost"), c.MySQLHost);
    c.MySQLUser = file.readString(databases, QStringLiteral("MySQLUser"), c.MySQLUser);
    c.MySQLPassword = file.readString(databases, QStringLiteral("MySQLPassword"), c.MySQLPassword);
    c.MySQLPort = file.readInteger(databases, QStringLiteral("MySQLPort"), c.MySQLPort);
    // The separator is added in memory only; the file keeps the value as the user wrote it.
    c.CorvethDBPath =
        withTrailingSeparator(file.readString(databases, QStringLiteral("CorvethDBPath"), c.CorvethDBPath));
    c.GageLibraryDBPath = withTrailingSeparator(
        file.readString(databases, QStringLiteral("GageLibraryDBPath"), c.GageLibraryDBPath));

    c.Height = file.readInteger(morvale, QStringLiteral("Height"), c.Height);
    c.Width = file.readInteger(morvale, QStringLiteral("Width"), c.Width);
    c.FindIndex = file.readInteger(morvale, QStringLiteral("FindIndex"), c.FindIndex);
    c.Splitter = file.readInteger(morvale, QStringLiteral("Splitter"), c.Splitter);
    c.DefaultReport = file.readString(morvale, QStringLiteral("DefaultReport"), c.DefaultReport);
    c.ReadOnly = file.readBool(morvale, QStringLiteral("ReadOnly"), c.ReadOnly);
    c.SearchPermanentFirst = file.readBool(morvale, QStringLiteral("SearchPermanentFirst"), c.SearchPermanentFirst);
    c.SubstitutePaths = file.readBool(morvale, QStringLiteral("SubstitutePaths"), c.SubstitutePaths);

    if (c.SubstitutePaths) {
        // Keys are numbered from 1: n = 0 reads SubstitutePathFrom1 and SubstitutePathTo1. A
        // missing key gives empty text, and when SubstitutePaths is off both arrays stay empty.
        for (std::size_t n = 0; n < c.SubstitutePathFrom.size(); ++n) {
            const QString number = QString::number(n + 1);
            c.SubstitutePathFrom[n] = file.readString(morvale, QStringLiteral("SubstitutePathFrom") + number, {});
            c.SubstitutePathTo[n] = file.readString(morvale, QStringLiteral("SubstitutePathTo") + number, {});
        }
    }
    return c;
}

QString withTrailingSeparator(const QString& directory)
{
    // "/srv/db" becomes "/srv/db/", while "C:\Data\" and "/srv/db/" are returned unchanged. Empty
    // text stays empty, so an unset path stays unset.
    if (directory.isEmpty() || directory.endsWith(QLatin1Char('/')) || directory.endsWith(QLatin1Char('\\')))
        return directory;
    return directory + QLatin1Char('/');
}

} // namespace morvale
