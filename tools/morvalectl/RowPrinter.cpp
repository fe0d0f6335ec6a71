/*
 * Writes datasets to a text stream as tab-separated lines: a header of field names, then one line
 * per record, each cell made by text(). printAll can put a running-number column first, and
 * printCurrent writes only the record at recNo(). Both flush the stream when done.
 */
#include "RowPrinter.h"

#include "data/Dataset.h"

#include <QDateTime>

namespace morvale {

QString RowPrinter::text(const QVariant& value)
{
    // Null or invalid values print as empty cells.
    if (value.isNull() || !value.isValid()) {
        return {};
    }
    QString out;
    switch (value.typeId()) {
    case QMetaType::QDateTime:
        out = value.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz"));
        break;
    case QMetaType::QDate:
        out = value.toDate().toString(QStringLiteral("yyyy-MM-dd"));
        break;
    default:
        out = value.toString();
        break;
    }
    // Tabs and line breaks inside a value become spaces, so each record stays on one line with as
    // many cells as the header.
    for (QChar& c : out) {
        if (c == QLatin1Char('\t') || c == QLatin1Char('\n') || c == QLatin1Char('\r')) {
            c = QLatin1Char(' ');
        }
    }
    return out;
}

void RowPrinter::header(const Dataset& dataset, const QString& numberColumn)
{
    QStringList names = dataset.fieldNames();
    if (!numberColumn.isEmpty()) {
        names.prepend(numberColumn);
    }
    m_out << names.join(QLatin1Char('\t')) << '\n';
}

void RowPrinter::row(const Dataset& dataset, int row, const QString& number)
{
    QStringList cells;
    if (!number.isEmpty()) {
        cells << number;
    }
    for (int c = 0; c < dataset.fieldCount(); ++c) {
        cells << text(dataset.valueAt(row, c));
    }
    m_out << cells.join(QLatin1Char('\t')) << '\n';
}

void RowPrinter::printAll(const Dataset& dataset, const QString& numberColumn)
{
    header(dataset, numberColumn);
    const int rows = dataset.recordCount();
    for (int r = 0; r < rows; ++r) {
        // Numbers are one-based, so record 0 prints as "1".
        row(dataset, r, numberColumn.isEmpty() ? QString() : QString::number(r + 1));
    }
    m_out.flush();
}

void RowPrinter::printCurrent(const Dataset& dataset)
{
    header(dataset, {});
    // A negative recNo leaves only the header printed.
    if (dataset.recNo() >= 0) {
        row(dataset, dataset.recNo(), {});
    }
    m_out.flush();
}

} // namespace morvale
