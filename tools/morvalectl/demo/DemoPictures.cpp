/*
 * Writes the demo crib's gage pictures: one file for each shape of GageDrawing::shapes() in each
 * of the six formats, named after the shape's stem and the format. The wmf and emf files come from
 * GageDrawing::items passed through WmfWriter or EmfWriter at GageDrawing::kSize. The raster files
 * are painted by GageDrawing::paint onto an image sized by its format and saved by QImage.
 * fileNames and write run the same nested loops, so the listed names match the files written. Any
 * failure throws AppError naming the path.
 */
#include "demo/DemoPictures.h"

#include "config/AppError.h"
#include "demo/EmfWriter.h"
#include "demo/WmfWriter.h"

#include <QDir>
#include <QImage>
#include <QPainter>
#include <QSaveFile>

namespace morvale {

namespace {

// Gives the stem of each shape's file names; the empty return is reached only for a value outside
// the enum.
QString baseName(GageDrawing::Shape shape)
{
    switch (shape) {
    case GageDrawing::Shape::PlugGage:
        return QStringLiteral("plug-gage");
    case GageDrawing::Shape::ThreadPlug:
        return QStringLiteral("thread-plug");
    case GageDrawing::Shape::RingGage:
        return QStringLiteral("ring-gage");
    case GageDrawing::Shape::Caliper:
        return QStringLiteral("caliper");
    case GageDrawing::Shape::Micrometer:
        return QStringLiteral("micrometer");
    case GageDrawing::Shape::Indicator:
        return QStringLiteral("indicator");
    }
    return {};
}

// Pixel size of the raster pictures: icons are small, photos larger.
QSize rasterSize(const QString& format)
{
    // ico gets 128x96 and jpg 320x240; bmp and png fall through to 240x180.
    if (format == QLatin1String("ico")) {
        return {128, 96};
    }
    if (format == QLatin1String("jpg")) {
        return {320, 240};
    }
    return {240, 180};
}

void writeBytes(const QString& path, const QByteArray& bytes)
{
    // QSaveFile replaces path only on commit, so a failed or short write leaves no partial picture
    // behind.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
        throw AppError(QStringLiteral("Cannot write the picture file %1: %2").arg(path, file.errorString()));
    }
}

} // namespace

QStringList DemoPictures::formats()
{
    return {QStringLiteral("bmp"), QStringLiteral("ico"), QStringLiteral("jpg"),
            QStringLiteral("png"), QStringLiteral("wmf"), QStringLiteral("emf")};
}

QString DemoPictures::fileName(GageDrawing::Shape shape, const QString& format)
{
    return baseName(shape) + QLatin1Char('.') + format;
}

// Shape is the outer loop and format the inner one, as in write, so the names start
// "plug-gage.bmp", "plug-gage.ico".
QStringList DemoPictures::fileNames()
{
    QStringList names;
    for (GageDrawing::Shape shape : GageDrawing::shapes()) {
        for (const QString& format : formats()) {
            names << fileName(shape, format);
        }
    }
    return names;
}

void DemoPictures::write(const QString& folder)
{
    // mkpath also creates missing parent folders and succeeds when folder already exists.
    if (!QDir().mkpath(folder)) {
        throw AppError(QStringLiteral("Cannot create the picture folder %1").arg(folder));
    }
    const QDir dir(folder);
    for (GageDrawing::Shape shape : GageDrawing::shapes()) {
        for (const QString& format : formats()) {
            const QString path = dir.filePath(fileName(shape, format));
            if (format == QLatin1String("wmf")) {
                writeBytes(path, WmfWriter::write(GageDrawing::items(shape), GageDrawing::kSize));
                continue;
            }
            if (format == QLatin1String("emf")) {
                writeBytes(path, EmfWriter::write(GageDrawing::items(shape), GageDrawing::kSize));
                continue;
            }
            QImage image(rasterSize(format), QImage::Format_RGB32);
            {
                // The inner scope ends the painter before save, so the painting is finished when
                // the image is written.
                QPainter painter(&image);
                GageDrawing::paint(painter, shape, image.size());
            }
            // The format text also picks QImage's writer, so each raster file's contents match its
            // extension; a format with no writer makes save fail.
            if (!image.save(path, format.toLatin1().constData())) {
                throw AppError(QStringLiteral("Cannot write the picture file %1").arg(path));
            }
        }
    }
}

} // namespace morvale
