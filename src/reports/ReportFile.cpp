#include "reports/ReportFile.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>

#include <cmath>
#include <optional>

namespace morvale {

namespace {

const QString kFormat = QStringLiteral("Morvale report");

template<typename Enum, int Count>
std::optional<Enum> enumFromName(const QString& name, QString (*nameOf)(Enum))
{
    for (int i = 0; i < Count; ++i) {
        if (nameOf(Enum(i)) == name)
            return Enum(i);
    }
    return std::nullopt;
}

QString alignmentName(Qt::Alignment alignment)
{
    if (alignment & Qt::AlignHCenter)
        return QStringLiteral("center");
    if (alignment & Qt::AlignRight)
        return QStringLiteral("right");
    return QStringLiteral("left");
}

QJsonObject rectToJson(const QRectF& rect)
{
    return {{QStringLiteral("x"), rect.x()}, {QStringLiteral("y"), rect.y()},
            {QStringLiteral("width"), rect.width()}, {QStringLiteral("height"), rect.height()}};
}

QJsonObject elementToJson(const ReportElement& e)
{
    QJsonObject o = rectToJson(e.rect);
    o.insert(QStringLiteral("type"), elementKindName(e.kind));
    switch (e.kind) {
    case ReportElement::Kind::Text:
    case ReportElement::Kind::Field:
    case ReportElement::Kind::System: {
        if (e.kind == ReportElement::Kind::Text)
            o.insert(QStringLiteral("text"), e.text);
        else if (e.kind == ReportElement::Kind::Field)
            o.insert(QStringLiteral("field"), e.field);
        else
            o.insert(QStringLiteral("value"), systemValueName(e.system));
        QJsonObject font{{QStringLiteral("size"), e.fontSize}, {QStringLiteral("bold"), e.bold},
                         {QStringLiteral("italic"), e.italic}};
        if (!e.fontFamily.isEmpty())
            font.insert(QStringLiteral("family"), e.fontFamily);
        o.insert(QStringLiteral("font"), font);
        o.insert(QStringLiteral("alignment"), alignmentName(e.alignment));
        break;
    }
    case ReportElement::Kind::HorizontalLine:
    case ReportElement::Kind::VerticalLine:
    case ReportElement::Kind::Box:
        o.insert(QStringLiteral("lineWidth"), e.lineWidth);
        break;
    case ReportElement::Kind::Picture:
        if (e.field.isEmpty())
            o.insert(QStringLiteral("file"), e.text);
        else
            o.insert(QStringLiteral("field"), e.field);
        break;
    }
    return o;
}

// Reading with a first-error-wins reason.
class Reader
{
public:
    QString error;

    bool ok() const { return error.isEmpty(); }
    void fail(const QString& text)
    {
        if (error.isEmpty())
            error = text;
    }

    double number(const QJsonObject& o, const QString& key, double fallback, bool required = false)
    {
        const QJsonValue v = o.value(key);
        if (v.isUndefined()) {
            if (required)
                fail(QStringLiteral("\"%1\" is missing").arg(key));
            return fallback;
        }
        if (!v.isDouble() || !std::isfinite(v.toDouble())) {
            fail(QStringLiteral("\"%1\" is not a number").arg(key));
            return fallback;
        }
        return v.toDouble();
    }
    double length(const QJsonObject& o, const QString& key, double fallback, bool required = false)
    {
        const double value = number(o, key, fallback, required);
        // Nothing on a report is larger than a few metres; a negative length means a damaged file.
        if (value < 0 || value > 10000) {
            fail(QStringLiteral("\"%1\" is out of range").arg(key));
            return fallback;
        }
        return value;
    }
    QString string(const QJsonObject& o, const QString& key)
    {
        const QJsonValue v = o.value(key);
        if (v.isUndefined())
            return {};
        if (!v.isString())
            fail(QStringLiteral("\"%1\" is not a text").arg(key));
        return v.toString();
    }
    bool boolean(const QJsonObject& o, const QString& key)
    {
        const QJsonValue v = o.value(key);
        if (v.isUndefined())
            return false;
        if (!v.isBool())
            fail(QStringLiteral("\"%1\" is not true or false").arg(key));
        return v.toBool();
    }
    QJsonObject object(const QJsonObject& o, const QString& key)
    {
        const QJsonValue v = o.value(key);
        if (!v.isUndefined() && !v.isObject())
            fail(QStringLiteral("\"%1\" is not an object").arg(key));
        return v.toObject();
    }
    QJsonArray array(const QJsonObject& o, const QString& key)
    {
        const QJsonValue v = o.value(key);
        if (!v.isUndefined() && !v.isArray())
            fail(QStringLiteral("\"%1\" is not a list").arg(key));
        return v.toArray();
    }

    ReportElement element(const QJsonObject& o)
    {
        ReportElement e;
        const QString type = string(o, QStringLiteral("type"));
        const auto kind = enumFromName<ReportElement::Kind, 7>(type, &elementKindName);
        if (!kind) {
            fail(QStringLiteral("unknown element type \"%1\"").arg(type));
            return e;
        }
        e.kind = *kind;
        e.rect = QRectF(length(o, QStringLiteral("x"), 0, true), length(o, QStringLiteral("y"), 0, true),
                        length(o, QStringLiteral("width"), 0, true), length(o, QStringLiteral("height"), 0, true));
        switch (e.kind) {
        case ReportElement::Kind::Text:
        case ReportElement::Kind::Field:
        case ReportElement::Kind::System: {
            if (e.kind == ReportElement::Kind::Text) {
                e.text = string(o, QStringLiteral("text"));
            } else if (e.kind == ReportElement::Kind::Field) {
                e.field = string(o, QStringLiteral("field"));
            } else {
                const QString value = string(o, QStringLiteral("value"));
                const auto system = enumFromName<ReportElement::SystemValue, 4>(value, &systemValueName);
                if (!system)
                    fail(QStringLiteral("unknown system value \"%1\"").arg(value));
                else
                    e.system = *system;
            }
            const QJsonObject font = object(o, QStringLiteral("font"));
            e.fontFamily = string(font, QStringLiteral("family"));
            e.fontSize = number(font, QStringLiteral("size"), 10);
            if (e.fontSize < 1 || e.fontSize > 500)
                fail(QStringLiteral("font size out of range"));
            e.bold = boolean(font, QStringLiteral("bold"));
            e.italic = boolean(font, QStringLiteral("italic"));
            const QString align = string(o, QStringLiteral("alignment"));
            if (align.isEmpty() || align == QLatin1String("left"))
                e.alignment = Qt::AlignLeft;
            else if (align == QLatin1String("center"))
                e.alignment = Qt::AlignHCenter;
            else if (align == QLatin1String("right"))
                e.alignment = Qt::AlignRight;
            else
                fail(QStringLiteral("unknown alignment \"%1\"").arg(align));
            break;
        }
        case ReportElement::Kind::HorizontalLine:
        case ReportElement::Kind::VerticalLine:
        case ReportElement::Kind::Box:
            e.lineWidth = length(o, QStringLiteral("lineWidth"), 0.3);
            break;
        case ReportElement::Kind::Picture:
            e.text = string(o, QStringLiteral("file"));
            e.field = string(o, QStringLiteral("field"));
            break;
        }
        return e;
    }
};

} // namespace

QByteArray ReportFile::toJson(const ReportDefinition& report)
{
    QJsonArray bands;
    for (const ReportBand& band : report.bands) {
        QJsonArray elements;
        for (const ReportElement& e : band.elements)
            elements.append(elementToJson(e));
        bands.append(QJsonObject{{QStringLiteral("type"), bandKindName(band.kind)},
                                 {QStringLiteral("height"), band.height},
                                 {QStringLiteral("elements"), elements}});
    }
    const QJsonObject margins{{QStringLiteral("left"), report.margins.left()},
                              {QStringLiteral("top"), report.margins.top()},
                              {QStringLiteral("right"), report.margins.right()},
                              {QStringLiteral("bottom"), report.margins.bottom()}};
    const QJsonObject page{
        {QStringLiteral("size"), QPageSize::key(report.pageSize)},
        {QStringLiteral("orientation"), report.orientation == QPageLayout::Landscape ? QStringLiteral("landscape")
                                                                                     : QStringLiteral("portrait")},
        {QStringLiteral("margins"), margins}};
    const QJsonObject root{{QStringLiteral("format"), kFormat},
                           {QStringLiteral("version"), kVersion},
                           {QStringLiteral("page"), page},
                           {QStringLiteral("dataset"), report.dataset},
                           {QStringLiteral("bands"), bands}};
    return QJsonDocument(root).toJson(QJsonDocument::Indented);
}

bool ReportFile::fromJson(const QByteArray& json, ReportDefinition* report, QString* error)
{
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(json, &parseError);
    Reader r;
    if (parseError.error != QJsonParseError::NoError || !document.isObject()) {
        r.fail(QStringLiteral("not a report file"));
    } else {
        const QJsonObject root = document.object();
        if (root.value(QStringLiteral("format")).toString() != kFormat)
            r.fail(QStringLiteral("not a report file"));
        const QJsonValue version = root.value(QStringLiteral("version"));
        if (r.ok() && (!version.isDouble() || version.toInt() < 1 || version.toInt() > kVersion))
            r.fail(QStringLiteral("report file version %1 is not supported").arg(version.toVariant().toString()));

        ReportDefinition result;
        result.bands.clear();
        if (r.ok()) {
            const QJsonObject page = r.object(root, QStringLiteral("page"));
            const QString size = r.string(page, QStringLiteral("size"));
            bool sizeFound = false;
            for (QPageSize::PageSizeId id : reportPageSizes()) {
                if (QPageSize::key(id) == size) {
                    result.pageSize = id;
                    sizeFound = true;
                }
            }
            if (!sizeFound)
                r.fail(QStringLiteral("unknown page size \"%1\"").arg(size));
            const QString orientation = r.string(page, QStringLiteral("orientation"));
            if (orientation == QLatin1String("landscape"))
                result.orientation = QPageLayout::Landscape;
            else if (orientation.isEmpty() || orientation == QLatin1String("portrait"))
                result.orientation = QPageLayout::Portrait;
            else
                r.fail(QStringLiteral("unknown orientation \"%1\"").arg(orientation));
            const QJsonObject margins = r.object(page, QStringLiteral("margins"));
            result.margins = QMarginsF(r.length(margins, QStringLiteral("left"), 10),
                                       r.length(margins, QStringLiteral("top"), 10),
                                       r.length(margins, QStringLiteral("right"), 10),
                                       r.length(margins, QStringLiteral("bottom"), 10));
            result.dataset = r.string(root, QStringLiteral("dataset"));

            for (const QJsonValue& value : r.array(root, QStringLiteral("bands"))) {
                const QJsonObject o = value.toObject();
                const QString type = r.string(o, QStringLiteral("type"));
                const auto kind = enumFromName<ReportBand::Kind, 6>(type, &bandKindName);
                if (!kind) {
                    r.fail(QStringLiteral("unknown band type \"%1\"").arg(type));
                    break;
                }
                if (result.band(*kind) != nullptr) {
                    r.fail(QStringLiteral("the band \"%1\" appears twice").arg(type));
                    break;
                }
                ReportBand& band = result.addBand(*kind, r.length(o, QStringLiteral("height"), 0, true));
                for (const QJsonValue& element : r.array(o, QStringLiteral("elements")))
                    band.elements.append(r.element(element.toObject()));
            }
            const QSizeF paper = result.paperSize();
            if (r.ok() && (result.margins.left() + result.margins.right() >= paper.width()
                           || result.margins.top() + result.margins.bottom() >= paper.height()))
                r.fail(QStringLiteral("the margins leave no room on the page"));
        }
        if (r.ok())
            *report = result;
    }
    if (error)
        *error = r.error;
    return r.ok();
}

bool ReportFile::load(const QString& path, ReportDefinition* report, QString* error)
{
    QFile file(path);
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
    return info.path() + QLatin1Char('/') + info.completeBaseName() + QStringLiteral(".bak");
}

bool ReportFile::save(const QString& path, const ReportDefinition& report, bool keepBackup, QString* error)
{
    auto failed = [&](const QString& text) {
        if (error)
            *error = text;
        return false;
    };
    if (keepBackup && QFileInfo(path).isFile()) {
        const QString backup = backupPath(path);
        if (QFileInfo::exists(backup) && !QFile::remove(backup))
            return failed(QStringLiteral("Cannot replace the backup file \"%1\".").arg(backup));
        if (!QFile::copy(path, backup))
            return failed(QStringLiteral("Cannot write the backup file \"%1\".").arg(backup));
    }
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return failed(QStringLiteral("Cannot create file \"%1\". %2").arg(path, file.errorString()));
    file.write(toJson(report));
    if (!file.commit())
        return failed(QStringLiteral("Cannot write file \"%1\". %2").arg(path, file.errorString()));
    return true;
}

} // namespace morvale
