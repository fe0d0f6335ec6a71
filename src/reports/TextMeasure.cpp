/*
 * Measures and breaks text in millimetres from font metrics taken on a 1×1 image set to 1200 dots
 * per inch, so the numbers depend on neither the screen nor the printer. measuringDevice() makes
 * that image once, and metrics() keeps one QFontMetricsF per font key for the life of the program.
 * width() and layout() measure in device dots and divide by kDotsPerMm. layout() first turns every
 * line end into "\n". It keeps a paragraph whole when wrapping is off or when it fits, and breaks
 * it with QTextLayout otherwise.
 */
#include "reports/TextMeasure.h"

#include <QFontMetricsF>
#include <QHash>
#include <QImage>
#include <QTextLayout>

namespace morvale {

namespace {

constexpr double kDotsPerInch = 1200.0;
// 1200 / 25.4 ≈ 47.24 dots per millimetre, so a 10 mm line is about 472.4 dots wide.
constexpr double kDotsPerMm = kDotsPerInch / 25.4;

QPaintDevice* measuringDevice()
{
    static QImage device = [] {
        QImage image(1, 1, QImage::Format_ARGB32);
        // QImage takes its resolution in dots per metre: 1200 / 0.0254 ≈ 47244.09, rounded to
        // 47244.
        image.setDotsPerMeterX(qRound(kDotsPerInch / 0.0254));
        image.setDotsPerMeterY(qRound(kDotsPerInch / 0.0254));
        return image;
    }();
    return &device;
}

const QFontMetricsF& metrics(const QFont& font)
{
    // Keyed by QFont::key(), so fonts that differ in family, size, weight or style get separate
    // entries. Entries are never removed.
    static QHash<QString, QFontMetricsF> cache;
    const QString key = font.key();
    auto found = cache.constFind(key);
    if (found == cache.cend())
        found = cache.insert(key, QFontMetricsF(font, measuringDevice()));
    return *found;
}

} // namespace

QFont TextMeasure::font(const QString& family, double pointSize, bool bold, bool italic)
{
    QFont f;
    if (!family.isEmpty())
        f.setFamily(family);
    f.setPointSizeF(pointSize);
    f.setBold(bold);
    f.setItalic(italic);
    f.setHintingPreference(QFont::PreferNoHinting);
    return f;
}

double TextMeasure::width(const QString& line, const QFont& font)
{
    return metrics(font).horizontalAdvance(line) / kDotsPerMm;
}

TextMeasure::Lines TextMeasure::layout(const QString& text, const QFont& font, double widthMm, bool wrap)
{
    const QFontMetricsF& fm = metrics(font);
    Lines result;
    result.lineHeight = fm.lineSpacing() / kDotsPerMm;
    result.ascent = fm.ascent() / kDotsPerMm;
    QString normalized = text;
    // "\r\n" must be replaced before a lone "\r"; in the other order each Windows line end would
    // become "\n\n" and add an empty line.
    normalized.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    normalized.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    const double available = widthMm * kDotsPerMm;
    // Splitting an empty text gives one empty string, hence the one empty line the header
    // promises.
    for (const QString& paragraph : normalized.split(QLatin1Char('\n'))) {
        if (!wrap || fm.horizontalAdvance(paragraph) <= available) {
            result.lines << paragraph;
            continue;
        }
        QTextLayout layout(paragraph, font, measuringDevice());
        QTextOption option;
        option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        layout.setTextOption(option);
        layout.setCacheEnabled(false);
        layout.beginLayout();
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            // Keeps the width at least one dot, even when widthMm is zero or negative.
            line.setLineWidth(std::max(available, 1.0));
            QString part = paragraph.mid(line.textStart(), line.textLength());
            // Blanks at a break point stay with the line before. They are chopped so the stored
            // line holds only its visible text.
            while (part.endsWith(QLatin1Char(' ')))
                part.chop(1);
            result.lines << part;
        }
        layout.endLayout();
    }
    return result;
}

} // namespace morvale
