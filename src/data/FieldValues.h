#pragma once

#include "data/DbConnection.h"
#include "data/TableSchema.h"

#include <QDateTime>
#include <QString>
#include <QVariant>

namespace morvale {

// How the values of a field are read, written and compared, as the drivers store them and the program reads
// them. No database is needed for any of these.
namespace FieldValues {

// A whole number, real number or date-time from a value of any type (text is trimmed); false when it is none.
bool toWhole(const QVariant& value, qlonglong& result);
bool toReal(const QVariant& value, double& result);
bool toDateTime(const QVariant& value, QDateTime& result);
// A date-time from the texts the program and the databases write ("yyyy-MM-dd HH:mm:ss.zzz", without
// milliseconds or seconds, ISO 8601, a date alone); invalid when the text is none of them.
QDateTime parseDateTime(const QString& text);
// The text the file back end keeps a date-time as: local time to the millisecond.
QString dateTimeText(const QDateTime& value);

// A field's value read as a whole number that fits an int, as text, as a date-time; null reads as 0, "" and
// an invalid date-time. Throws DataError when the value is none of these.
int asInteger(const QVariant& value);
QString asString(const QVariant& value);
QDateTime asDateTime(const QVariant& value);

// The value a stored value stands for: a date-time kept as text is a date-time.
QVariant fromStored(FieldKind kind, const QVariant& stored);
// The value to store for a value set into a field of that kind; blank text in a number or date field is null.
// Throws DataError when the value does not fit the field.
QVariant toStored(FieldKind kind, Backend backend, const QVariant& value);
// Whether a stored value equals value: numbers as numbers, date-times as moments, text exactly; with
// caseInsensitive or partial compared as text (partial: the stored text starts with value).
bool matches(const QVariant& stored, FieldKind kind, const QVariant& value, bool caseInsensitive, bool partial);

} // namespace FieldValues

} // namespace morvale
