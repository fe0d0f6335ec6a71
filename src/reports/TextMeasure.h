#pragma once

#include <QFont>
#include <QString>
#include <QStringList>

namespace morvale {

// Lays text out in millimetres, the same for every output: lines are measured at a fixed fine resolution
// without hinting, and painted as they were broken here, so the preview, the printer and a PDF show the same
// lines.
class TextMeasure final
{
public:
    TextMeasure() = delete;

    struct Lines
    {
        QStringList lines;
        double lineHeight = 0; // millimetres from one line to the next
        double ascent = 0;     // millimetres from a line's top to its base line
    };

    static QFont font(const QString& family, double pointSize, bool bold, bool italic);
    // Breaks the text into lines no wider than widthMm: at blanks, or inside a word longer than a line. With
    // wrap off, only where the text breaks. An empty text is one empty line.
    static Lines layout(const QString& text, const QFont& font, double widthMm, bool wrap);
    static double width(const QString& line, const QFont& font); // millimetres
};

} // namespace morvale
