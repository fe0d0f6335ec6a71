/*
 * Turns a report definition into the JSON object of a report file, built from the top down.
 * report() writes the page setup, the datasets and the label sheet, and builds each band through
 * band(), which builds each of its elements through element(). Optional values go through putText
 * and putColor, which leave out empty texts and invalid colours. The keys an element gets depend
 * on its kind: text-like elements and barcodes carry a font and an alignment, while lines and
 * boxes carry only a line width. Every method is static and shares no state, so they can be called
 * in any order.
 */
#include "reports/ReportJsonWriter.h"

#include <QJsonArray>

namespace morvale {

namespace {

// An empty value writes no key at all, so an empty text and an unset one come out the same in the
// file.
void putText(QJsonObject& o, const char* key, const QString& value)
{
    if (!value.isEmpty())
        o.insert(QLatin1String(key), value);
}

// An invalid QColor stands for "no colour" and writes nothing; any valid colour is written in the
// form colorName gives.
void putColor(QJsonObject& o, const char* key, const QColor& value)
{
    if (value.isValid())
        o.insert(QLatin1String(key), ReportJsonWriter::colorName(value));
}

// Size, bold and italic are always written, even at their defaults; the family is written only
// when one is set. Text-like elements and barcodes both use this.
void putTextLook(QJsonObject& o, const ReportElement& e)
{
    QJsonObject font{{QStringLiteral("size"), e.fontSize}, {QStringLiteral("bold"), e.bold},
                     {QStringLiteral("italic"), e.italic}};
    if (!e.fontFamily.isEmpty())
        font.insert(QStringLiteral("family"), e.fontFamily);
    o.insert(QStringLiteral("font"), font);
    o.insert(QStringLiteral("alignment"), ReportJsonWriter::alignmentName(e.alignment));
}

} // namespace

// Centre is tested before right, so an alignment holding both flags gives "center". Anything
// holding neither, such as AlignLeft, AlignJustify or only vertical flags, gives "left", and
// vertical flags are never written. For example, AlignHCenter | AlignVCenter gives "center".
QString ReportJsonWriter::alignmentName(Qt::Alignment alignment)
{
    if (alignment & Qt::AlignHCenter)
        return QStringLiteral("center");
    if (alignment & Qt::AlignRight)
        return QStringLiteral("right");
    return QStringLiteral("left");
}

// Opaque colours are written as #RRGGBB and all others as #AARRGGBB, so the alpha is kept: red at
// alpha 255 gives "#ff0000", at alpha 128 "#80ff0000".
QString ReportJsonWriter::colorName(const QColor& color)
{
    return color.alpha() == 255 ? color.name(QColor::HexRgb) : color.name(QColor::HexArgb);
}

// Kind and geometry are always written. The switch then adds the keys of the element's own kind,
// and colour, background, print condition and script follow for every kind.
QJsonObject ReportJsonWriter::element(const ReportElement& e)
{
    QJsonObject o{{QStringLiteral("type"), elementKindName(e.kind)},
                  {QStringLiteral("x"), e.rect.x()},
                  {QStringLiteral("y"), e.rect.y()},
                  {QStringLiteral("width"), e.rect.width()},
                  {QStringLiteral("height"), e.rect.height()}};
    putText(o, "name", e.name);
    switch (e.kind) {
    case ReportElement::Kind::Text:
    case ReportElement::Kind::Field:
    case ReportElement::Kind::System:
    // Each of these four kinds writes exactly one content key: text, field, expression, or the
    // name of its system value.
    case ReportElement::Kind::Expression: {
        if (e.kind == ReportElement::Kind::Text)
            o.insert(QStringLiteral("text"), e.text);
        else if (e.kind == ReportElement::Kind::Field)
            o.insert(QStringLiteral("field"), e.field);
        else if (e.kind == ReportElement::Kind::Expression)
            o.insert(QStringLiteral("expression"), e.expression);
        else
            o.insert(QStringLiteral("value"), systemValueName(e.system));
        putTextLook(o, e);
        // Text elements never write a mask; the other three write one only when it is not empty.
        if (e.kind != ReportElement::Kind::Text)
            putText(o, "mask", e.mask);
        // Only the off state is written, so a file without the key means word wrap is on.
        if (!e.wordWrap)
            o.insert(QStringLiteral("wordWrap"), false);
        putColor(o, "borderColor", e.borderColor);
        // The line width is written only together with a border colour, because without a border
        // it has nothing to draw.
        if (e.borderColor.isValid())
            o.insert(QStringLiteral("lineWidth"), e.lineWidth);
        break;
    }
    case ReportElement::Kind::HorizontalLine:
    case ReportElement::Kind::VerticalLine:
    case ReportElement::Kind::Box:
        // Lines and boxes always write their width, since the width is all they draw with.
        o.insert(QStringLiteral("lineWidth"), e.lineWidth);
        break;
    case ReportElement::Kind::Barcode:
        o.insert(QStringLiteral("expression"), e.expression);
        o.insert(QStringLiteral("symbology"), symbologyName(e.symbology));
        // Barcodes write showText even when it is false.
        o.insert(QStringLiteral("showText"), e.showText);
        putTextLook(o, e);
        break;
    case ReportElement::Kind::Picture:
        // A picture with no field is a fixed file whose path is kept in e.text. A picture with a
        // field takes its image from that field, and then no file is written.
        if (e.field.isEmpty())
            o.insert(QStringLiteral("file"), e.text);
        else
            o.insert(QStringLiteral("field"), e.field);
        putColor(o, "borderColor", e.borderColor);
        if (e.borderColor.isValid())
            o.insert(QStringLiteral("lineWidth"), e.lineWidth);
        break;
    }
    // Every kind can get these keys, lines and boxes included.
    putColor(o, "color", e.color);
    putColor(o, "backgroundColor", e.backgroundColor);
    putText(o, "printCondition", e.printCondition);
    putText(o, "script", e.script);
    return o;
}

QJsonObject ReportJsonWriter::band(const ReportBand& b)
{
    QJsonArray elements;
    // Elements are written in list order, so the file keeps the band's element order and the
    // element indices that ReportItem refers to.
    for (const ReportElement& e : b.elements)
        elements.append(element(e));
    QJsonObject o{{QStringLiteral("type"), bandKindName(b.kind)}, {QStringLiteral("height"), b.height}};
    putText(o, "name", b.name);
    // Only group headers write an expression, and they write newPage only when it is true.
    if (b.kind == ReportBand::Kind::GroupHeader) {
        o.insert(QStringLiteral("expression"), b.expression);
        if (b.newPage)
            o.insert(QStringLiteral("newPage"), true);
    }
    // Sub-detail bands always write their dataset name, even when it is empty.
    if (b.kind == ReportBand::Kind::SubDetail)
        o.insert(QStringLiteral("dataset"), b.dataset);
    putText(o, "printCondition", b.printCondition);
    putText(o, "script", b.script);
    o.insert(QStringLiteral("elements"), elements);
    return o;
}

QJsonObject ReportJsonWriter::dataset(const ReportDataset& d)
{
    QJsonObject o{{QStringLiteral("name"), d.name},
                  {QStringLiteral("type"), datasetKindName(d.kind)},
                  {QStringLiteral("connection"), connectionName(d.connection)}};
    // Table datasets write "table"; every other kind writes "sql".
    if (d.kind == ReportDataset::Kind::Table)
        o.insert(QStringLiteral("table"), d.table);
    else
        o.insert(QStringLiteral("sql"), d.sql);
    // The master link is written as three keys together, and only when a master is named. Without
    // a master, masterField and detailField are dropped.
    if (!d.master.isEmpty()) {
        o.insert(QStringLiteral("master"), d.master);
        o.insert(QStringLiteral("masterField"), d.masterField);
        o.insert(QStringLiteral("detailField"), d.detailField);
    }
    return o;
}

// Format and version are written as passed in. The bands array is always present, even when empty,
// while datasets are written only when the list is non-empty.
QJsonObject ReportJsonWriter::report(const ReportDefinition& report, const QString& format, int version)
{
    QJsonArray bands;
    for (const ReportBand& b : report.bands)
        bands.append(band(b));
    const QJsonObject margins{{QStringLiteral("left"), report.margins.left()},
                              {QStringLiteral("top"), report.margins.top()},
                              {QStringLiteral("right"), report.margins.right()},
                              {QStringLiteral("bottom"), report.margins.bottom()}};
    // The page size is written as its QPageSize key string, and any orientation other than
    // landscape is written as "portrait".
    const QJsonObject page{
        {QStringLiteral("size"), QPageSize::key(report.pageSize)},
        {QStringLiteral("orientation"), report.orientation == QPageLayout::Landscape ? QStringLiteral("landscape")
                                                                                     : QStringLiteral("portrait")},
        {QStringLiteral("margins"), margins}};
    QJsonObject root{{QStringLiteral("format"), format},
                     {QStringLiteral("version"), version},
                     {QStringLiteral("page"), page},
                     {QStringLiteral("dataset"), report.dataset}};
    if (!report.datasets.isEmpty()) {
        QJsonArray datasets;
        for (const ReportDataset& d : report.datasets)
            datasets.append(dataset(d));
        root.insert(QStringLiteral("datasets"), datasets);
    }
    // The label sheet is written only while isOn() holds, and then all six of its numbers are
    // written together.
    if (report.labels.isOn()) {
        const LabelSheet& l = report.labels;
        root.insert(QStringLiteral("labels"), QJsonObject{{QStringLiteral("across"), l.across},
                                                          {QStringLiteral("down"), l.down},
                                                          {QStringLiteral("width"), l.width},
                                                          {QStringLiteral("height"), l.height},
                                                          {QStringLiteral("gapAcross"), l.gapAcross},
                                                          {QStringLiteral("gapDown"), l.gapDown}});
    }
    putText(root, "script", report.script);
    root.insert(QStringLiteral("bands"), bands);
    return root;
}

} // namespace morvale
