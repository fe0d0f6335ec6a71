/*
 * Keeps a dataset's fields in row order with an index from lower-case name to position; assign
 * rebuilds that index only when the names change.
 */
#include "data/FieldList.h"

#include <algorithm>

namespace morvale {

void FieldList::assign(QVector<DatasetField> fields)
{
    // Both ranges are compared, so a different count is a change, and names compare with letter
    // case, so a rename in case alone rebuilds the index.
    const bool sameNames =
        std::equal(m_fields.cbegin(), m_fields.cend(), fields.cbegin(), fields.cend(),
                   [](const DatasetField& a, const DatasetField& b) { return a.name == b.name; });
    m_fields = std::move(fields);
    if (sameNames)
        return;
    m_index.clear();
    // Names that differ only in case share one key, and the later position wins.
    for (int i = 0; i < m_fields.size(); ++i)
        m_index.insert(m_fields[i].name.toLower(), i);
}

QStringList FieldList::names() const
{
    QStringList names;
    names.reserve(m_fields.size());
    for (const DatasetField& field : m_fields)
        names.append(field.name);
    return names;
}

} // namespace morvale
