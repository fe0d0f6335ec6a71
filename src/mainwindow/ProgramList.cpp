/*
 * Turns the main window's list commands (Locate, Refresh, the grid's filter, Find Gage) into
 * changes to DataStore's program dataset and the master DataGrid's filter state, each returning
 * one sentence for the status bar. Each operation reloads or moves in m_store.programs() first,
 * then reads recordCount() or the current record to build its answer. The grid is shared state:
 * findGage sets its filter note, refresh and findGage call showAll, and narrowing reads the note
 * and the filter description to explain a failed locate.
 */
#include "mainwindow/ProgramList.h"

#include "data/DataStore.h"
#include "data/Dataset.h"
#include "grid/DataGrid.h"
#include "workflow/FindGageQuery.h"
#include "workflow/KitCommandSummary.h"
#include "workflow/ProgramCode.h"

namespace morvale {

using namespace Qt::StringLiterals;

namespace {

// Passes both the singular and the plural noun to KitCommandSummary::count, so the answer reads
// right for one program and for many.
QString programs(int n)
{
    return KitCommandSummary::count(n, u"part program"_s, u"part programs"_s);
}

} // namespace

ProgramList::ProgramList(DataStore& store, DataGrid& masterGrid) : m_store(store), m_grid(masterGrid) {}

// The Find Gage note is tested before the filter description, so a search result is what gets
// named when both are set; with neither, the empty result leaves the answer's sentence unchanged.
QString ProgramList::narrowing() const
{
    if (!m_grid.filterNote().isEmpty())
        return u" in the Find Gage result (Refresh shows all)"_s;
    if (!m_grid.filterDescription().isEmpty())
        return u" among the filtered programs"_s;
    return {};
}

QString ProgramList::locate(const QString& text)
{
    Dataset& list = *m_store.programs();
    // A kit sheet's code names the program itself; anything else is the start of a part number.
    if (const int row = ProgramCode::findRow(list, text); row >= 0) {
        list.setRecNo(row);
        return u"Located %1"_s.arg(KitCommandSummary::kitName(list));
    }
    // A partial, case-insensitive key: "ab" finds the first record whose p_part_number begins
    // "AB-100"; on success the dataset's current record is that match.
    if (!list.locate(u"p_part_number"_s, text, Dataset::CaseInsensitive | Dataset::PartialKey)) {
        // Text containing " OP " is treated as a program code that found no kit, so the answer
        // speaks of the program rather than of a part number.
        if (text.contains(u" OP "_s, Qt::CaseInsensitive))
            return u"No part program '%1' with a kit%2"_s.arg(text.trimmed(), narrowing());
        return u"No part number starts with '%1'%2"_s.arg(text, narrowing());
    }
    return u"Located %1"_s.arg(KitCommandSummary::kitName(list));
}

QString ProgramList::refresh(bool mainWindowReady)
{
    // Both states are read before showAll clears them, so the answer can say what the refresh
    // dropped.
    const bool filtered = !m_grid.filterDescription().isEmpty() || !m_grid.filterCondition().isEmpty();
    const bool searched = !m_grid.filterNote().isEmpty();
    // An empty condition reloads the full list before the kit lines are reopened.
    m_store.ReloadProgramList(QString());
    m_store.ReopenKitGages(mainWindowReady);
    // The full list is shown: no condition may still claim to narrow it.
    m_grid.showAll();
    QString answer = u"Refreshed: all %1 with kits"_s.arg(programs(m_store.programs()->recordCount()));
    if (searched)
        answer += u"; the Find Gage result was ended"_s;
    if (filtered)
        answer += u"; the filter was cleared"_s;
    return answer;
}

QString ProgramList::applyFilter(const QString& condition)
{
    // The condition comes from the grid's filter; an empty one reloads every program with a kit.
    m_store.ReloadProgramList(condition);
    const int count = m_store.programs()->recordCount();
    if (condition.isEmpty())
        return u"Showing all %1 with kits"_s.arg(programs(count));
    // The count comes first and the grid's own description of the filter follows in parentheses.
    return u"Filter: %1 (%2)"_s.arg(programs(count), m_grid.filterDescription());
}

QString ProgramList::findGage(const QString& statement, const QString& serial, const QString& suffix,
                              int lookInIndex)
{
    // The statement replaces whatever condition the grid had put in the query: it no longer applies.
    m_grid.showAll();
    m_store.showProgramList(statement);

    // Serial "G12" with suffix "B" gives "G12 B"; an empty suffix leaves "G12".
    QString gage = suffix.isEmpty() ? serial : serial + u' ' + suffix;
    const QStringList lookIn = FindGageQuery::lookInItems();
    // A negative status means the Look In choice does not narrow the search, so where stays empty;
    // lookIn.value gives an empty string for an index outside the list.
    const bool narrowed = FindGageQuery::statusOfLookIn(lookInIndex) >= 0;
    const QString where = narrowed ? u", Look In: %1"_s.arg(lookIn.value(lookInIndex)) : QString();
    // Set after showAll so the note survives it; narrowing and refresh read it later to tell that
    // the list is a search result.
    m_grid.setFilterNote(u"Programs using gage %1%2 - Refresh shows all"_s.arg(gage, where));

    const int count = m_store.programs()->recordCount();
    // Wording by count: 0 gives "no program uses", 1 gives "1 program uses", 7 gives "7 programs
    // use".
    const QString found = count == 0   ? u"no program uses"_s
                          : count == 1 ? u"1 program uses"_s
                                       : u"%1 programs use"_s.arg(count);
    return u"Find Gage: %1 %2%3 (Refresh shows all)"_s.arg(found, gage, where);
}

} // namespace morvale
