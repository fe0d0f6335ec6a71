#pragma once

#include <QString>
#include <QStringList>

namespace morvale {

// The search of the Find Gage command: the part programs whose kits have a line of a serial number (and
// suffix), optionally narrowed to one kit status.
class FindGageQuery final
{
public:
    FindGageQuery() = delete;

    // The "Look In" choices in list order; index -1 is "nothing selected".
    static QStringList lookInItems();
    // The programs.P_CHECKED_OUT value a "Look In" index selects; -1 for "All", nothing selected or an
    // index outside the list (no status condition).
    static int statusOfLookIn(int lookInIndex);

    // The master query's statement for a search. Serial and suffix are taken as typed (never trimmed);
    // a single quote in either is doubled, which with the server session's NO_BACKSLASH_ESCAPES and
    // SQLite's literal rules makes the text one complete literal. An empty serial gives an empty text:
    // there is nothing to search for.
    static QString statement(const QString& serial, const QString& suffix, int lookInIndex);
};

} // namespace morvale
