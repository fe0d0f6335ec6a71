#pragma once

#include "convert/LibraryMessages.h"
#include "convert/TableSource.h"

#include <QVector>
#include <mdbtools.h>

namespace morvale {

// Reads the rows of one table of an open Access file with the Access library (mdbtools): the library finds
// each row and splits it into fields (mdb_fetch_row, mdb_crack_row); the cursor turns the stored bytes into
// values (AccessValues), following long values (memo, OLE) across their pages.
class AccessRowCursor final : public RowCursor
{
public:
    // table must stay open while the cursor reads; the cursor rewinds it. Whatever the library reports while
    // it reads a row makes that row fail as damaged.
    AccessRowCursor(MdbHandle* mdb, MdbTableDef* table, const SourceTable& source, QString fileName,
                    LibraryMessages& messages);
    Q_DISABLE_COPY_MOVE(AccessRowCursor)

    bool next(QVector<QVariant>& row) override;

private:
    bool read(QVector<QVariant>& row);
    QVariant value(int column, const MdbField& field);
    QByteArray longValue(int column, const MdbField& field);
    QString text(int column, const char* data, qsizetype size);
    // Throws ConvertError: the file is damaged at this column of the current row.
    [[noreturn]] void damaged(int column, const QString& what) const;
    void requireSize(int column, const MdbField& field, int bytes) const;

    MdbHandle* m_mdb;
    MdbTableDef* m_table;
    const SourceTable& m_source;
    QString m_fileName;
    LibraryMessages& m_messages;
    QVector<MdbField> m_fields;
    qint64 m_row = 0; // rows read so far
};

} // namespace morvale
