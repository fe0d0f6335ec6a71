#pragma once

#include <QString>

namespace morvale {

class DataGrid;
class DataStore;

// The master list as the user sees it: which part programs the master query holds and why (all of them,
// the master grid's filter, or a Find Gage result). Each operation keeps the grid's filter conditions and
// the strip under the grid in step with the query, so that what they show is what the list obeys, and
// gives what it did in words for the status bar. Database errors are thrown (DataError).
class ProgramList final
{
public:
    ProgramList(DataStore& store, DataGrid& masterGrid);

    // Locate Part #: the program whose code (ProgramCode, as a kit sheet's barcode carries it) is text, else
    // the first program whose part number begins with text; in any letter case.
    QString locate(const QString& text);
    // Refresh: the full list and the kit lines read again; the grid's conditions and a search are dropped.
    QString refresh(bool mainWindowReady);
    // The grid's filter changed: the list rebuilt with its condition, which ends a search.
    QString applyFilter(const QString& condition);
    // Find Gage: the list replaced by the statement's programs, those using the serial (and suffix).
    QString findGage(const QString& statement, const QString& serial, const QString& suffix, int lookInIndex);

private:
    // What narrows the list, for the answer of a part number not found.
    QString narrowing() const;

    DataStore& m_store;
    DataGrid& m_grid;
};

} // namespace morvale
