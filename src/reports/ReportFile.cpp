/*
 * Turns a report definition into the indented JSON text of a report file and back, and moves that
 * text to and from disk. toJson stamps the format name and the lowest version that holds the
 * report. fromJson checks the format and version before handing the object to ReportJsonReader,
 * and only a fully read report replaces *report. load checks the file before parsing it; save can
 * first copy the old file aside, then writes through QSaveFile so the target changes only on
 * commit.
 */
#include "reports/ReportFile.h"

#include "reports/ReportJsonReader.h"
#include "reports/ReportJsonWriter.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>

namespace morvale {

namespace {

const QString kFormat = QStringLiteral("Morvale report");

} // namespace

int ReportFile::versionFor(const ReportDefinition& report)
{
    // Labels, or any one barcode element, need version 3; the search stops at the first one found.
    if (report.labels.isOn())
        return 3;
    for (const ReportBand& band : report.bands) {
        for (const ReportElement& e : band.elements) {
            if (e.kind == ReportElement::Kind::Barcode)
                return 3;
        }
    }
    // Neither labels nor a barcode was found, so version 2 is enough.
    return 2;
}

QByteArray ReportFile::toJson(const ReportDefinition& report)
{
    // For a report without labels or barcodes the version written is 2.
    return QJsonDocument(ReportJsonWriter::report(report, kFormat, versionFor(report))).toJson(QJsonDocument::Indented);
}

bool ReportFile::fromJson(const QByteArray& json, ReportDefinition* report, QString* error)
{
    // Sets *error only when a place for it was given, and returns false, so each check can end
    // with return failed(...).
    auto failed = [error](const QString& text) {
        if (error)
            *error = text;
        return false;
    };
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(json, &parseError);
    // Text that is not JSON, and JSON whose top level is an array or a plain value, get the same
    // message.
    if (parseError.error != QJsonParseError::NoError || !document.isObject())
        return failed(QStringLiteral("not a report file"));
    const QJsonObject root = document.object();
    if (root.value(QStringLiteral("format")).toString() != kFormat)
        return failed(QStringLiteral("not a report file"));
    const QJsonValue version = root.value(QStringLiteral("version"));
    // Only a number from 1 to kVersion passes; a missing or text version fails here, and the
    // message shows the value as a variant turns it into text.
    if (!version.isDouble() || version.toInt() < 1 || version.toInt() > kVersion)
        return failed(QStringLiteral("report file version %1 is not supported").arg(version.toVariant().toString()));

    // The reader is given the file's version so that older files are read by their own rules.
    ReportJsonReader reader(version.toInt());
    ReportDefinition result = reader.report(root);
    // On a reader error *report is left untouched.
    if (!reader.ok())
        return failed(reader.error());
    *report = std::move(result);
    // On success any earlier error text is cleared.
    if (error)
        error->clear();
    return true;
}

bool ReportFile::load(const QString& path, ReportDefinition* report, QString* error)
{
    QFile file(path);
    // A folder, a missing file and an unreadable file all get the same message, which shows the
    // absolute path.
    if (!QFileInfo(path).isFile() || !file.open(QIODevice::ReadOnly)) {
        if (error)
            *error = QStringLiteral("Cannot open file \"%1\".").arg(QFileInfo(path).absoluteFilePath());
        return false;
    }
    // A report file is a few kilobytes; anything huge is not one.
    if (file.size() > 16 * 1024 * 1024) {
        if (error)
            *error = QStringLiteral("not a report file");
        return false;
    }
    return fromJson(file.readAll(), report, error);
}

QString ReportFile::backupPath(const QString& path)
{
    const QFileInfo info(path);
    // The backup sits in the same folder with only the last extension replaced: for "a/Kit.v1.qr2"
    // completeBaseName is "Kit.v1", so the backup is "a/Kit.v1.bak".
    return info.path() + QLatin1Char('/') + info.completeBaseName() + QStringLiteral(".bak");
}

bool ReportFile::save(const QString& path, const ReportDefinition& report, bool keepBackup, QString* error)
{
    auto failed = [&](const QString& text) {
        if (error)
            *error = text;
        return false;
    };
    // A backup is made only when the target already exists as a file; an older backup is removed
    // first because QFile::copy does not overwrite.
    if (keepBackup && QFileInfo(path).isFile()) {
        const QString backup = backupPath(path);
        if (QFileInfo::exists(backup) && !QFile::remove(backup))
            return failed(QStringLiteral("Cannot replace the backup file \"%1\".").arg(backup));
        if (!QFile::copy(path, backup))
            return failed(QStringLiteral("Cannot write the backup file \"%1\".").arg(backup));
    }
    // If anything fails from here on, the original file is still there, because QSaveFile replaces
    // it only on commit.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return failed(QStringLiteral("Cannot create file \"%1\". %2").arg(path, file.errorString()));
    file.write(toJson(report));
    if (!file.commit())
        return failed(QStringLiteral("Cannot write file \"%1\". %2").arg(path, file.errorString()));
    return true;
}

} // namespace morvale
