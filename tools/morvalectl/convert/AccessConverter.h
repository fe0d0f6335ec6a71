#pragma once

#include "convert/SourceTable.h"

#include <QString>
#include <QTextStream>
#include <QVector>

namespace morvale {

class ConvertTarget;
class DbConnection;
class TableSource;

// Copies every table of a source into a target, all or nothing: the target builds its database apart from
// the destination, every row is copied, every table of the result is counted against the rows read and the
// rows the source states, and only then is the result moved into place. Any failure discards what was built
// and says that nothing was written. Tables keep their names, but for those the target names otherwise
// (ConvertTarget::tableNameFor), which the progress stream tells.
//
// Tables of at least progressStep() rows get a progress line on the progress stream every progressStep()
// rows ("convert-access: Users: 20000 / 150000 rows").
class AccessConverter final
{
public:
    struct TableResult
    {
        QString name; // in the target
        qint64 rows = 0;
    };

    AccessConverter(TableSource& source, ConvertTarget& target, QTextStream& progress);
    Q_DISABLE_COPY_MOVE(AccessConverter)

    void setProgressStep(qint64 rows) { m_progressStep = qMax<qint64>(1, rows); }
    qint64 progressStep() const { return m_progressStep; }

    // Throws ConvertError (the source or the destination refuses) or DataError (the target database failed);
    // either way the destination is as it was.
    QVector<TableResult> run();

private:
    qint64 copy(int table);
    void verify(const QVector<TableResult>& copied);

    TableSource& m_source;
    ConvertTarget& m_target;
    QVector<SourceTable> m_tables; // the source's tables under their names in the target
    QTextStream& m_progress;
    qint64 m_progressStep = 10000;
    DbConnection* m_connection = nullptr; // the target's work database while run() builds it
};

} // namespace morvale
