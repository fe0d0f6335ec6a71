/*
 * Builds a program's code from part number and operation, and finds the programs row whose code
 * matches a text. findRow builds each row's code through text, so both sides of the comparison
 * have the same form.
 */
#include "workflow/ProgramCode.h"

#include "data/Dataset.h"

namespace morvale {

using namespace Qt::StringLiterals;

QString ProgramCode::text(const QString& partNumber, const QString& operation)
{
    const QString part = partNumber.trimmed();
    const QString op = operation.trimmed();
    return op.isEmpty() ? part : u"%1 OP %2"_s.arg(part, op);
}

int ProgramCode::findRow(const Dataset& programs, const QString& text)
{
    const QString wanted = text.trimmed();
    const int part = programs.fieldIndex(u"P_PART_NUMBER"_s);
    const int operation = programs.fieldIndex(u"P_OPERATION"_s);
    if (wanted.isEmpty() || part < 0 || !programs.isActive())
        return -1;
    for (int row = 0; row < programs.recordCount(); ++row) {
        // Without a P_OPERATION field each row's code is its trimmed part number alone, e.g. "
        // 100-48782 " gives "100-48782".
        const QString op = operation >= 0 ? programs.valueAt(row, operation).toString() : QString();
        const QString code = ProgramCode::text(programs.valueAt(row, part).toString(), op);
        if (code.compare(wanted, Qt::CaseInsensitive) == 0)
            return row;
    }
    return -1;
}

} // namespace morvale
