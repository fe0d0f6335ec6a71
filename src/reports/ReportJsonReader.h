#pragma once

#include "reports/ReportDefinition.h"

#include <QJsonArray>
#include <QJsonObject>

namespace morvale {

// Reads the JSON document of a report file. The first thing it does not understand (a value of the wrong
// type, an unknown band or element kind, bands out of print order, a dataset that cannot be) is the error;
// the caller shows nothing of a report that has one.
class ReportJsonReader final
{
public:
    // version: the file's version; files of version 1 hold texts without expressions, so their braces are
    // kept as braces.
    explicit ReportJsonReader(int version) : m_version(version) {}

    bool ok() const { return m_error.isEmpty(); }
    const QString& error() const { return m_error; }

    ReportDefinition report(const QJsonObject& root);

private:
    void fail(const QString& text);
    double number(const QJsonObject& o, const QString& key, double fallback, bool required = false);
    double length(const QJsonObject& o, const QString& key, double fallback, bool required = false);
    QString string(const QJsonObject& o, const QString& key);
    bool boolean(const QJsonObject& o, const QString& key, bool fallback = false);
    QColor color(const QJsonObject& o, const QString& key);
    QJsonObject object(const QJsonObject& o, const QString& key);
    QJsonArray array(const QJsonObject& o, const QString& key);

    ReportElement element(const QJsonObject& o);
    void textLook(const QJsonObject& o, ReportElement& e);
    LabelSheet labels(const QJsonObject& o);
    ReportBand band(const QJsonObject& o);
    ReportDataset dataset(const QJsonObject& o);
    void checkDatasets(const ReportDefinition& report);

    int m_version;
    QString m_error;
};

} // namespace morvale
