#pragma once

#include <QString>
#include <QVariant>
#include <QVector>

namespace morvale {

// Builders of the dataset filter texts. A text value is enclosed in single quotes with inner quotes
// doubled; numbers stand bare.
namespace FilterText {
QString quoted(const QString& text);                          // 12'A -> '12''A'
QString gageById(int gageId);                                 // gage_id = 7
QString gagesBySerial(const QString& serial);                 // GageSN='12''A'
QString permanentGage(const QString& serial, const QString& machine); // GageSN = 'X' and checkedout = 18 and machine = 'M1'
QString kitLinesOfGage(int gageId);                           // t_link=7
} // namespace FilterText

// One condition of a parsed filter text: field = value.
struct FilterCondition
{
    QString field;
    QVariant value; // QString for quoted text, qlonglong for numbers
};

// Parses a filter text back into its conditions; throws DataError on text it cannot read.
QVector<FilterCondition> parseFilterText(const QString& filterText);

} // namespace morvale
