/*
 * Reads a report definition from the JSON object of a report file, key by key, with defaults for
 * optional keys. Every problem goes through fail, which keeps only the first message. The readers
 * go on after a failure and return fallback values, so the caller must check ok() before using
 * anything returned. report reads the page, labels, datasets and bands, checks dataset names and
 * master chains, sorts the bands into print order and then checks band order, margins and the
 * label sheet. The version given to the constructor changes how text elements of older files are
 * read.
 */
#include "reports/ReportJsonReader.h"

#include "reports/TextTemplate.h"

#include <QSet>

#include <algorithm>

#include <cmath>
#include <optional>

namespace morvale {

namespace {

// Tries Enum(0) to Enum(Count-1) and compares each value's name exactly, so only values in that
// range can be found.
template<typename Enum, int Count>
std::optional<Enum> enumFromName(const QString& name, QString (*nameOf)(Enum))
{
    for (int i = 0; i < Count; ++i) {
        if (nameOf(Enum(i)) == name)
            return Enum(i);
    }
    return std::nullopt;
}

} // namespace

void ReportJsonReader::fail(const QString& text)
{
    // Only the first failure is kept, so the message names the first problem met rather than one
    // it caused later.
    if (m_error.isEmpty())
        m_error = text;
}

double ReportJsonReader::number(const QJsonObject& o, const QString& key, double fallback, bool required)
{
    const QJsonValue v = o.value(key);
    // A missing key gives the fallback, and fails only when the key is required.
    if (v.isUndefined()) {
        if (required)
            fail(QStringLiteral("\"%1\" is missing").arg(key));
        return fallback;
    }
    // A text, a boolean or a non-finite value fails and gives the fallback.
    if (!v.isDouble() || !std::isfinite(v.toDouble())) {
        fail(QStringLiteral("\"%1\" is not a number").arg(key));
        return fallback;
    }
    return v.toDouble();
}

double ReportJsonReader::length(const QJsonObject& o, const QString& key, double fallback, bool required)
{
    const double value = number(o, key, fallback, required);
    // Nothing on a report is larger than a few metres; a negative length means a damaged file.
    if (value < 0 || value > 10000) {
        fail(QStringLiteral("\"%1\" is out of range").arg(key));
        return fallback;
    }
    return value;
}

QString ReportJsonReader::string(const QJsonObject& o, const QString& key)
{
    const QJsonValue v = o.value(key);
    // A missing text is empty without failing; a text of the wrong type fails and still returns
    // toString().
    if (v.isUndefined())
        return {};
    if (!v.isString())
        fail(QStringLiteral("\"%1\" is not a text").arg(key));
    return v.toString();
}

bool ReportJsonReader::boolean(const QJsonObject& o, const QString& key, bool fallback)
{
    const QJsonValue v = o.value(key);
    // A missing key gives the fallback; a value of the wrong type fails but is still turned into a
    // boolean.
    if (v.isUndefined())
        return fallback;
    if (!v.isBool())
        fail(QStringLiteral("\"%1\" is not true or false").arg(key));
    return v.toBool();
}

QColor ReportJsonReader::color(const QJsonObject& o, const QString& key)
{
    const QString name = string(o, key);
    // A missing or empty colour is a default, invalid QColor without any failure; only a non-empty
    // name that QColor cannot read fails.
    if (name.isEmpty())
        return {};
    const QColor c = QColor::fromString(name);
    if (!c.isValid())
        fail(QStringLiteral("\"%1\" is not a colour: %2").arg(key, name));
    return c;
}

QJsonObject ReportJsonReader::object(const QJsonObject& o, const QString& key)
{
    const QJsonValue v = o.value(key);
    // A missing object gives an empty one, so the reads inside it fall back to their defaults.
    if (!v.isUndefined() && !v.isObject())
        fail(QStringLiteral("\"%1\" is not an object").arg(key));
    return v.toObject();
}

QJsonArray ReportJsonReader::array(const QJsonObject& o, const QString& key)
{
    const QJsonValue v = o.value(key);
    // A missing list gives an empty one, so its loop reads nothing.
    if (!v.isUndefined() && !v.isArray())
        fail(QStringLiteral("\"%1\" is not a list").arg(key));
    return v.toArray();
}

ReportElement ReportJsonReader::element(const QJsonObject& o)
{
    ReportElement e;
    const QString type = string(o, QStringLiteral("type"));
    const auto kind = enumFromName<ReportElement::Kind, kElementKindCount>(type, &elementKindName);
    // An unknown type returns a default element at once; report() stops after the band that holds
    // it.
    if (!kind) {
        fail(QStringLiteral("unknown element type \"%1\"").arg(type));
        return e;
    }
    e.kind = *kind;
    // Place and size are required, and each must be a length from 0 to 10000.
    e.rect = QRectF(length(o, QStringLiteral("x"), 0, true), length(o, QStringLiteral("y"), 0, true),
                    length(o, QStringLiteral("width"), 0, true), length(o, QStringLiteral("height"), 0, true));
    e.name = string(o, QStringLiteral("name"));
    e.printCondition = string(o, QStringLiteral("printCondition"));
    e.script = string(o, QStringLiteral("script"));
    e.color = color(o, QStringLiteral("color"));
    e.backgroundColor = color(o, QStringLiteral("backgroundColor"));
    e.borderColor = color(o, QStringLiteral("borderColor"));
    // The line width is optional and defaults to 0.3.
    e.lineWidth = length(o, QStringLiteral("lineWidth"), 0.3);
    switch (e.kind) {
    case ReportElement::Kind::Text:
    case ReportElement::Kind::Field:
    case ReportElement::Kind::System:
    case ReportElement::Kind::Expression: {
        if (e.kind == ReportElement::Kind::Text) {
            e.text = string(o, QStringLiteral("text"));
            // In a file older than version 2 the text is passed through TextTemplate::escaped;
            // newer files are taken as stored.
            if (m_version < 2)
                e.text = TextTemplate::escaped(e.text);
        } else if (e.kind == ReportElement::Kind::Field) {
            e.field = string(o, QStringLiteral("field"));
        } else if (e.kind == ReportElement::Kind::Expression) {
            e.expression = string(o, QStringLiteral("expression"));
        } else {
            const QString value = string(o, QStringLiteral("value"));
            const auto system = enumFromName<ReportElement::SystemValue, 4>(value, &systemValueName);
            // An unknown system value fails and leaves e.system at its default.
            if (!system)
                fail(QStringLiteral("unknown system value \"%1\"").arg(value));
            else
                e.system = *system;
        }
        e.mask = string(o, QStringLiteral("mask"));
        // Word wrap is on unless the file says otherwise.
        e.wordWrap = boolean(o, QStringLiteral("wordWrap"), true);
        // Text-like elements and barcodes read font and alignment in the same way.
        textLook(o, e);
        break;
    }
    case ReportElement::Kind::Barcode: {
        e.expression = string(o, QStringLiteral("expression"));
        const QString name = string(o, QStringLiteral("symbology"));
        // An unknown symbology fails and leaves e.symbology at its default.
        const auto symbology = enumFromName<ReportElement::Symbology, kSymbologyCount>(name, &symbologyName);
        if (!symbology)
            fail(QStringLiteral("unknown barcode symbology \"%1\"").arg(name));
        else
            e.symbology = *symbology;
        // A barcode shows its text unless showText is false.
        e.showText = boolean(o, QStringLiteral("showText"), true);
        textLook(o, e);
        break;
    }
    case ReportElement::Kind::HorizontalLine:
    case ReportElement::Kind::VerticalLine:
    // Lines and boxes carry only the common fields read above.
    case ReportElement::Kind::Box:
        break;
    case ReportElement::Kind::Picture:
        // A picture keeps its file name in text and its field name in field.
        e.text = string(o, QStringLiteral("file"));
        e.field = string(o, QStringLiteral("field"));
        break;
    }
    return e;
}

void ReportJsonReader::textLook(const QJsonObject& o, ReportElement& e)
{
    const QJsonObject font = object(o, QStringLiteral("font"));
    e.fontFamily = string(font, QStringLiteral("family"));
    // The font size defaults to 10; a value outside 1 to 500 fails but is still stored in e.
    e.fontSize = number(font, QStringLiteral("size"), 10);
    if (e.fontSize < 1 || e.fontSize > 500)
        fail(QStringLiteral("font size out of range"));
    e.bold = boolean(font, QStringLiteral("bold"));
    e.italic = boolean(font, QStringLiteral("italic"));
    const QString align = string(o, QStringLiteral("alignment"));
    // A missing alignment or "left" means left, and "center" and "right" are also accepted; any
    // other name fails and leaves the alignment as it was.
    if (align.isEmpty() || align == QLatin1String("left"))
        e.alignment = Qt::AlignLeft;
    else if (align == QLatin1String("center"))
        e.alignment = Qt::AlignHCenter;
    else if (align == QLatin1String("right"))
        e.alignment = Qt::AlignRight;
    else
        fail(QStringLiteral("unknown alignment \"%1\"").arg(align));
}

LabelSheet ReportJsonReader::labels(const QJsonObject& o)
{
    LabelSheet sheet;
    // Counts must be whole numbers: a fraction fails and gives 0. Whole values are clamped to
    // -1..1000 before the int conversion, so a huge value cannot overflow; 2.0 gives 2 and 1e9
    // gives 1000.
    auto count = [&](const QString& key) {
        const double value = number(o, key, 0, true);
        if (value != std::floor(value)) {
            fail(QStringLiteral("\"%1\" is not a whole number").arg(key));
            return 0;
        }
        return int(std::clamp(value, -1.0, 1000.0));
    };
    sheet.across = count(QStringLiteral("across"));
    sheet.down = count(QStringLiteral("down"));
    sheet.width = length(o, QStringLiteral("width"), 0, true);
    sheet.height = length(o, QStringLiteral("height"), 0, true);
    // The gaps are optional and default to 0.
    sheet.gapAcross = length(o, QStringLiteral("gapAcross"), 0);
    sheet.gapDown = length(o, QStringLiteral("gapDown"), 0);
    // No labels across is no sheet at all; the checks of the sheet come with the page.
    if (ok() && sheet.across < 1)
        fail(QStringLiteral("a label sheet holds 1 to %1 labels across").arg(LabelSheet::kMostAcross));
    return sheet;
}

ReportBand ReportJsonReader::band(const QJsonObject& o)
{
    ReportBand b;
    const QString type = string(o, QStringLiteral("type"));
    const auto kind = enumFromName<ReportBand::Kind, kBandKindCount>(type, &bandKindName);
    // An unknown band type returns a default band at once; report() stops right after it.
    if (!kind) {
        fail(QStringLiteral("unknown band type \"%1\"").arg(type));
        return b;
    }
    b.kind = *kind;
    // The height is required.
    b.height = length(o, QStringLiteral("height"), 0, true);
    b.name = string(o, QStringLiteral("name"));
    b.printCondition = string(o, QStringLiteral("printCondition"));
    b.script = string(o, QStringLiteral("script"));
    b.expression = string(o, QStringLiteral("expression"));
    b.newPage = boolean(o, QStringLiteral("newPage"));
    b.dataset = string(o, QStringLiteral("dataset"));
    // A sub-detail band that names no dataset fails.
    if (b.kind == ReportBand::Kind::SubDetail && b.dataset.isEmpty())
        fail(QStringLiteral("a sub-detail band names no dataset"));
    // this-> is needed because the loop variable element hides the member function. Every element
    // is read even after one fails.
    for (const QJsonValue& element : array(o, QStringLiteral("elements")))
        b.elements.append(this->element(element.toObject()));
    return b;
}

ReportDataset ReportJsonReader::dataset(const QJsonObject& o)
{
    ReportDataset d;
    d.name = string(o, QStringLiteral("name"));
    const QString type = string(o, QStringLiteral("type"));
    // The type must be "table" or "query"; on failure the kind stays at its default.
    if (type == QLatin1String("table"))
        d.kind = ReportDataset::Kind::Table;
    else if (type == QLatin1String("query"))
        d.kind = ReportDataset::Kind::Query;
    else
        fail(QStringLiteral("the dataset \"%1\" is of an unknown type \"%2\"").arg(d.name, type));
    const QString connection = string(o, QStringLiteral("connection"));
    // A missing connection means the part-program connection.
    if (connection.isEmpty() || connection == connectionName(ReportDataset::Connection::PartPrograms))
        d.connection = ReportDataset::Connection::PartPrograms;
    else if (connection == connectionName(ReportDataset::Connection::GageLibrary))
        d.connection = ReportDataset::Connection::GageLibrary;
    else
        fail(QStringLiteral("the dataset \"%1\" names an unknown connection \"%2\"").arg(d.name, connection));
    d.table = string(o, QStringLiteral("table"));
    d.sql = string(o, QStringLiteral("sql"));
    d.master = string(o, QStringLiteral("master"));
    d.masterField = string(o, QStringLiteral("masterField"));
    d.detailField = string(o, QStringLiteral("detailField"));
    return d;
}

void ReportJsonReader::checkDatasets(const ReportDefinition& report)
{
    QSet<QString> names;
    for (const ReportDataset& d : report.datasets) {
        // The first name that isValidName rejects, or the first duplicate, ends the whole check.
        if (!ReportDataset::isValidName(d.name)) {
            fail(QStringLiteral("\"%1\" cannot name a dataset of the report").arg(d.name));
            return;
        }
        // Duplicates are compared in lower case, so "Parts" and "parts" clash.
        if (names.contains(d.name.toLower())) {
            fail(QStringLiteral("the dataset \"%1\" appears twice").arg(d.name));
            return;
        }
        names.insert(d.name.toLower());
        // A table dataset needs a table name that is more than spaces.
        if (d.kind == ReportDataset::Kind::Table && d.table.trimmed().isEmpty())
            fail(QStringLiteral("the table dataset \"%1\" names no table").arg(d.name));
        if (!d.master.isEmpty() && (d.masterField.isEmpty() || d.detailField.isEmpty()))
            fail(QStringLiteral("the dataset \"%1\" has a master but not the fields that link them").arg(d.name));
    }
    // Every master exists, and no dataset is its own master, however far round.
    for (const ReportDataset& d : report.datasets) {
        // seen holds the lower-case names on the chain walked so far. For A with master B and B
        // with master A: seen is {a}, then B is added, then B's master A is found in seen and
        // fails.
        QSet<QString> seen{d.name.toLower()};
        const ReportDataset* step = &d;
        while (step != nullptr && !step->master.isEmpty()) {
            const QString master = step->master;
            const ReportDataset* next = report.reportDataset(master);
            // A master may be a dataset of the main window instead; next is then null, which ends
            // the chain.
            const bool mainWindow = ReportDataset::mainWindowNames().contains(master, Qt::CaseInsensitive);
            if (next == nullptr && !mainWindow) {
                fail(QStringLiteral("the master \"%1\" of the dataset \"%2\" does not exist").arg(master, step->name));
                return;
            }
            if (next != nullptr && seen.contains(next->name.toLower())) {
                fail(QStringLiteral("the dataset \"%1\" is its own master").arg(d.name));
                return;
            }
            if (next != nullptr)
                seen.insert(next->name.toLower());
            step = next;
        }
    }
}

ReportDefinition ReportJsonReader::report(const QJsonObject& root)
{
    ReportDefinition result;
    // Starts with no bands at all, so only the bands in the file count.
    result.bands.clear();
    const QJsonObject page = object(root, QStringLiteral("page"));
    const QString size = string(page, QStringLiteral("size"));
    bool sizeFound = false;
    // The size must be the QPageSize key of one of reportPageSizes(), such as "A4".
    for (QPageSize::PageSizeId id : reportPageSizes()) {
        if (QPageSize::key(id) == size) {
            result.pageSize = id;
            sizeFound = true;
        }
    }
    if (!sizeFound)
        fail(QStringLiteral("unknown page size \"%1\"").arg(size));
    const QString orientation = string(page, QStringLiteral("orientation"));
    // A missing orientation means portrait; any name other than "landscape" or "portrait" fails.
    if (orientation == QLatin1String("landscape"))
        result.orientation = QPageLayout::Landscape;
    else if (orientation.isEmpty() || orientation == QLatin1String("portrait"))
        result.orientation = QPageLayout::Portrait;
    else
        fail(QStringLiteral("unknown orientation \"%1\"").arg(orientation));
    const QJsonObject margins = object(page, QStringLiteral("margins"));
    // Each margin is optional and defaults to 10.
    result.margins = QMarginsF(length(margins, QStringLiteral("left"), 10), length(margins, QStringLiteral("top"), 10),
                               length(margins, QStringLiteral("right"), 10),
                               length(margins, QStringLiteral("bottom"), 10));
    result.dataset = string(root, QStringLiteral("dataset"));
    result.script = string(root, QStringLiteral("script"));
    // Labels are read only when the key is present; otherwise result.labels stays at its default.
    if (root.contains(QStringLiteral("labels")))
        result.labels = labels(object(root, QStringLiteral("labels")));

    // Reading stops at the first dataset that fails, returning what was read so far with ok()
    // false.
    for (const QJsonValue& value : array(root, QStringLiteral("datasets"))) {
        result.datasets.append(dataset(value.toObject()));
        if (!ok())
            return result;
    }
    // Masters are checked only after every dataset is read, because a master may come later in the
    // list than its detail.
    checkDatasets(result);

    for (const QJsonValue& value : array(root, QStringLiteral("bands"))) {
        result.bands.append(band(value.toObject()));
        if (!ok())
            return result;
    }
    // A file may list its bands in any order of kinds; groups and sub-detail blocks keep theirs.
    std::stable_sort(result.bands.begin(), result.bands.end(), [](const ReportBand& a, const ReportBand& b) {
        return bandPrintRank(a.kind) < bandPrintRank(b.kind);
    });
    QString why;
    // checkBandOrder sees the bands after the sort, in print-rank order.
    if (ok() && !result.checkBandOrder(&why))
        fail(why);
    const QSizeF paper = result.paperSize();
    // The margins must leave some width and some height: on paper 210 wide, left 100 plus right
    // 110 is 210, which is not less than the width, so it fails.
    if (ok() && (result.margins.left() + result.margins.right() >= paper.width()
                 || result.margins.top() + result.margins.bottom() >= paper.height()))
        fail(QStringLiteral("the margins leave no room on the page"));
    if (ok()) {
        // The label sheet is checked against the paper and margins only when everything else
        // passed; an empty answer means no problem.
        const QString why = result.labels.problem(paper, result.margins);
        if (!why.isEmpty())
            fail(why);
    }
    // The result is returned even after a failure, so callers must check ok() before using it.
    return result;
}

} // namespace morvale
