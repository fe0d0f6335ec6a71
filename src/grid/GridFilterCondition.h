#pragma once

#include "grid/GridColumn.h"

#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>

namespace morvale {

// Builds the SQL condition of a grid's filter (filter row entries and drop-down choices) that the database
// applies inside a WHERE clause. The text must mean the same on SQLite and on MariaDB with
// NO_BACKSLASH_ESCAPES, and no text a user types may change its meaning or break it: every user value goes
// through literal(), column names come only from the grid's column design and go through identifier().
//
// Filter row entry syntax, per column:
//   text        values beginning with text (a number in a numeric or status column: equal to it)
//   =x  <>x     equal / not equal (rows without a value count as not equal)
//   >x <x >=x <=x   comparisons (numbers in numeric columns, text otherwise)
//   =   <>      empty / not empty
// In a status column, x may also be a description, or the beginning of one for plain text.
class GridFilterCondition final
{
public:
    enum class FieldKind { Text, Number };
    enum class LiteralKind {
        Text,      // 'x' with quotes doubled
        LikePrefix // 'x%' with the LIKE wildcards and the escape character escaped, for LIKE ... ESCAPE '!'
    };

    // The one quoting function for user values. Control characters are dropped: they cannot be typed as
    // part of a value and a NUL would cut the statement short.
    static QString literal(const QString& value, LiteralKind kind = LiteralKind::Text);
    // A column name in backticks (understood by both back ends), backticks inside doubled.
    static QString identifier(const QString& fieldName);

    // The condition of one filter row entry; empty when the entry sets none.
    static QString entryCondition(const QString& fieldName, FieldKind kind, const QVector<StatusItem>& statusItems,
                                  const QString& entry);
    // The condition of a drop-down choice: the column equals value; a null value chooses the blanks.
    static QString valueCondition(const QString& fieldName, FieldKind kind, const QVariant& value);
    // A filter row entry in words after the column's caption ("Part # begins with 100", "Machine <> M1",
    // "Machine is empty"); empty when the entry sets no condition.
    static QString entryDescription(const QString& caption, FieldKind kind, bool statusColumn, const QString& entry);
    // All conditions joined by AND; empty parts are left out.
    static QString join(const QStringList& conditions);

    static bool isNumber(const QString& text);
    static FieldKind kindOf(const QVariant& value);
    static FieldKind kindOf(QMetaType type);
};

} // namespace morvale
