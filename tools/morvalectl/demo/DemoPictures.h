#pragma once

#include "demo/GageDrawing.h"

#include <QString>
#include <QStringList>

namespace morvale {

// The picture files of the demo crib: one drawing of each gage shape in each picture format the program
// shows (bmp, ico, jpg, png, wmf, emf).
class DemoPictures final
{
public:
    DemoPictures() = delete;

    static QStringList formats();
    static QString fileName(GageDrawing::Shape shape, const QString& format); // "ring-gage.jpg"
    static QStringList fileNames();
    // Writes every file into folder, which is created when missing. Throws AppError naming the file that
    // could not be written.
    static void write(const QString& folder);
};

} // namespace morvale
