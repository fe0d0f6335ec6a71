#pragma once

#include <QString>

namespace morvale {

class Dataset;

// The text that names one part program where a person or a scanner reads it: its part number, " OP " and its
// operation ("100-48782 OP 10"), or the part number alone when it has no operation; both without surrounding
// blanks. Status bar messages name programs so, and the Kit Sheet's barcode carries it, so that a scan
// into Locate Part # lands on that very program and not only on the first operation of its part number.
class ProgramCode final
{
public:
    ProgramCode() = delete;

    static QString text(const QString& partNumber, const QString& operation);
    // The first row of programs (P_PART_NUMBER, P_OPERATION) whose code is text, in any letter case and
    // without surrounding blanks; -1 when none is.
    static int findRow(const Dataset& programs, const QString& text);
};

} // namespace morvale
