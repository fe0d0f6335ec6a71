/*
 * Holds the band layout rules of a report definition. Bands are kept in print-rank order, and
 * kinds other than group and sub-detail appear at most once. Groups are header and footer pairs
 * nested so the outermost header comes first and its footer last, and a sub-detail band may have a
 * header just before it and a footer just after. addBand, addGroup, addSubDetail and removeBandAt
 * keep that order while changing the list; the index lookups read it back, and checkBandOrder
 * tests a loaded list against the same rules. The file also gives paper and content geometry in
 * millimetres, and the names and captions of the enums.
 */
#include "reports/ReportDefinition.h"

#include <algorithm>

namespace morvale {

// The ranks sort bands into print order. The three sub-detail kinds share rank 5, so their order
// among themselves is kept by position, not by rank. A value outside the enum ranks 0.
int bandPrintRank(ReportBand::Kind kind)
{
    switch (kind) {
    case ReportBand::Kind::Title: return 0;
    case ReportBand::Kind::PageHeader: return 1;
    case ReportBand::Kind::ColumnHeader: return 2;
    case ReportBand::Kind::GroupHeader: return 3;
    case ReportBand::Kind::Detail: return 4;
    case ReportBand::Kind::SubDetailHeader:
    case ReportBand::Kind::SubDetail:
    case ReportBand::Kind::SubDetailFooter: return 5;
    case ReportBand::Kind::GroupFooter: return 6;
    case ReportBand::Kind::Summary: return 7;
    case ReportBand::Kind::PageFooter: return 8;
    }
    return 0;
}

namespace {

int rank(ReportBand::Kind kind)
{
    return bandPrintRank(kind);
}

// Group and sub-detail kinds may repeat; every other kind may appear at most once.
bool appearsOnce(ReportBand::Kind kind)
{
    switch (kind) {
    case ReportBand::Kind::GroupHeader:
    case ReportBand::Kind::GroupFooter:
    case ReportBand::Kind::SubDetailHeader:
    case ReportBand::Kind::SubDetail:
    case ReportBand::Kind::SubDetailFooter: return false;
    default: return true;
    }
}

} // namespace

bool ReportElement::hasText() const
{
    return kind == Kind::Text || kind == Kind::Field || kind == Kind::System || kind == Kind::Expression;
}

// addBand places each band by rank, giving Title, ColumnHeader, Detail and PageFooter in that
// order.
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
    // QPageSize gives the portrait size in millimetres, and landscape swaps it. For example, A4 at
    // 210 x 297 becomes 297 x 210.
    const QSizeF size = QPageSize(pageSize).size(QPageSize::Millimeter);
    return orientation == QPageLayout::Landscape ? size.transposed() : size;
}

QRectF ReportDefinition::contentRect() const
{
    // The content area is the paper minus the margins, with its origin at the top-left margin. For
    // example, A4 portrait with 10 on every side gives a 190 x 277 rectangle at (10, 10).
    const QSizeF paper = paperSize();
    return QRectF(margins.left(), margins.top(), paper.width() - margins.left() - margins.right(),
                  paper.height() - margins.top() - margins.bottom());
}

double ReportDefinition::bandWidth(int index) const
{
    // Only a Detail band with labels on takes the label width. Every other band, and an
    // out-of-range index, takes the content width.
    const bool label = labels.isOn() && index >= 0 && index < bands.size() && bands[index].kind == ReportBand::Kind::Detail;
    return label ? labels.width : contentRect().width();
}

int ReportDefinition::bandIndex(ReportBand::Kind kind) const
{
    // For a kind that repeats, this finds the first band of that kind.
    for (int i = 0; i < bands.size(); ++i) {
        if (bands[i].kind == kind)
            return i;
    }
    return -1;
}

const ReportBand* ReportDefinition::band(ReportBand::Kind kind) const
{
    const int i = bandIndex(kind);
    return i < 0 ? nullptr : &bands[i];
}

ReportBand* ReportDefinition::band(ReportBand::Kind kind)
{
    // Non-const access, so a copy sharing its bands detaches before it is changed.
    const int i = bandIndex(kind);
    return i < 0 ? nullptr : &bands[i];
}

ReportBand& ReportDefinition::addBand(ReportBand::Kind kind, double height)
{
    // For a kind that appears once, an existing band is returned unchanged, and the height passed
    // in is ignored.
    if (appearsOnce(kind)) {
        if (ReportBand* present = band(kind))
            return *present;
    }
    // A new band goes before the first band of higher rank, so after every band of equal rank. For
    // example, a PageHeader added to Title, ColumnHeader, Detail and PageFooter lands at index 1.
    // The returned reference points into bands, so a later insertion can invalidate it.
    const auto place = std::find_if(bands.begin(), bands.end(),
                                    [kind](const ReportBand& b) { return rank(b.kind) > rank(kind); });
    ReportBand added;
    added.kind = kind;
    added.height = height;
    return *bands.insert(place, added);
}

// Removes the first band of that kind. Through removeBandAt, a group band takes its partner with
// it, and a sub-detail band takes its header and footer.
void ReportDefinition::removeBand(ReportBand::Kind kind)
{
    const int i = bandIndex(kind);
    if (i >= 0)
        removeBandAt(i);
}

// Example: Title, ColumnHeader, Detail and PageFooter become Title, ColumnHeader, GroupHeader,
// Detail, GroupFooter, PageFooter, and the call returns 2. With a group already present, the new
// pair goes inside it: h1, h2, Detail, f2, f1.
int ReportDefinition::addGroup(const QString& expression, double headerHeight, double footerHeight)
{
    ReportBand header;
    header.kind = ReportBand::Kind::GroupHeader;
    header.height = headerHeight;
    header.expression = expression;
    ReportBand footer;
    footer.kind = ReportBand::Kind::GroupFooter;
    footer.height = footerHeight;
    // The footer goes first among the footers (innermost), the header last among the headers.
    const auto footerPlace = std::find_if(bands.begin(), bands.end(),
                                          [](const ReportBand& b) { return rank(b.kind) >= 6; });
    bands.insert(footerPlace, footer);
    const auto headerPlace = std::find_if(bands.begin(), bands.end(),
                                          [](const ReportBand& b) { return rank(b.kind) > 3; });
    // The header position is taken after the footer has been inserted. The footer lies past it, so
    // the index does not move.
    const int headerIndex = int(headerPlace - bands.begin());
    bands.insert(headerPlace, header);
    return headerIndex;
}

int ReportDefinition::groupCount() const
{
    return int(std::count_if(bands.cbegin(), bands.cend(),
                             [](const ReportBand& b) { return b.kind == ReportBand::Kind::GroupHeader; }));
}

// Level 0 is the outermost group: the level-th GroupHeader counted from the top. The result is -1
// when there are fewer headers.
int ReportDefinition::groupHeaderIndex(int level) const
{
    int seen = 0;
    for (int i = 0; i < bands.size(); ++i) {
        if (bands[i].kind == ReportBand::Kind::GroupHeader && seen++ == level)
            return i;
    }
    return -1;
}

int ReportDefinition::groupFooterIndex(int level) const
{
    // Footers stand innermost first.
    const int footers = int(std::count_if(bands.cbegin(), bands.cend(),
                                          [](const ReportBand& b) { return b.kind == ReportBand::Kind::GroupFooter; }));
    // With two footers, level 0 wants the second footer (wanted 1) and level 1 wants the first
    // (wanted 0).
    const int wanted = footers - 1 - level;
    int seen = 0;
    for (int i = 0; i < bands.size(); ++i) {
        if (bands[i].kind == ReportBand::Kind::GroupFooter && seen++ == wanted)
            return i;
    }
    return -1;
}

int ReportDefinition::groupLevel(int bandIndex) const
{
    // Every level's header and footer index is tried in turn. A band that is not a group band
    // gives -1.
    if (bandIndex < 0 || bandIndex >= bands.size())
        return -1;
    for (int level = 0; level < groupCount(); ++level) {
        if (groupHeaderIndex(level) == bandIndex || groupFooterIndex(level) == bandIndex)
            return level;
    }
    return -1;
}

int ReportDefinition::addSubDetail(const QString& datasetName, double height)
{
    ReportBand sub;
    sub.kind = ReportBand::Kind::SubDetail;
    sub.height = height;
    sub.dataset = datasetName;
    // The new band goes before the first band of rank 6 or more, so after the detail and any
    // earlier sub-details. No sub-detail header or footer is created.
    const auto place = std::find_if(bands.begin(), bands.end(), [](const ReportBand& b) { return rank(b.kind) >= 6; });
    const int index = int(place - bands.begin());
    bands.insert(place, sub);
    return index;
}

// A sub-detail header or footer is tied to its band only by being its direct neighbour: the header
// just before, the footer just after. If that neighbour is not a SubDetail, the result is -1.
int ReportDefinition::subDetailOf(int index) const
{
    if (index < 0 || index >= bands.size())
        return -1;
    const auto subAt = [this](int at) {
        return at >= 0 && at < bands.size() && bands[at].kind == ReportBand::Kind::SubDetail ? at : -1;
    };
    switch (bands[index].kind) {
    case ReportBand::Kind::SubDetail: return index;
    case ReportBand::Kind::SubDetailHeader: return subAt(index + 1);
    case ReportBand::Kind::SubDetailFooter: return subAt(index - 1);
    default: return -1;
    }
}

int ReportDefinition::subDetailHeaderIndex(int sub) const
{
    // sub must be above 0 so that sub - 1 is a valid index.
    return sub > 0 && sub < bands.size() && bands[sub - 1].kind == ReportBand::Kind::SubDetailHeader ? sub - 1 : -1;
}

int ReportDefinition::subDetailFooterIndex(int sub) const
{
    return sub >= 0 && sub + 1 < bands.size() && bands[sub + 1].kind == ReportBand::Kind::SubDetailFooter ? sub + 1
                                                                                                          : -1;
}

void ReportDefinition::removeBandAt(int index)
{
    if (index < 0 || index >= bands.size())
        return;
    const ReportBand::Kind kind = bands[index].kind;
    if (kind == ReportBand::Kind::GroupHeader || kind == ReportBand::Kind::GroupFooter) {
        // Removing either band of a group removes the whole pair at that level. If the band has no
        // level, neither index is found and nothing is removed.
        const int level = groupLevel(index);
        const int header = groupHeaderIndex(level);
        const int footer = groupFooterIndex(level);
        // The footer stands after the header: remove it first so the header's index holds.
        if (footer >= 0)
            bands.removeAt(footer);
        if (header >= 0)
            bands.removeAt(header);
        return;
    }
    if (kind == ReportBand::Kind::SubDetail) {
        const int footer = subDetailFooterIndex(index);
        const int header = subDetailHeaderIndex(index);
        // The run from the header to the footer is contiguous. For example, header 4, sub-detail 5
        // and footer 6 give remove(4, 3). A sub-detail header or footer removed on its own goes to
        // the plain removeAt below.
        const int first = header >= 0 ? header : index;
        const int last = footer >= 0 ? footer : index;
        bands.remove(first, last - first + 1);
        return;
    }
    bands.removeAt(index);
}

bool ReportDefinition::hasScripts() const
{
    // A script of only whitespace counts as none. The report, band and element scripts are all
    // checked.
    const auto has = [](const QString& script) { return !script.trimmed().isEmpty(); };
    if (has(script))
        return true;
    for (const ReportBand& band : bands) {
        if (has(band.script))
            return true;
        for (const ReportElement& e : band.elements) {
            if (has(e.script))
                return true;
        }
    }
    return false;
}

// A single pass checks that ranks never fall, that each once-only kind appears only at its first
// index, and that sub-detail headers and footers touch their band. It then checks that group
// headers and footers are equal in number; only the counts are compared. The first failure goes
// into *why when why is given.
bool ReportDefinition::checkBandOrder(QString* why) const
{
    auto fail = [why](const QString& text) {
        if (why)
            *why = text;
        return false;
    };
    int headers = 0;
    int footers = 0;
    for (int i = 0; i < bands.size(); ++i) {
        const ReportBand::Kind kind = bands[i].kind;
        if (i > 0 && rank(kind) < rank(bands[i - 1].kind))
            return fail(QStringLiteral("the band \"%1\" stands out of print order").arg(bandKindName(kind)));
        if (appearsOnce(kind) && bandIndex(kind) != i)
            return fail(QStringLiteral("the band \"%1\" appears twice").arg(bandKindName(kind)));
        if (kind == ReportBand::Kind::GroupHeader)
            ++headers;
        if (kind == ReportBand::Kind::GroupFooter)
            ++footers;
        if (kind == ReportBand::Kind::SubDetailHeader
            && (i + 1 >= bands.size() || bands[i + 1].kind != ReportBand::Kind::SubDetail))
            return fail(QStringLiteral("a sub-detail header is not followed by its sub-detail band"));
        if (kind == ReportBand::Kind::SubDetailFooter && (i == 0 || bands[i - 1].kind != ReportBand::Kind::SubDetail))
            return fail(QStringLiteral("a sub-detail footer does not follow its sub-detail band"));
    }
    if (headers != footers)
        return fail(QStringLiteral("the report has %1 group header(s) but %2 group footer(s)").arg(headers).arg(footers));
    return true;
}

const ReportDataset* ReportDefinition::reportDataset(const QString& name) const
{
    // Names match ignoring case, and the first match is returned.
    for (const ReportDataset& d : datasets) {
        if (d.name.compare(name, Qt::CaseInsensitive) == 0)
            return &d;
    }
    return nullptr;
}

// Builds a readable band name for messages. A named band uses its name. A group band gives its
// caption, its level counted from 1 and its header's expression, for example "the group footer 2
// (Kit)". A sub-detail band or its header or footer gives the dataset of the sub-detail band. An
// out-of-range index gives "the report".
QString ReportDefinition::bandDescription(int index) const
{
    if (index < 0 || index >= bands.size())
        return QStringLiteral("the report");
    const ReportBand& b = bands[index];
    if (!b.name.isEmpty())
        return QStringLiteral("the band \"%1\"").arg(b.name);
    switch (b.kind) {
    case ReportBand::Kind::GroupHeader:
    case ReportBand::Kind::GroupFooter: {
        const int level = groupLevel(index);
        const QString expression = level >= 0 ? bands[groupHeaderIndex(level)].expression : QString();
        return QStringLiteral("the %1 %2%3")
            .arg(bandCaption(b.kind).toLower())
            .arg(level + 1)
            .arg(expression.isEmpty() ? QString() : QStringLiteral(" (%1)").arg(expression));
    }
    case ReportBand::Kind::SubDetailHeader:
    case ReportBand::Kind::SubDetail:
    case ReportBand::Kind::SubDetailFooter: {
        const int sub = subDetailOf(index);
        const QString data = sub >= 0 ? bands[sub].dataset : QString();
        return QStringLiteral("the %1%2").arg(bandCaption(b.kind).toLower(),
                                              data.isEmpty() ? QString() : QStringLiteral(" (%1)").arg(data));
    }
    default:
        return QStringLiteral("the %1 band").arg(bandCaption(b.kind).toLower());
    }
}

// These lower camel-case names are what checkBandOrder's messages quote.
QString bandKindName(ReportBand::Kind kind)
{
    switch (kind) {
    case ReportBand::Kind::Title: return QStringLiteral("title");
    case ReportBand::Kind::PageHeader: return QStringLiteral("pageHeader");
    case ReportBand::Kind::ColumnHeader: return QStringLiteral("columnHeader");
    case ReportBand::Kind::GroupHeader: return QStringLiteral("groupHeader");
    case ReportBand::Kind::Detail: return QStringLiteral("detail");
    case ReportBand::Kind::SubDetailHeader: return QStringLiteral("subDetailHeader");
    case ReportBand::Kind::SubDetail: return QStringLiteral("subDetail");
    case ReportBand::Kind::SubDetailFooter: return QStringLiteral("subDetailFooter");
    case ReportBand::Kind::GroupFooter: return QStringLiteral("groupFooter");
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
    case ReportBand::Kind::GroupHeader: return QStringLiteral("Group Header");
    case ReportBand::Kind::Detail: return QStringLiteral("Detail");
    case ReportBand::Kind::SubDetailHeader: return QStringLiteral("Sub-Detail Header");
    case ReportBand::Kind::SubDetail: return QStringLiteral("Sub-Detail");
    case ReportBand::Kind::SubDetailFooter: return QStringLiteral("Sub-Detail Footer");
    case ReportBand::Kind::GroupFooter: return QStringLiteral("Group Footer");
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
    case ReportElement::Kind::Expression: return QStringLiteral("expression");
    case ReportElement::Kind::Barcode: return QStringLiteral("barcode");
    }
    return {};
}

QString symbologyName(ReportElement::Symbology symbology)
{
    switch (symbology) {
    case ReportElement::Symbology::Code128: return QStringLiteral("code128");
    case ReportElement::Symbology::QrCode: return QStringLiteral("qrCode");
    case ReportElement::Symbology::DataMatrix: return QStringLiteral("dataMatrix");
    }
    return {};
}

QString symbologyCaption(ReportElement::Symbology symbology)
{
    switch (symbology) {
    case ReportElement::Symbology::Code128: return QStringLiteral("Code 128");
    case ReportElement::Symbology::QrCode: return QStringLiteral("QR Code");
    case ReportElement::Symbology::DataMatrix: return QStringLiteral("Data Matrix");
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

// Five page sizes, in a fixed order.
QList<QPageSize::PageSizeId> reportPageSizes()
{
    return {QPageSize::A4, QPageSize::A3, QPageSize::A5, QPageSize::Letter, QPageSize::Legal};
}

} // namespace morvale
