#pragma once

#include "reports/ReportDefinition.h"

#include <QByteArray>
#include <QString>

namespace morvale {

// The report file (".qr2"): a JSON document {"format": "Morvale report", "version": 3, "page": ..,
// "labels": .., "dataset": .., "datasets": [..], "script": .., "bands": [..]}. Files of version 1 (without
// report datasets, groups, expressions or scripts) and 2 (without barcodes and labels) are read too. Reading
// refuses anything it does not fully understand (another format, a later version, an unknown band or element
// kind, a value of the wrong type), so a damaged file is never shown half-read.
//
// A report is written with the lowest version that holds it: 3 only when it has barcodes or labels. So a
// program that knows version 2 still opens every other report, and refuses a label report by its version
// instead of printing its labels as a list.
class ReportFile final
{
public:
    ReportFile() = delete;

    static constexpr int kVersion = 3;

    // The version a report is written with.
    static int versionFor(const ReportDefinition& report);

    static QByteArray toJson(const ReportDefinition& report);
    // False with the reason in *error when the text is not a report of a version this program reads.
    static bool fromJson(const QByteArray& json, ReportDefinition* report, QString* error);

    static bool load(const QString& path, ReportDefinition* report, QString* error);
    // Writes through a temporary file, so a failed write leaves the old file whole. With keepBackup an
    // existing file is first copied to the same name with the extension ".bak" (replacing an older backup).
    static bool save(const QString& path, const ReportDefinition& report, bool keepBackup, QString* error);
    static QString backupPath(const QString& path);
};

} // namespace morvale
