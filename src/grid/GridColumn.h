#pragma once

#include <QString>
#include <QVariant>
#include <QVector>
#include <Qt>

namespace morvale {

// Sort direction of a grid column, stored in layouts as "soNone", "soAscending", "soDescending".
enum class SortOrder { None, Ascending, Descending };

// Horizontal alignment of a column's cells, stored in layouts as 0, 1, 2.
enum class AlignmentHorz { Left = 0, Right = 1, Center = 2 };

// One value of a status picture column: the picture shown for the value and the description that stands
// for it wherever the grid shows text (group rows, filter lists, sorting by shown text).
struct StatusItem
{
    int value = 0;
    QString description;
    int imageIndex = -1; // an index of StatusImages
};

// The design of one grid column. Columns are keyed by their component name, which names their layout
// section. A column with no field name, or with a field the dataset lacks, stays empty.
struct GridColumn
{
    QString componentName;
    QString fieldName;
    QString caption;
    int width = 0; // pixels; 0 lets the grid choose from the caption
    Qt::Alignment headerAlignment = Qt::AlignLeft;
    AlignmentHorz alignmentHorz = AlignmentHorz::Left;
    QVector<StatusItem> statusItems; // not empty: a status picture column
    bool inQuickList = true;
    bool hasFilterDropDown = false;

    bool isStatusColumn() const { return !statusItems.isEmpty(); }

    // The status item listed for value, or nullptr (no picture, no description).
    const StatusItem* statusItem(const QVariant& value) const;

    // The text the column stands for with value: the description in a status column (empty for a value
    // not listed), otherwise the value as shown in a cell.
    QString displayText(const QVariant& value) const;

    // The text of a group row's value: the display text, or the bare value when a status column does not
    // list it.
    QString groupText(const QVariant& value) const;

    // The caption, or the component name for a column without one (quick list entries).
    QString listName() const;
};

// A cell value as the grid shows it as text.
QString cellText(const QVariant& value);

QString sortOrderWord(SortOrder order);
// false when word is none of the three words.
bool sortOrderFromWord(const QString& word, SortOrder& order);

Qt::Alignment toQtAlignment(AlignmentHorz alignment);

} // namespace morvale
