#pragma once

#include <QString>
#include <QTextStream>
#include <QVariant>

namespace morvale {

class Dataset;

// Prints dataset rows as tab-separated text: a header line of field names, then one line per row. Empty
// and null values print as nothing; dates as "yyyy-MM-dd HH:mm:ss.zzz"; a tab or line break inside a value
// becomes a blank so that every row stays one line of the same number of columns.
class RowPrinter final
{
public:
    explicit RowPrinter(QTextStream& out) : m_out(out) {}

    // Every visible row of dataset, without moving its current row. With numberColumn not empty, a first
    // column of that name holds the row's number from 1.
    void printAll(const Dataset& dataset, const QString& numberColumn = {});
    // The header and the current row only.
    void printCurrent(const Dataset& dataset);

    static QString text(const QVariant& value);

private:
    void header(const Dataset& dataset, const QString& numberColumn);
    void row(const Dataset& dataset, int row, const QString& number);

    QTextStream& m_out;
};

} // namespace morvale
