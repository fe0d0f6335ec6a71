/*
 * Builds what the designer draws for a barcode element, and draws it. make parses the element's
 * expression and evaluates it through SampleContext, which reads fields through the given
 * FieldReader and records any field it could not get and any aggregate. From that it picks one of
 * three states: Code when the value encodes; Problem when the expression does not parse or the
 * symbol is invalid; StandIn when there is no expression, data is missing or the value is empty.
 * paint hands the kept symbol and a look built from the element to BarcodePainter, and in Problem
 * also writes the note in red inside the frame.
 */
#include "reports/DesignerBarcodeSample.h"

#include "reports/BarcodePainter.h"
#include "reports/BarcodeSymbol.h"
#include "reports/Expression.h"
#include "reports/ExpressionContext.h"
#include "reports/ExpressionError.h"
#include "reports/ReportValues.h"

#include <QPainter>
#include <QTextOption>

namespace morvale {

namespace {

// Reads fields through the designer's reader; remembers when one was not at hand, or the value needs a total.
class SampleContext final : public ExpressionContext
{
public:
    SampleContext(const QString& detail, const DesignerBarcodeSample::FieldReader& read)
        : m_detail(detail), m_read(read)
    {
    }

    // A field without a dataset is read from the detail dataset. With no reader, or when the
    // reader returns nothing, the field counts as missing and evaluates to a null QVariant, so
    // evaluation goes on and make decides afterwards.
    QVariant field(const ExpressionNode& node) override
    {
        const std::optional<QVariant> value =
            m_read ? m_read(node.dataset.isEmpty() ? m_detail : node.dataset, node.field) : std::nullopt;
        if (!value)
            m_missing = true;
        return value.value_or(QVariant());
    }
    // A total cannot be worked out from the data at hand here, so any aggregate marks the value as
    // missing.
    QVariant aggregate(int) override
    {
        m_missing = true;
        return {};
    }
    // Page and line are fixed at 1 for the sample.
    int pageNumber() const override { return 1; }
    int lineNumber() const override { return 1; }
    QDateTime now() const override { return QDateTime::currentDateTime(); }

    bool missing() const { return m_missing; }

private:
    QString m_detail;
    // Held by reference: the context lives only inside make, while the reader it was built from is
    // still in scope.
    const DesignerBarcodeSample::FieldReader& m_read;
    bool m_missing = false;
};

// A value each symbology holds, for the stand-in.
QString standInValue(ReportElement::Symbology symbology)
{
    return symbology == ReportElement::Symbology::Code128 ? QStringLiteral("MORVALE-128") : QStringLiteral("Morvale");
}

} // namespace

DesignerBarcodeSample DesignerBarcodeSample::make(const ReportElement& element, const QString& detailDataset,
                                                  const FieldReader& read)
{
    DesignerBarcodeSample sample;
    // Encodes the fixed value of the element's symbology, so the designer still shows a code of
    // the right kind, in grey; returns a copy of the sample for make to return.
    auto standIn = [&](const QString& note) {
        sample.m_state = State::StandIn;
        sample.m_note = note;
        const QString value = standInValue(element.symbology);
        sample.m_symbol = std::make_shared<const BarcodeSymbol>(BarcodeSymbol::encode(element.symbology, value));
        return sample;
    };
    if (element.expression.trimmed().isEmpty())
        return standIn(QStringLiteral("No value yet: give the code's value as an expression, a field (GageSN) or a "
                                      "text in quotes ('A-100')."));
    Expression expression;
    // A parse error ends in Problem with no symbol, so paint draws an empty frame for it.
    try {
        expression = Expression(element.expression);
    } catch (const ExpressionError& error) {
        sample.m_state = State::Problem;
        sample.m_note = QStringLiteral("The value cannot be read: %1.").arg(error.message());
        return sample;
    }
    SampleContext context(detailDataset, read);
    const QString value = ReportValues::text(expression.evaluate(context));
    // Missing data is checked before emptiness: an expression over an absent field also yields
    // empty text, but the note should say that the data is not at hand.
    if (context.missing())
        return standIn(QStringLiteral("The value comes from data that is not at hand here; the code shown stands in "
                                      "for it."));
    if (value.isEmpty())
        return standIn(QStringLiteral("The value is empty for the current data, and an empty value prints nothing."));
    sample.m_value = value;
    sample.m_symbol = std::make_shared<const BarcodeSymbol>(BarcodeSymbol::encode(element.symbology, value));
    // A value the symbology cannot hold keeps its symbol, so paint still draws the frame, and the
    // note gives the symbol's own reason.
    if (!sample.m_symbol->isValid()) {
        sample.m_state = State::Problem;
        sample.m_note = QStringLiteral("This prints an empty frame: %1.").arg(sample.m_symbol->problem());
        return sample;
    }
    sample.m_state = State::Code;
    sample.m_note = QStringLiteral("Shows the code of \"%1\", the value for the current data.").arg(value);
    return sample;
}

QFont designerFont(QFont base, const ReportElement& element, double unitsPerMm)
{
    if (!element.fontFamily.isEmpty())
        base.setFamily(element.fontFamily);
    // Points become millimetres (×25.4/72), then scene units: a 10 pt font at 4 units per mm gives
    // 10×25.4/72×4 ≈ 14.1, truncated to 14 pixels, and never below 1.
    base.setPixelSize(std::max(1, int(element.fontSize * 25.4 / 72.0 * unitsPerMm)));
    base.setBold(element.bold);
    base.setItalic(element.italic);
    return base;
}

void DesignerBarcodeSample::paint(QPainter& painter, const QRectF& rect, const ReportElement& element,
                                  double unitsPerMm) const
{
    BarcodePainter::Look look;
    look.font = designerFont(painter.font(), element, unitsPerMm);
    // Grey marks a StandIn code; otherwise the element's colour is used, or black when none is
    // set.
    look.ink = m_state == State::StandIn ? QColor(0xa0, 0xa0, 0xa0)
                                         : (element.color.isValid() ? element.color : QColor(Qt::black));
    look.alignment = element.alignment;
    look.showText = element.showText;
    // The frame is 0.2 mm wide, but never under one scene unit.
    look.frameWidth = std::max(0.2 * unitsPerMm, 1.0);
    // Under a StandIn code, the text line shows the expression after '=' instead of the fixed
    // value.
    if (m_state == State::StandIn)
        look.text = QLatin1Char('=') + element.expression;

    // Without a symbol (a value that cannot be read) the frame stands alone, as for a value no code holds.
    BarcodePainter::paint(painter, rect, m_symbol ? *m_symbol : BarcodeSymbol::encode(element.symbology, QString()),
                          look);
    if (m_state == State::Problem) {
        // The designer says why, inside the frame; the printed page shows the frame alone.
        painter.save();
        QFont small = look.font;
        // The note uses a plain 2.2 mm font whatever the element's size, so it stays readable; the
        // clip keeps wrapped text inside the element.
        small.setPixelSize(std::max(1, int(2.2 * unitsPerMm)));
        small.setBold(false);
        small.setItalic(false);
        painter.setFont(small);
        painter.setPen(QColor(0xb0, 0x00, 0x00));
        painter.setClipRect(rect);
        QTextOption option(Qt::AlignLeft | Qt::AlignTop);
        option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        // Inset by two frame widths on the top and sides so the text clears the frame line; the
        // bottom is left to the clip.
        const double inset = look.frameWidth * 2;
        painter.drawText(rect.adjusted(inset, inset, -inset, 0), m_note, option);
        painter.restore();
    }
}

} // namespace morvale
