/*
 * Builds report definitions for tests. Three helpers each make one element of a given kind, with
 * its rectangle in report units. kitReport assembles a whole report from them. Field elements name
 * their data as "dataset.FIELD", so the dataset names passed to kitReport appear in every field it
 * places.
 */
#pragma once

#include "reports/ReportDefinition.h"

namespace morvale::test {

inline ReportElement textElement(const QString& text, const QRectF& rect)
{
    ReportElement e;
    e.kind = ReportElement::Kind::Text;
    e.text = text;
    e.rect = rect;
    return e;
}

inline ReportElement fieldElement(const QString& field, const QRectF& rect)
{
    ReportElement e;
    e.kind = ReportElement::Kind::Field;
    e.field = field;
    e.rect = rect;
    return e;
}

inline ReportElement systemElement(ReportElement::SystemValue value, const QRectF& rect)
{
    ReportElement e;
    e.kind = ReportElement::Kind::System;
    e.system = value;
    e.rect = rect;
    return e;
}

// A kit list: the part number in the title, a column header, one detail line per kit line of the kit-lines
// dataset, the page number in each page footer and a closing line in the summary.
inline ReportDefinition kitReport(const QString& kitDataset = QStringLiteral("gagetable2"),
                                  const QString& programDataset = QStringLiteral("ProgQuery"),
                                  double detailHeight = 7)
{
    ReportDefinition r;
    r.dataset = kitDataset;
    // Each band is filled right after addBand returns it and before the next addBand call; keep
    // that order when adding bands, since the earlier reference points into the same band list.
    ReportBand& title = r.addBand(ReportBand::Kind::Title, 20);
    title.elements << textElement(QStringLiteral("Kit List"), QRectF(0, 0, 80, 8))
                   << fieldElement(programDataset + QStringLiteral(".P_PART_NUMBER"), QRectF(0, 10, 60, 6));
    // Index 0 is the "Kit List" text, the first of the two elements appended just above.
    title.elements[0].fontSize = 16;
    title.elements[0].bold = true;
    ReportBand& header = r.addBand(ReportBand::Kind::ColumnHeader, 8);
    header.elements << textElement(QStringLiteral("Serial"), QRectF(0, 1, 40, 5))
                    << textElement(QStringLiteral("Description"), QRectF(45, 1, 80, 5));
    ReportElement rule;
    rule.kind = ReportElement::Kind::HorizontalLine;
    // The rule starts at 6 and is 2 high, so it ends at the foot of the 8-high header (6 + 2 = 8).
    rule.rect = QRectF(0, 6, 190, 2);
    header.elements << rule;
    // With the default height of 7, the detail fields at y 1 with height 5 end at 6, inside the
    // band.
    ReportBand& detail = r.addBand(ReportBand::Kind::Detail, detailHeight);
    // The detail fields take the kit dataset's name as prefix, such as "gagetable2.GageSN" with
    // the defaults. The title's part number reads from the program dataset instead.
    detail.elements << fieldElement(kitDataset + QStringLiteral(".GageSN"), QRectF(0, 1, 40, 5))
                    << fieldElement(kitDataset + QStringLiteral(".GageDescription"), QRectF(45, 1, 80, 5));
    ReportBand& summary = r.addBand(ReportBand::Kind::Summary, 10);
    summary.elements << textElement(QStringLiteral("End of kit"), QRectF(0, 2, 60, 5));
    ReportBand& footer = r.addBand(ReportBand::Kind::PageFooter, 10);
    footer.elements << systemElement(ReportElement::SystemValue::PageNumber, QRectF(170, 2, 20, 5));
    // last() is the page number just appended; right alignment puts it against the right end of
    // its 170 to 190 box.
    footer.elements.last().alignment = Qt::AlignRight;
    return r;
}

} // namespace morvale::test
