#pragma once

#include "reports/ReportDefinition.h"

#include <QJsonObject>

namespace morvale {

// Writes a report as the JSON document of a report file. Properties at their default are left out.
class ReportJsonWriter final
{
public:
    ReportJsonWriter() = delete;

    static QJsonObject report(const ReportDefinition& report, const QString& format, int version);
    static QJsonObject band(const ReportBand& band);
    static QJsonObject element(const ReportElement& element);
    static QJsonObject dataset(const ReportDataset& dataset);
    static QString alignmentName(Qt::Alignment alignment);
    static QString colorName(const QColor& color);
};

} // namespace morvale
