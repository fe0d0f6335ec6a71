#pragma once

#include "data/TableSchema.h"

#include <QHash>
#include <QMetaType>
#include <QString>
#include <QStringList>
#include <QVector>

namespace morvale {

// A field of a dataset: its name as the result gives it, the type its values come as (QDateTime for date-time
// fields on both back ends) and how the program reads and writes it.
struct DatasetField
{
    QString name;
    QMetaType type;
    FieldKind kind = FieldKind::Other;
};

// The fields of a dataset in the order of its rows' values, found by name without regard to letter case.
class FieldList final
{
public:
    // Takes the fields of a new read. A re-read of the same statement brings the same names: the index by
    // name then stays as it is.
    void assign(QVector<DatasetField> fields);

    int size() const { return int(m_fields.size()); }
    bool isEmpty() const { return m_fields.isEmpty(); }
    const DatasetField& operator[](int index) const { return m_fields[index]; }
    // -1 when there is no field of that name.
    int indexOf(const QString& name) const { return m_index.value(name.toLower(), -1); }
    QStringList names() const;

private:
    QVector<DatasetField> m_fields;
    QHash<QString, int> m_index; // by lower-case name
};

} // namespace morvale
