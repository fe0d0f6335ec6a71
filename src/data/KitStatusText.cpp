/*
 * Maps the KitStatus codes to the description each of the three status columns shows, and maps a
 * column name to its Column. Each column knows only some codes and gives empty text for the rest.
 */
#include "data/KitStatusText.h"

#include "data/KitStatus.h"

namespace morvale {

QString KitStatusText::description(int code, Column column)
{
    switch (column) {
    case Column::Program:
        // The program column has no text for USED, Not In Library, Calibration or PERMANENT.
        switch (code) {
        case ksNoKit: return QStringLiteral("NO KIT");
        case ksMachine: return QStringLiteral("MACHINE");
        case ksMachineIncomplete: return QStringLiteral("MACHINE INCOMPLETE");
        case ksCrib: return QStringLiteral("CRIB");
        case ksCribIncomplete: return QStringLiteral("CRIB INCOMPLETE");
        default: return {};
        }
    case Column::KitLine:
        switch (code) {
        // The kit line column is the only one with no text for MACHINE INCOMPLETE, and the only
        // one with USED and Not In Library.
        case ksNoKit: return QStringLiteral("NO KIT");
        case ksMachine: return QStringLiteral("MACHINE");
        case ksUsed: return QStringLiteral("USED");
        case ksNotInLibrary: return QStringLiteral("Not In Library");
        case ksCalibration: return QStringLiteral("Calibration");
        case ksCrib: return QStringLiteral("CRIB");
        case ksCribIncomplete: return QStringLiteral("CRIB INCOMPLETE");
        case ksPermanent: return QStringLiteral("PERMANENT");
        default: return {};
        }
    case Column::Library:
        switch (code) {
        // The library column reads 0 as "IN" and 1 as "OUT" rather than NO KIT and MACHINE.
        case ksNoKit: return QStringLiteral("IN");
        case ksMachine: return QStringLiteral("OUT");
        case ksMachineIncomplete: return QStringLiteral("Machine Incomplete");
        case ksCalibration: return QStringLiteral("Calibration");
        case ksCrib: return QStringLiteral("CRIB");
        case ksCribIncomplete: return QStringLiteral("CRIB INCOMPLETE");
        case ksPermanent: return QStringLiteral("PERMANENT");
        default: return {};
        }
    }
    // Reached only for a Column value outside the three cases.
    return {};
}

std::optional<KitStatusText::Column> KitStatusText::columnFromName(const QString& name)
{
    // Trimmed and lower-cased, so " Kit " also maps to KitLine.
    const QString key = name.trimmed().toLower();
    if (key == QLatin1String("program"))
        return Column::Program;
    if (key == QLatin1String("kit"))
        return Column::KitLine;
    if (key == QLatin1String("library"))
        return Column::Library;
    return std::nullopt;
}

} // namespace morvale
