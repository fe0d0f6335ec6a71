/*
 * Turns one band of a report definition into laid-out items for a page. build checks the band's
 * compiled print condition and the script hook, then asks element for each element in design order
 * and hands the ones that print to BandLayout::arrange with the band's designed height. element
 * evaluates the element's compiled expressions against the shared RunContext, lets a script change
 * its text, look or visibility, and then measures its text into lines, encodes its barcode or
 * loads its picture. Pictures go through a cache kept by each builder and keyed by file, so a
 * picture repeated on every row is read once.
 */
#include "reports/BandBuilder.h"

#include "config/AppError.h"
#include "library/PictureLoader.h"
#include "reports/BandLayout.h"
#include "reports/BarcodeSymbol.h"
#include "reports/CompiledReport.h"
#include "reports/FormatMask.h"
#include "reports/ReportDefinition.h"
#include "reports/ReportPictures.h"
#include "reports/ReportScriptHost.h"
#include "reports/ReportValues.h"
#include "reports/RunContext.h"
#include "reports/TextMeasure.h"

#include <QLocale>

namespace morvale {

BandBuilder::BandBuilder(const ReportDefinition& report, const CompiledReport& compiled, RunContext& context,
                         ReportScriptHost* scripts, const AppConfig& config, QString userDataDir)
    : m_report(report),
      m_compiled(compiled),
      m_context(context),
      m_scripts(scripts),
      m_config(config),
      m_userDataDir(std::move(userDataDir))
{
}

std::optional<LaidOutBand> BandBuilder::build(int band)
{
    const CompiledReport::Band& compiled = m_compiled.band(band);
    // A band without a condition always prints; otherwise ReportValues::truth reduces the
    // condition's value to true or false. The condition is checked before the script, so the
    // script never runs for a band the condition rejects.
    if (!compiled.printCondition.isEmpty() && !ReportValues::truth(compiled.printCondition.evaluate(m_context)))
        return std::nullopt;
    if (m_scripts != nullptr && !m_scripts->beforePrintBand(band))
        return std::nullopt;
    const ReportBand& definition = m_report.bands[band];
    QList<ReportItem> items;
    items.reserve(definition.elements.size());
    // The definition's elements and the compiled band's elements are indexed by the same position,
    // so both lists must hold the same elements in the same order. Elements that don't print are
    // simply left out of the list.
    for (int i = 0; i < definition.elements.size(); ++i) {
        if (std::optional<ReportItem> item = element(band, i))
            items.append(std::move(*item));
    }
    return BandLayout::arrange(definition.height, std::move(items));
}

QString BandBuilder::systemText(int band, int index) const
{
    const ReportElement& e = m_report.bands[band].elements[index];
    const QDateTime now = m_context.now();
    switch (e.system) {
    case ReportElement::SystemValue::Date:
        // Without a mask the current locale's short form is used; with a mask, all three date and
        // time kinds format the full timestamp through FormatMask::date.
        return e.mask.isEmpty() ? QLocale().toString(now.date(), QLocale::ShortFormat) : FormatMask::date(now, e.mask);
    case ReportElement::SystemValue::Time:
        return e.mask.isEmpty() ? QLocale().toString(now.time(), QLocale::ShortFormat) : FormatMask::date(now, e.mask);
    case ReportElement::SystemValue::DateTime:
        return e.mask.isEmpty() ? QLocale().toString(now, QLocale::ShortFormat) : FormatMask::date(now, e.mask);
    case ReportElement::SystemValue::PageNumber:
        // The page number is read from the context at the moment the band is built.
        return FormatMask::number(m_context.pageNumber(), e.mask);
    }
    // Reached only for a system value no case handles; it prints as empty text.
    return {};
}

std::optional<ReportItem> BandBuilder::element(int band, int index)
{
    const ReportElement& e = m_report.bands[band].elements[index];
    const CompiledReport::Element& compiled = m_compiled.band(band).elements.at(index);
    if (!compiled.printCondition.isEmpty() && !ReportValues::truth(compiled.printCondition.evaluate(m_context)))
        return std::nullopt;

    ReportItem item;
    item.band = band;
    item.element = index;
    item.rect = e.rect;

    ReportScriptHost::ElementState state;
    // The state starts from the designed look, so a script that changes nothing leaves the look
    // equal to the design.
    state.look = designedStyle(e);
    switch (e.kind) {
    case ReportElement::Kind::Text:
        state.text = compiled.text.evaluate(m_context);
        break;
    case ReportElement::Kind::Field:
    case ReportElement::Kind::Expression:
        state.text = FormatMask::apply(compiled.value.evaluate(m_context), e.mask);
        break;
    case ReportElement::Kind::System:
        state.text = systemText(band, index);
        break;
    case ReportElement::Kind::Barcode:
        state.text = ReportValues::text(compiled.value.evaluate(m_context));
        break;
    case ReportElement::Kind::Picture:
        // With no compiled value the file is the element's designed text; otherwise the evaluated
        // field gives the file, which is resolved with the configuration.
        item.pictureFile = compiled.value.isEmpty()
                               ? ReportPictures::fromFile(e.text, m_userDataDir)
                               : ReportPictures::fromField(ReportValues::text(compiled.value.evaluate(m_context)),
                                                           m_userDataDir, m_config);
        break;
    default:
        break;
    }
    // Only elements that have a script go through the hook; all others keep item.style empty.
    if (m_scripts != nullptr && m_scripts->hasElementScript(band, index)) {
        m_scripts->beforePrintElement(band, index, state);
        if (!state.visible)
            return std::nullopt;
        const ItemStyle& look = state.look;
        // A separate style is attached only when the script changed at least one of these six
        // properties, so unchanged items carry no copy of their own.
        if (look.fontFamily != e.fontFamily || look.fontSize != e.fontSize || look.bold != e.bold
            || look.italic != e.italic || look.color != e.color || look.backgroundColor != e.backgroundColor)
            item.style = std::make_shared<ItemStyle>(look);
    }

    if (e.hasText()) {
        // Text is measured with the look after the script ran, so a larger font set by a script
        // gives more lines, and arrange grows the band to hold them.
        const QFont font = TextMeasure::font(state.look.fontFamily, state.look.fontSize, state.look.bold, state.look.italic);
        const TextMeasure::Lines lines = TextMeasure::layout(state.text, font, e.rect.width(), e.wordWrap);
        // Lines are joined with newlines, and BandLayout counts lines by those newlines.
        item.text = lines.lines.join(QLatin1Char('\n'));
        item.lineHeight = lines.lineHeight;
        item.ascent = lines.ascent;
    } else if (e.kind == ReportElement::Kind::Barcode) {
        // Nothing to encode prints nothing, as an empty field does.
        if (state.text.isEmpty())
            return std::nullopt;
        // The encoded symbol is shared, so the item copies made when a band is cut across pages
        // all point to one symbol.
        item.barcode = std::make_shared<const BarcodeSymbol>(BarcodeSymbol::encode(e.symbology, state.text));
    } else if (e.kind == ReportElement::Kind::Picture && !item.pictureFile.isEmpty()) {
        item.picture = picture(item.pictureFile);
        // A file that could not be loaded leaves a null picture; clearing pictureFile marks the
        // item as having no picture.
        if (item.picture.isNull())
            item.pictureFile.clear();
    }
    return item;
}

Picture BandBuilder::picture(const QString& file)
{
    // A cache hit also returns an earlier null result, so a broken file is tried only once per
    // builder.
    const auto found = m_pictures.constFind(file);
    if (found != m_pictures.cend())
        return *found;
    Picture loaded;
    try {
        loaded = PictureLoader::load(file);
    } catch (const AppError&) {
        // A damaged picture leaves its place empty; the rest of the report still prints.
    }
    // The result is stored even when null, since a failed load would fail the same way again.
    m_pictures.insert(file, loaded);
    return loaded;
}

} // namespace morvale
