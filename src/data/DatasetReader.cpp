/*
 * Runs a dataset's read against a DbConnection and types each column of the result, by the kind
 * its table declares or else by the driver's own value type. read() runs the plan's statement
 * through runPrepared, copies every row into a RowStore, checks the query's last error only after
 * the loop, and only then applies any in-memory filter conditions. readRow fetches a single row
 * and places its columns by name into a row the caller already holds. Both call finish() on the
 * kept statement before returning, because runPrepared hands back the same QSqlQuery the next time
 * the same text runs.
 */
#include "data/DatasetReader.h"

#include "data/DataError.h"
#include "data/DbConnection.h"
#include "data/FieldValues.h"
#include "data/SqlErrors.h"
#include "data/ValueTypes.h"

#include <QDateTime>
#include <QSqlError>
#include <QSqlField>
#include <QSqlQuery>
#include <QSqlRecord>

namespace morvale::DatasetReader {

namespace {

// The fields of a result, with the kinds their table declares where there is one, else as the driver types
// their values.
QVector<DatasetField> fieldsOf(const QSqlRecord& record, const std::optional<TableSchema>& table, bool wholeTable)
{
    QVector<DatasetField> fields;
    fields.reserve(record.count());
    // The columns of a whole table are named as the table names them: the SQLite driver drops double quotes
    // from the names it reports.
    const bool tableNames = wholeTable && table && record.count() == table->columns.size();
    // Names come from the table only when the column counts agree: a SELECT * of a table with
    // columns "Part No" and "Qty" gives a record of 2 fields, so field i takes table->columns[i].
    for (int i = 0; i < record.count(); ++i) {
        const QSqlField field = record.field(i);
        const QString name = tableNames ? table->columns[i] : field.name();
        const QMetaType type = field.metaType();
        FieldKind kind = FieldKind::Other;
        // Declared kinds are keyed by lower-case name, so "QTY" and "qty" find the same entry;
        // without a table a default iterator stands in, and the table check on the next line keeps
        // it from being compared.
        const auto declared = table ? table->kinds.constFind(name.toLower())
                                    : QHash<QString, FieldKind>::const_iterator();
        if (table && declared != table->kinds.constEnd()) {
            kind = *declared;
        } else if (isWholeNumberType(type)) {
            kind = FieldKind::Integer;
        } else if (isRealNumberType(type)) {
            kind = FieldKind::Real;
        } else if (type.id() == QMetaType::QDateTime || type.id() == QMetaType::QDate) {
            kind = FieldKind::DateTime;
        } else if (type.id() == QMetaType::QString) {
            kind = FieldKind::Text;
        }
        // Every DateTime field reports QDateTime as its type, even when the driver gave a QDate or
        // a declared date column holds text, so readers of the fields see one type for the kind.
        fields.append(DatasetField{name, kind == FieldKind::DateTime ? QMetaType::fromType<QDateTime>() : type, kind});
    }
    return fields;
}

// A query dataset's filter conditions applied to its rows: text compared without regard to case.
void keepMatching(LoadedRows& loaded, const QVector<FilterCondition>& conditions)
{
    // Each condition is resolved once to a column index (first case-insensitive name match), so
    // the per-row test below does no name lookups.
    QVector<QPair<int, QVariant>> tests;
    for (const FilterCondition& condition : conditions) {
        int index = -1;
        for (int i = 0; i < loaded.fields.size() && index < 0; ++i) {
            if (loaded.fields[i].name.compare(condition.field, Qt::CaseInsensitive) == 0)
                index = i;
        }
        // An unknown field throws before any row is removed, leaving the loaded rows whole.
        if (index < 0)
            throw DataError(QStringLiteral("The filter names the field %1, which the dataset does not have")
                                .arg(condition.field));
        tests.append({index, condition.value});
    }
    const QVector<DatasetField>& fields = loaded.fields;
    // A row stays only when every condition matches; the first failing condition ends its test.
    loaded.rows.removeRowsUnless([&](const QVector<QVariant>& values) {
        for (const auto& [index, value] : tests) {
            // Whether a condition is compared as text is chosen by the type of the condition's own
            // value, not by the field's kind.
            const bool text = value.typeId() == QMetaType::QString;
            if (!FieldValues::matches(values[index], fields[index].kind, value, text, false))
                return false;
        }
        return true;
    });
}

} // namespace

QVector<DatasetField> fieldsOfTable(const TableSchema& table)
{
    QVector<DatasetField> fields;
    for (const QString& name : table.columns) {
        // A column with no entry in kinds gets FieldKind's default value; any kind other than the
        // three below is typed as QString.
        const FieldKind kind = table.kinds.value(name.toLower());
        QMetaType type;
        switch (kind) {
        case FieldKind::Integer: type = QMetaType::fromType<qlonglong>(); break;
        case FieldKind::Real: type = QMetaType::fromType<double>(); break;
        case FieldKind::DateTime: type = QMetaType::fromType<QDateTime>(); break;
        default: type = QMetaType::fromType<QString>(); break;
        }
        fields.append(DatasetField{name, type, kind});
    }
    return fields;
}

bool readRow(const SqlStatement& statement, DbConnection& connection, const FieldList& fields,
             QVector<QVariant>& row)
{
    // Returns the connection's kept statement for this text; finish() on every path below frees it
    // for the next run of the same text.
    QSqlQuery& query = connection.runPrepared(statement.sql, statement.values);
    if (!query.next()) {
        query.finish();
        return false;
    }
    const QSqlRecord record = query.record();
    // Columns whose names are not in fields are skipped. The caller's row must already have a slot
    // for every field, since it is written by index.
    for (int i = 0; i < record.count(); ++i) {
        const int index = fields.indexOf(record.fieldName(i));
        if (index >= 0)
            row[index] = query.value(i);
    }
    query.finish();
    return true;
}

LoadedRows read(const ReadPlan& plan, DbConnection& connection)
{
    LoadedRows loaded;
    loaded.linkedValue = plan.linkedValue;
    // A detail with no master row asks nothing of the database: no rows, and the table's fields if
    // a table is known, else none at all.
    if (plan.noQuery) {
        if (plan.table)
            loaded.fields = fieldsOfTable(*plan.table);
        return loaded;
    }
    QSqlQuery& query = connection.runPrepared(plan.sql, plan.values);
    // The record describes the result's columns before the first next(), so the fields are known
    // before any row is read.
    loaded.fields = fieldsOf(query.record(), plan.table, plan.wholeTable);
    const int count = int(loaded.fields.size());
    // One buffer is reused for every row; each of its count slots is overwritten before the
    // append.
    QVector<QVariant> row(count);
    while (query.next()) {
        for (int i = 0; i < count; ++i)
            row[i] = query.value(i);
        loaded.rows.append(row);
    }
    // next() also returns false when a read fails partway through, so the error is taken here,
    // before finish() releases the result, to tell a failure from the end of the rows.
    const QSqlError readError = query.lastError();
    query.finish();
    if (readError.isValid() && readError.type() != QSqlError::NoError)
        throw SqlErrors::toDataError(readError, connection.backend());
    // Filtering runs only after every row has been read, on the rows as loaded.
    if (!plan.inMemory.isEmpty())
        keepMatching(loaded, plan.inMemory);
    return loaded;
}

} // namespace morvale::DatasetReader
