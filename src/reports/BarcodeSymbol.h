#pragma once

#include "reports/ReportDefinition.h"

#include <QList>
#include <QRectF>
#include <QSizeF>
#include <QString>

namespace morvale {

// One code made by libzint from a value: its dark modules as rectangles, its quiet zones included in its
// size, all in the symbol's own units; or, for a value the symbology cannot hold, why not in plain words. A
// symbol is either a whole, correct code of its value or no code at all.
class BarcodeSymbol final
{
public:
    // Encodes the value: Code 128 takes ASCII only (see encode()); QR Code and Data Matrix take any text (beyond
    // Latin-1 with an ECI marker that tells a scanner it is UTF-8).
    static BarcodeSymbol encode(ReportElement::Symbology symbology, const QString& value);

    bool isValid() const { return m_problem.isEmpty(); }
    ReportElement::Symbology symbology() const { return m_symbology; }
    const QString& value() const { return m_value; }
    // Why there is no code, naming the value and the symbology; empty for a valid symbol.
    const QString& problem() const { return m_problem; }
    // A QR Code and a Data Matrix keep their proportions; the bars of a Code 128 stretch to any height.
    bool isMatrix() const { return m_symbology != ReportElement::Symbology::Code128; }
    const QList<QRectF>& rectangles() const { return m_rectangles; }
    const QSizeF& size() const { return m_size; }

private:
    ReportElement::Symbology m_symbology = ReportElement::Symbology::Code128;
    QString m_value;
    QString m_problem;
    QList<QRectF> m_rectangles;
    QSizeF m_size;
};

} // namespace morvale
