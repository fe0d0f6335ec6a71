#pragma once

#include "reports/ReportDefinition.h"

#include <QFont>
#include <QString>
#include <QVariant>

#include <functional>
#include <memory>
#include <optional>

class QPainter;

namespace morvale {

class BarcodeSymbol;

// What the designer shows for a barcode element: the code of the value it would print now, read from the
// data at hand (the main window's datasets on their current rows, the report's own datasets on their first
// row); an empty frame and the reason when that value cannot be a code of the element's symbology; or, when
// the value reads data that is not at hand, a grey stand-in code under the element's expression.
class DesignerBarcodeSample final
{
public:
    // The value of a field of a dataset, or nothing when that dataset or field is not at hand.
    using FieldReader = std::function<std::optional<QVariant>(const QString& dataset, const QString& field)>;

    enum class State { Code, Problem, StandIn };

    // A field named alone is read from the report's detail dataset.
    static DesignerBarcodeSample make(const ReportElement& element, const QString& detailDataset,
                                      const FieldReader& read);

    State state() const { return m_state; }
    // What the designer says about the code: whose value it shows, or why it cannot show one.
    const QString& note() const { return m_note; }
    const QString& value() const { return m_value; }

    // Draws the element in rect, the scene having unitsPerMm units to the millimetre.
    void paint(QPainter& painter, const QRectF& rect, const ReportElement& element, double unitsPerMm) const;

private:
    State m_state = State::StandIn;
    QString m_value;
    QString m_note;
    std::shared_ptr<const BarcodeSymbol> m_symbol;
};

// base with the element's font at the size it prints, for a drawing of unitsPerMm units per millimetre
// (points are 1/72 inch).
QFont designerFont(QFont base, const ReportElement& element, double unitsPerMm);

} // namespace morvale
