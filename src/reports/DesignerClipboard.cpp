/*
 * Moves report elements through the clipboard as the JSON of a one-band report. toMimeData wraps
 * them in a detail band and serialises it with ReportFile; fromMimeData parses it back and takes
 * that band's elements. put, contents and hasElements apply these to the application clipboard.
 */
#include "reports/DesignerClipboard.h"

#include "reports/ReportFile.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

#include <algorithm>

namespace morvale {

QString DesignerClipboard::mimeType()
{
    return QStringLiteral("application/x-morvale-report-elements");
}

QMimeData* DesignerClipboard::toMimeData(const QList<ReportElement>& elements)
{
    ReportDefinition holder;
    ReportBand band;
    band.kind = ReportBand::Kind::Detail;
    // The band is at least 1 high and reaches down to the lowest element's bottom, so every
    // element lies inside it.
    band.height = 1;
    for (const ReportElement& e : elements)
        band.height = std::max(band.height, e.rect.bottom());
    band.elements = elements;
    holder.bands.append(band);
    // The caller owns the returned data; put hands it to the clipboard, which takes ownership.
    auto* data = new QMimeData;
    data->setData(mimeType(), ReportFile::toJson(holder));
    return data;
}

QList<ReportElement> DesignerClipboard::fromMimeData(const QMimeData* data)
{
    if (data == nullptr || !data->hasFormat(mimeType()))
        return {};
    ReportDefinition holder;
    // Data that does not parse, or that holds anything but exactly one band, gives no elements.
    if (!ReportFile::fromJson(data->data(mimeType()), &holder, nullptr) || holder.bands.size() != 1)
        return {};
    return holder.bands.constFirst().elements;
}

void DesignerClipboard::put(const QList<ReportElement>& elements)
{
    // An empty list leaves the clipboard as it is.
    if (!elements.isEmpty())
        QGuiApplication::clipboard()->setMimeData(toMimeData(elements));
}

QList<ReportElement> DesignerClipboard::contents()
{
    return fromMimeData(QGuiApplication::clipboard()->mimeData());
}

} // namespace morvale

namespace morvale {

bool DesignerClipboard::hasElements()
{
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    // Checks the format only, without parsing, so contents may still come back empty when this is
    // true.
    return data != nullptr && data->hasFormat(mimeType());
}

} // namespace morvale
