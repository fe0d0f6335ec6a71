/*
 * Copies a source's tables into a target as a single all-or-nothing pass. run() takes the tables,
 * gives each its target name, lets the target refuse an existing destination, then has the target
 * create a work database. Each table is copied in source order by copy(), in its own transaction
 * through a batch insert. verify() counts every target table against the rows copied, and only
 * then does the target move the result into place. m_connection points at the work database only
 * while run() is inside its try block, and copy() and verify() need it set; every failure is
 * rethrown after the target discards its work.
 */
#include "convert/AccessConverter.h"

#include "convert/ConvertError.h"
#include "convert/ConvertTarget.h"
#include "convert/TableSource.h"
#include "data/DataError.h"
#include "data/DbConnection.h"
#include "demo/BatchInsert.h"

#include <QSqlQuery>

namespace morvale {

AccessConverter::AccessConverter(TableSource& source, ConvertTarget& target, QTextStream& progress)
    : m_source(source), m_target(target), m_progress(progress)
{
}

QVector<AccessConverter::TableResult> AccessConverter::run()
{
    // m_tables keeps the source's order, so index i here is the same index that rows(i) and
    // copy(i) use.
    m_tables = m_source.tables();
    if (m_tables.isEmpty())
        throw ConvertError(QStringLiteral("%1 holds no tables to convert").arg(m_source.description()));
    // The names are replaced in place before refuseExisting() and create(), so the target checks
    // and builds only the names it will actually use.
    for (SourceTable& table : m_tables) {
        const QString name = m_target.tableNameFor(table.name);
        if (name != table.name)
            m_progress << QStringLiteral(
                              "convert-access: the table %1 is named %2 in %3, as Morvale names it there")
                              .arg(table.name, name, m_target.description())
                       << Qt::endl;
        table.name = name;
    }
    const QVector<SourceTable>& tables = m_tables;
    m_target.refuseExisting(tables);

    QVector<TableResult> copied;
    // Builds a failure message: trimmed, ended by a full stop, then the statement that the
    // destination is untouched. discard() is called here, so every failure path discards the work
    // database, and whatever it reports as left behind is appended.
    const auto failed = [this](const QString& message) {
        QString text = message.trimmed();
        if (!text.endsWith(QLatin1Char('.')))
            text += QLatin1Char('.');
        text += QStringLiteral(" Nothing was written to %1.").arg(m_target.description());
        const QString left = m_target.discard();
        return left.isEmpty() ? text : text + QLatin1Char(' ') + left;
    };
    try {
        // create() sits inside the try, so a failure while creating is discarded and reported like
        // any other.
        m_connection = &m_target.create(tables);
        for (int i = 0; i < tables.size(); ++i)
            copied.append({tables[i].name, copy(i)});
        verify(copied);
        m_target.moveIntoPlace();
    } catch (const ConvertError& error) {
        m_connection = nullptr;
        // Each error is rethrown as its own kind; the DataError keeps its reason and table, so
        // callers can still tell the two apart.
        throw ConvertError(failed(error.message()));
    } catch (const DataError& error) {
        m_connection = nullptr;
        throw DataError(failed(error.message()), error.reason(), error.table());
    }
    m_connection = nullptr;
    for (const QString& note : m_target.notes())
        m_progress << QStringLiteral("convert-access: ") << note << Qt::endl;
    return copied;
}

// Copies one table and returns the rows read. The stated row count decides progress: with the
// default step of 10000, a table stating 20000 rows prints at 10000 and 20000, while one stating
// 9999 prints nothing.
qint64 AccessConverter::copy(int index)
{
    const SourceTable& table = m_tables[index];
    const TargetSchema& schema = m_target.schema();
    QStringList columns;
    for (const SourceColumn& column : table.columns)
        columns << schema.quote(column.name);
    const bool showProgress = table.rowCount >= m_progressStep;
    qint64 done = 0;
    std::unique_ptr<RowCursor> cursor = m_source.rows(index);
    m_connection->beginTransaction();
    try {
        m_target.checkSession();
        BatchInsert insert(m_connection->database(), m_target.tableName(table.name), columns,
                           TargetSchema::rowsPerInsert(table));
        QVector<QVariant> row;
        while (cursor->next(row)) {
            insert.add(row);
            ++done;
            if (showProgress && done % m_progressStep == 0)
                m_progress << QStringLiteral("convert-access: %1: %2 / %3 rows")
                                  .arg(table.name)
                                  .arg(done)
                                  .arg(table.rowCount)
                           << Qt::endl;
        }
        insert.finish();
        m_connection->commitTransaction();
    } catch (...) {
        m_connection->rollbackTransaction();
        throw;
    }
    // A closing line is printed only when the final count was not just printed: 25000 rows with
    // step 10000 print 10000 and 20000 in the loop, then 25000 here.
    if (showProgress && done % m_progressStep != 0)
        m_progress << QStringLiteral("convert-access: %1: %2 / %3 rows")
                          .arg(table.name)
                          .arg(done)
                          .arg(table.rowCount)
                   << Qt::endl;
    // Fewer rows than stated means reading stopped early, which is an error. More rows only earns
    // a note, since every one of them was copied.
    if (done < table.rowCount)
        throw ConvertError(
            QStringLiteral("%1 is damaged: the table %2 states %3 rows, but only %4 can be read")
                .arg(m_source.description(), table.name)
                .arg(table.rowCount)
                .arg(done));
    if (done > table.rowCount)
        m_progress << QStringLiteral(
                          "convert-access: the table %1 states %2 rows, but %3 were read and copied (a "
                          "file that was not closed properly keeps an old count)")
                          .arg(table.name)
                          .arg(table.rowCount)
                          .arg(done)
                   << Qt::endl;
    return done;
}

// Counts each target table after all copying and before moveIntoPlace(). A query that returns no
// row gives -1, which never equals a count, so it fails too.
void AccessConverter::verify(const QVector<TableResult>& copied)
{
    for (const TableResult& table : copied) {
        QSqlQuery count =
            m_connection->run(QStringLiteral("SELECT COUNT(*) FROM ") + m_target.tableName(table.name));
        const qint64 rows = count.next() ? count.value(0).toLongLong() : -1;
        if (rows != table.rows)
            throw DataError(
                QStringLiteral("After the copy the table %1 holds %2 rows, not the %3 read from %4")
                    .arg(table.name)
                    .arg(rows)
                    .arg(table.rows)
                    .arg(m_source.description()));
    }
}

} // namespace morvale
