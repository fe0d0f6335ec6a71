#include "reports/ReportDefinition.h"

#include <algorithm>

namespace morvale {

ReportDefinition ReportDefinition::newReport()
{
    ReportDefinition report;
    report.addBand(ReportBand::Kind::Title, 20);
    report.addBand(ReportBand::Kind::ColumnHeader, 8);
    report.addBand(ReportBand::Kind::Detail, 7);
    report.addBand(ReportBand::Kind::PageFooter, 10);
    return report;
}

QSizeF ReportDefinition::paperSize() const
{
    const QSizeF size = QPageSize(pageSize).size(QPageSize::Millimeter);
    return orientation == QPageLayout::Landscape ? size.transposed() : size;
}

QRectF ReportDefinition::contentRect() const
{
    const QSizeF paper = paperSize();
    return QRectF(margins.left(), margins.top(), paper.width() - margins.left() - margins.right(),
                  paper.height() - margins.top() - margins.bottom());
}

const ReportBand* ReportDefinition::band(ReportBand::Kind kind) const
{
    for (const ReportBand& b : bands) {
        if (b.kind == kind)
            return &b;
    }
    return nullptr;
}

ReportBand* ReportDefinition::band(ReportBand::Kind kind)
{
    // Non-const access, so a copy sharing its bands detaches before it is changed.
    for (ReportBand& b : bands) {
        if (b.kind == kind)
            return &b;
    }
    return nullptr;
}

ReportBand& ReportDefinition::addBand(ReportBand::Kind kind, double height)
{
    if (ReportBand* present = band(kind))
        return *present;
    const auto place = std::find_if(bands.begin(), bands.end(),
                                    [kind](const ReportBand& b) { return int(b.kind) > int(kind); });
    ReportBand added;
    added.kind = kind;
    added.height = height;
    return *bands.insert(place, added);
}

void ReportDefinition::removeBand(ReportBand::Kind kind)
{
    bands.removeIf([kind](const ReportBand& b) { return b.kind == kind; });
}

QString bandKindName(ReportBand::Kind kind)
{
    switch (kind) {
    case ReportBand::Kind::Title: return QStringLiteral("title");
    case ReportBand::Kind::PageHeader: return QStringLiteral("pageHeader");
    case ReportBand::Kind::ColumnHeader: return QStringLiteral("columnHeader");
    case ReportBand::Kind::Detail: return QStringLiteral("detail");
    case ReportBand::Kind::Summary: return QStringLiteral("summary");
    case ReportBand::Kind::PageFooter: return QStringLiteral("pageFooter");
    }
    return {};
}

QString bandCaption(ReportBand::Kind kind)
{
    switch (kind) {
    case ReportBand::Kind::Title: return QStringLiteral("Title");
    case ReportBand::Kind::PageHeader: return QStringLiteral("Page Header");
    case ReportBand::Kind::ColumnHeader: return QStringLiteral("Column Header");
    case ReportBand::Kind::Detail: return QStringLiteral("Detail");
    case ReportBand::Kind::Summary: return QStringLiteral("Summary");
    case ReportBand::Kind::PageFooter: return QStringLiteral("Page Footer");
    }
    return {};
}

QString elementKindName(ReportElement::Kind kind)
{
    switch (kind) {
    case ReportElement::Kind::Text: return QStringLiteral("text");
    case ReportElement::Kind::Field: return QStringLiteral("field");
    case ReportElement::Kind::System: return QStringLiteral("system");
    case ReportElement::Kind::HorizontalLine: return QStringLiteral("line");
    case ReportElement::Kind::VerticalLine: return QStringLiteral("verticalLine");
    case ReportElement::Kind::Box: return QStringLiteral("box");
    case ReportElement::Kind::Picture: return QStringLiteral("picture");
    }
    return {};
}

QString systemValueName(ReportElement::SystemValue value)
{
    switch (value) {
    case ReportElement::SystemValue::Date: return QStringLiteral("date");
    case ReportElement::SystemValue::Time: return QStringLiteral("time");
    case ReportElement::SystemValue::DateTime: return QStringLiteral("dateTime");
    case ReportElement::SystemValue::PageNumber: return QStringLiteral("pageNumber");
    }
    return {};
}

QList<QPageSize::PageSizeId> reportPageSizes()
{
    return {QPageSize::A4, QPageSize::A3, QPageSize::A5, QPageSize::Letter, QPageSize::Legal};
}

} // namespace morvale
