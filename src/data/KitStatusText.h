#pragma once

#include <QString>

#include <optional>

namespace morvale {

// The descriptions that the three status columns give the codes of KitStatus: the master grid's "AT"
// (programs.P_CHECKED_OUT), the kit grid's "Kit" (gages.CheckedOut) and the alternates grid's "IN"
// (gagemaster.CheckedOut).
class KitStatusText final
{
public:
    KitStatusText() = delete;

    enum class Column { Program, KitLine, Library };

    // The description of code in that column; empty when the column has no item for the code.
    //
    // Code 17 on a kit line reads "CRIB INCOMPLETE" here, as in the other two columns: the kit grid's item
    // text for it says "CRIB COMPLETE", which a grid never shows but a printed sheet would, stating the
    // opposite of what the code means.
    static QString description(int code, Column column);

    // "program", "kit" or "library" (any letter case); nothing for another name.
    static std::optional<Column> columnFromName(const QString& name);
};

} // namespace morvale
