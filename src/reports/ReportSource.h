#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>

namespace morvale {

class Dataset;

// Rows a report reads by name: one of the main window's datasets or one of the report's own. Rows are
// counted from 0; the current row is the one expressions read unless told otherwise.
class ReportSource
{
public:
    virtual ~ReportSource() = default;

    virtual QString name() const = 0;
    virtual QStringList fieldNames() const = 0;
    virtual int fieldIndex(const QString& field) const = 0; // -1 when missing; any letter case
    virtual int rowCount() const = 0;
    virtual QVariant valueAt(int row, int field) const = 0; // null outside the rows
    virtual int currentRow() const = 0;                     // -1 when there is none
    // Makes a row current; detail datasets of this one follow it.
    virtual void moveTo(int row) = 0;
    // The dataset holding exactly these rows, when there is one (a master link needs one).
    virtual Dataset* dataset() const { return nullptr; }
};

} // namespace morvale
