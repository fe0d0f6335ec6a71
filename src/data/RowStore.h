#pragma once

#include <QByteArray>
#include <QVariant>
#include <QVector>

#include <functional>

namespace morvale {

// The rows of a dataset, held compactly: each row's values are encoded one after another into large blocks of
// bytes (whole numbers as variable-length integers, text as Latin-1 where it fits, else UTF-16), and turned
// back into QVariants only when they are read. A row costs a few bytes more than its values, instead of a
// QVariant per value and an allocation per text.
//
// A value reads back equal to the value stored: the same number, text, bytes or date and time, and null for
// null. Whole numbers come back as qlonglong, reals as double; a value of a type the store does not know is
// kept whole (serialized).
class RowStore final
{
public:
    RowStore() = default;

    int size() const { return int(m_rows.size()); }
    bool isEmpty() const { return m_rows.isEmpty(); }
    void clear();

    // Adds a row; its values in column order.
    void append(const QVector<QVariant>& values);
    // Replaces a row's values (the old bytes stay unused until the store is cleared).
    void setRow(int row, const QVector<QVariant>& values);
    QVector<QVariant> row(int row) const;
    QVariant value(int row, int column) const;
    // The first row whose values in columns equal values, in the same order; -1 when none does.
    int findRow(const QVector<int>& columns, const QVariantList& values) const;
    // Keeps the rows keep() accepts, in their order.
    void removeRowsUnless(const std::function<bool(const QVector<QVariant>&)>& keep);

    // Bytes held, for the benchmark.
    qint64 bytes() const;

private:
    // Where a row starts: block number and offset in it.
    struct Place
    {
        quint32 block = 0;
        quint32 offset = 0;
    };
    Place write(const QVector<QVariant>& values);
    const char* rowData(int row) const;

    QVector<QByteArray> m_blocks;
    QVector<Place> m_rows;
    int m_columns = 0;
};

} // namespace morvale
