#pragma once

#include <QString>
#include <QStringList>

namespace morvale {

// The starter reports that come with Morvale (the files of share/reports, built into the program): a kit
// sheet of the current part program with barcodes to scan, the gages out by machine, the gage library, and
// a label with a QR Code for every library gage.
class DemoReports final
{
public:
    DemoReports() = delete;

    // The file names; the first is the one a demo offers first (DefaultReport).
    static QStringList fileNames();
    // Writes the reports into folder. A report file already there is kept, so nothing a user changed in it is
    // lost; the names of those kept are added to kept. Throws AppError when a file cannot be written.
    static void write(const QString& folder, QStringList* kept);
    // Sets DefaultReport in folder's Morvale.ini to the first report (other lines of the file stay).
    static void writeDefaultReport(const QString& folder);
};

} // namespace morvale
