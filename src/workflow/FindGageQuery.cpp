/*
 * Builds the Find Gage search text. A fixed list of Look In choices maps list indexes to kit
 * status values, and statement composes a programs query from the serial, an optional suffix and
 * that status. kLookIn's order is the list's order, so an index taken from the list maps straight
 * to an entry.
 */
#include "workflow/FindGageQuery.h"

#include "data/KitStatus.h"

#include <array>

namespace morvale {

namespace {

struct LookInChoice
{
    const char* caption;
    int status; // -1: no status condition
};

// Index 0, All, carries -1 (no condition); the other five each carry a KitStatus value.
constexpr std::array<LookInChoice, 6> kLookIn{{
    {"All", -1},
    {"No Kit", ksNoKit},
    {"Machine", ksMachine},
    {"Crib", ksCrib},
    {"Machine Incomplete", ksMachineIncomplete},
    {"Crib Incomplete", ksCribIncomplete},
}};

QString doubledQuotes(QString text)
{
    return text.replace(QLatin1Char('\''), QLatin1String("''"));
}

} // namespace

QStringList FindGageQuery::lookInItems()
{
    QStringList items;
    for (const auto& choice : kLookIn)
        items << QLatin1String(choice.caption);
    return items;
}

int FindGageQuery::statusOfLookIn(int lookInIndex)
{
    if (lookInIndex < 0 || lookInIndex >= int(kLookIn.size()))
        return -1;
    return kLookIn[std::size_t(lookInIndex)].status;
}

QString FindGageQuery::statement(const QString& serial, const QString& suffix, int lookInIndex)
{
    if (serial.isEmpty())
        return {};

    // Example: serial AB'12 becomes (gagesn='AB''12'). A non-empty suffix adds a second condition
    // joined with and.
    QString gageCondition = QLatin1String("(gagesn='") + doubledQuotes(serial) + QLatin1String("')");
    if (!suffix.isEmpty())
        gageCondition += QLatin1String(" and (suffix='") + doubledQuotes(suffix) + QLatin1String("')");

    QString statusCondition;
    const int status = statusOfLookIn(lookInIndex);
    // The status condition applies to the programs row, after the subquery's closing parenthesis,
    // and is omitted for -1.
    if (status >= 0)
        statusCondition = QLatin1String("and (P_CHECKED_OUT=") + QString::number(status) + QLatin1Char(')');

    return QLatin1String("select * from programs where p_id in (select s_id from gages where ") + gageCondition
           + QLatin1Char(')') + statusCondition;
}

} // namespace morvale
