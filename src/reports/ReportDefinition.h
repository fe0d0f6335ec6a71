#pragma once

#include <QList>
#include <QMarginsF>
#include <QPageLayout>
#include <QPageSize>
#include <QRectF>
#include <QString>

namespace morvale {

// One thing drawn in a band. Geometry is in millimetres from the band's top-left corner.
struct ReportElement
{
    enum class Kind { Text, Field, System, HorizontalLine, VerticalLine, Box, Picture };
    enum class SystemValue { Date, Time, DateTime, PageNumber };

    Kind kind = Kind::Text;
    QRectF rect;
    QString text;       // Text: the text; Picture: a fixed picture file (when field is empty)
    QString field;      // Field and Picture: "dataset.field", the dataset by its component name
    SystemValue system = SystemValue::Date;
    QString fontFamily; // empty: the default family
    double fontSize = 10.0; // points
    bool bold = false;
    bool italic = false;
    Qt::Alignment alignment = Qt::AlignLeft;
    double lineWidth = 0.3; // millimetres, lines and boxes

    QString datasetName() const { return field.section(QLatin1Char('.'), 0, 0); }
    QString fieldName() const { return field.section(QLatin1Char('.'), 1); }
    bool operator==(const ReportElement&) const = default;
};

struct ReportBand
{
    // In the order the bands print on a page.
    enum class Kind { Title, PageHeader, ColumnHeader, Detail, Summary, PageFooter };

    Kind kind = Kind::Detail;
    double height = 10.0; // millimetres
    QList<ReportElement> elements;
    bool operator==(const ReportBand&) const = default;
};

// A banded report: its page, its bands (at most one of each kind, kept in print order) and the dataset the
// detail band runs over. With no detail dataset the detail band prints once.
struct ReportDefinition
{
    QPageSize::PageSizeId pageSize = QPageSize::A4;
    QPageLayout::Orientation orientation = QPageLayout::Portrait;
    QMarginsF margins{10, 10, 10, 10}; // millimetres
    QString dataset;
    QList<ReportBand> bands;

    bool operator==(const ReportDefinition&) const = default;

    // What the designer offers for a new report.
    static ReportDefinition newReport();

    QSizeF paperSize() const; // millimetres, turned for landscape
    QRectF contentRect() const; // millimetres, inside the margins
    const ReportBand* band(ReportBand::Kind kind) const;
    ReportBand* band(ReportBand::Kind kind);
    // Adds a band of that kind in its print place (no-op when present) and returns it.
    ReportBand& addBand(ReportBand::Kind kind, double height);
    void removeBand(ReportBand::Kind kind);
};

QString bandKindName(ReportBand::Kind kind);      // "title", "pageHeader", ...
QString bandCaption(ReportBand::Kind kind);       // "Title", "Page Header", ...
QString elementKindName(ReportElement::Kind kind); // "text", "field", ...
QString systemValueName(ReportElement::SystemValue value);
QList<QPageSize::PageSizeId> reportPageSizes();

} // namespace morvale
