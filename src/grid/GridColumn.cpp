/*
 * Implements the GridColumn helpers and the free functions used across the grid. A cell value is
 * looked up among a status column's items, or else turned into locale-formatted text. Group rows
 * fall back to the bare value where a status column has no description. Sort orders convert to and
 * from the words stored in layouts, and the column alignment maps to Qt flags.
 */
#include "grid/GridColumn.h"

#include <QDate>
#include <QDateTime>
#include <QLocale>
#include <QTime>

namespace morvale {

const StatusItem* GridColumn::statusItem(const QVariant& value) const
{
    if (value.isNull() || !value.isValid())
        return nullptr;
    bool ok = false;
    // The value must convert to an int: "3" finds item 3, while "x" finds nothing.
    const int number = value.toInt(&ok);
    if (!ok)
        return nullptr;
    // With duplicate values, the first item listed wins.
    for (const StatusItem& item : statusItems) {
        if (item.value == number)
            return &item;
    }
    return nullptr;
}

QString GridColumn::displayText(const QVariant& value) const
{
    if (isStatusColumn()) {
        const StatusItem* item = statusItem(value);
        return item ? item->description : QString();
    }
    return cellText(value);
}

QString GridColumn::groupText(const QVariant& value) const
{
    QString text = displayText(value);
    // An unlisted status value has no description, so the group row shows the value itself, e.g.
    // "7" instead of an empty label.
    if (text.isEmpty() && isStatusColumn())
        text = cellText(value);
    return text;
}

QString GridColumn::listName() const
{
    return caption.isEmpty() ? componentName : caption;
}

QString cellText(const QVariant& value)
{
    if (value.isNull() || !value.isValid())
        return {};
    switch (value.metaType().id()) {
    case QMetaType::QDateTime:
        // Dates and times use the current locale's short format.
        return QLocale().toString(value.toDateTime(), QLocale::ShortFormat);
    case QMetaType::QDate:
        return QLocale().toString(value.toDate(), QLocale::ShortFormat);
    case QMetaType::QTime:
        return QLocale().toString(value.toTime(), QLocale::ShortFormat);
    case QMetaType::Double:
    case QMetaType::Float:
        // Shortest round-trip digits in the locale's notation: 0.1 shows as "0.1", not
        // "0.10000000000000001".
        return QLocale().toString(value.toDouble(), 'g', QLocale::FloatingPointShortest);
    case QMetaType::Bool:
        return value.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    case QMetaType::QByteArray:
        return QString::fromUtf8(value.toByteArray());
    default:
        return value.toString();
    }
}

QString sortOrderWord(SortOrder order)
{
    switch (order) {
    case SortOrder::Ascending:
        return QStringLiteral("soAscending");
    case SortOrder::Descending:
        return QStringLiteral("soDescending");
    case SortOrder::None:
        break;
    }
    // SortOrder::None, and any value outside the three enumerators, gives "soNone".
    return QStringLiteral("soNone");
}

bool sortOrderFromWord(const QString& word, SortOrder& order)
{
    // Trimmed and compared without regard to case: " SOASCENDING " gives Ascending. When nothing
    // matches, order is left untouched.
    const QString w = word.trimmed();
    if (w.compare(QLatin1String("soNone"), Qt::CaseInsensitive) == 0)
        order = SortOrder::None;
    else if (w.compare(QLatin1String("soAscending"), Qt::CaseInsensitive) == 0)
        order = SortOrder::Ascending;
    else if (w.compare(QLatin1String("soDescending"), Qt::CaseInsensitive) == 0)
        order = SortOrder::Descending;
    else
        return false;
    return true;
}

Qt::Alignment toQtAlignment(AlignmentHorz alignment)
{
    switch (alignment) {
    case AlignmentHorz::Right:
        return Qt::AlignRight;
    case AlignmentHorz::Center:
        return Qt::AlignHCenter;
    case AlignmentHorz::Left:
        break;
    }
    // Left, and any value outside the enum, maps to AlignLeft.
    return Qt::AlignLeft;
}

} // namespace morvale
