#pragma once

#include "workflow/CribCheck.h"

#include <QString>
#include <QStringList>
#include <QTextStream>
#include <QVector>

namespace morvale {

// Prints what "morvalectl check" found, for a person to act on: one section per kind of problem (a heading
// with the count, then a table with a header line, columns aligned with blanks), then one summary line.
// A clean result prints the one summary line only.
class CheckReport final
{
public:
    explicit CheckReport(QTextStream& out) : m_out(out) {}

    void print(const CribCheck::Result& result);

    // "1 machine", "0 in": a status code with its meaning in a kit line or in the library.
    static QString lineStatus(int status);
    static QString gageStatus(int status);

private:
    void section(const QString& heading, int count);
    void table(const QStringList& header, const QVector<QStringList>& rows);
    void summary(const CribCheck::Result& result);

    QTextStream& m_out;
};

} // namespace morvale
