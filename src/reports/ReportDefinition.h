#pragma once

#include "reports/LabelSheet.h"
#include "reports/ReportDataset.h"

#include <QColor>
#include <QList>
#include <QMarginsF>
#include <QPageLayout>
#include <QPageSize>
#include <QRectF>
#include <QString>

namespace morvale {

// One thing drawn in a band. Geometry is in millimetres from the band's top-left corner.
//
// Text, field, system and expression elements grow downwards when their text needs more lines than their
// height holds (the band grows with them); with wordWrap off a line breaks only where the text does.
//
// A barcode prints the value of its expression as a code of its symbology, filling its place (a QR Code or
// Data Matrix keeps its square, placed by the alignment), with the value under it in the element's font when
// showText is set. It never grows; an empty value prints nothing.
struct ReportElement
{
    enum class Kind { Text, Field, System, HorizontalLine, VerticalLine, Box, Picture, Expression, Barcode };
    enum class SystemValue { Date, Time, DateTime, PageNumber };
    enum class Symbology { Code128, QrCode, DataMatrix };

    Kind kind = Kind::Text;
    QRectF rect;
    QString text;       // Text: the text, expressions in braces; Picture: a fixed picture file (when field is empty)
    QString field;      // Field and Picture: "dataset.field", the dataset by its name
    QString expression; // Expression, and the value of a Barcode
    SystemValue system = SystemValue::Date;
    QString fontFamily; // empty: the default family
    double fontSize = 10.0; // points
    bool bold = false;
    bool italic = false;
    Qt::Alignment alignment = Qt::AlignLeft;
    double lineWidth = 0.3; // millimetres, lines, boxes and borders
    QString name;           // optional; how messages and scripts name the element
    QString mask;           // Field, Expression and System: a format mask (see FormatMask)
    QString printCondition; // an expression; when it is not true the element does not print
    QString script;         // run before the element prints
    QColor color;           // text or line colour; invalid: black
    QColor backgroundColor; // invalid: none
    QColor borderColor;     // text and picture elements: a frame; invalid: none
    bool wordWrap = true;
    Symbology symbology = Symbology::Code128; // Barcode
    bool showText = true;                     // Barcode: the value printed under the code

    QString datasetName() const { return field.section(QLatin1Char('.'), 0, 0); }
    QString fieldName() const { return field.section(QLatin1Char('.'), 1); }
    bool hasText() const;
    bool operator==(const ReportElement&) const = default;
};

// A band of the report. The bands of a report stand in print order:
//
//   title, page header, column header, group headers (outermost first), detail, sub-detail blocks (each an
//   optional sub-detail header, the sub-detail, an optional sub-detail footer), group footers (innermost
//   first), summary, page footer
//
// Title, page header, column header, detail, summary and page footer appear at most once. Group headers and
// footers come in pairs: the first header and the last footer belong to the outermost group. A group header
// holds the group's expression: a new group starts whenever its value changes from one row to the next.
struct ReportBand
{
    enum class Kind { Title, PageHeader, ColumnHeader, GroupHeader, Detail, SubDetailHeader, SubDetail,
                      SubDetailFooter, GroupFooter, Summary, PageFooter };

    Kind kind = Kind::Detail;
    double height = 10.0; // millimetres
    QList<ReportElement> elements;
    QString name;           // optional; how messages and scripts name the band
    QString printCondition; // an expression; when it is not true the band does not print
    QString script;         // run before the band prints
    QString expression;     // GroupHeader: what the rows are grouped by
    bool newPage = false;   // GroupHeader: every group after the first starts on a new page
    QString dataset;        // SubDetail: the rows it prints for each row of the detail

    bool operator==(const ReportBand&) const = default;
};

// A banded report: its page, its bands in print order, the dataset the detail band runs over, the datasets
// it holds itself and its script. With no detail dataset the detail band prints once. A report with labels
// prints its detail band only, once per label (see LabelSheet).
struct ReportDefinition
{
    QPageSize::PageSizeId pageSize = QPageSize::A4;
    QPageLayout::Orientation orientation = QPageLayout::Portrait;
    QMarginsF margins{10, 10, 10, 10}; // millimetres
    LabelSheet labels;
    QString dataset;
    QList<ReportBand> bands;
    QList<ReportDataset> datasets;
    QString script; // run once before the report prints: functions and values the other scripts use

    bool operator==(const ReportDefinition&) const = default;

    // What the designer offers for a new report.
    static ReportDefinition newReport();

    QSizeF paperSize() const; // millimetres, turned for landscape
    QRectF contentRect() const; // millimetres, inside the margins
    // The width a band's elements have: a label's for the detail band of a report with labels, else the
    // width inside the margins.
    double bandWidth(int band) const;

    // The first band of a kind, or null / -1.
    const ReportBand* band(ReportBand::Kind kind) const;
    ReportBand* band(ReportBand::Kind kind);
    int bandIndex(ReportBand::Kind kind) const;
    // Adds a band of a kind that appears once (title, page header, column header, detail, summary, page
    // footer) in its print place, or returns the one present.
    ReportBand& addBand(ReportBand::Kind kind, double height);
    // Removes the band of a kind that appears once.
    void removeBand(ReportBand::Kind kind);
    // Adds a group inside the others (its header after theirs, its footer before theirs); returns the index
    // of its header.
    int addGroup(const QString& expression, double headerHeight = 8, double footerHeight = 8);
    int groupCount() const;
    // Band indexes of a group's header and footer; level 0 is the outermost group.
    int groupHeaderIndex(int level) const;
    int groupFooterIndex(int level) const;
    // The group level of a group header or footer band, or -1.
    int groupLevel(int bandIndex) const;
    // Adds a sub-detail over a dataset after the others; returns its band index.
    int addSubDetail(const QString& dataset, double height = 7);
    // The sub-detail a sub-detail header, sub-detail or sub-detail footer belongs to, or -1.
    int subDetailOf(int bandIndex) const;
    // The header and the footer band of the sub-detail band at sub; -1 when it has none.
    int subDetailHeaderIndex(int sub) const;
    int subDetailFooterIndex(int sub) const;
    // Removes a band; a group header or footer goes with its partner, a sub-detail with its header and footer.
    void removeBandAt(int index);
    // Whether the bands stand in print order with groups in pairs; the reason when not.
    bool checkBandOrder(QString* why) const;
    // Whether the report, a band or an element has a script.
    bool hasScripts() const;

    const ReportDataset* reportDataset(const QString& name) const;
    // "the detail band", "the group header 2 (Machine)", "the sub-detail band (KitLines)", or the band's name.
    QString bandDescription(int index) const;
};

// A band kind's place in print order; the three kinds of a sub-detail block share one.
int bandPrintRank(ReportBand::Kind kind);
QString bandKindName(ReportBand::Kind kind);      // "title", "pageHeader", ...
QString bandCaption(ReportBand::Kind kind);       // "Title", "Page Header", ...
QString elementKindName(ReportElement::Kind kind); // "text", "field", ...
QString systemValueName(ReportElement::SystemValue value);
QString symbologyName(ReportElement::Symbology symbology);    // "code128", "qrCode", "dataMatrix"
QString symbologyCaption(ReportElement::Symbology symbology); // "Code 128", "QR Code", "Data Matrix"
QList<QPageSize::PageSizeId> reportPageSizes();
inline constexpr int kBandKindCount = 11;
inline constexpr int kElementKindCount = 9;
inline constexpr int kSymbologyCount = 3;

} // namespace morvale
