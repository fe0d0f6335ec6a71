#include "data/Dataset.h"

#include "data/DataError.h"
#include "data/DbConnection.h"
#include "data/FilterText.h"
#include "data/RowStatements.h"
#include "data/SqlErrors.h"
#include "data/ValueTypes.h"

#include <QSqlDriver>
#include <QSqlError>
#include <QSqlField>
#include <QSqlRecord>

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

namespace morvale {

namespace {

// The form date-times are written in on the file back end, and read back by every parse below.
const QString kDateTimeFormat = QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz");

QString lower(const QString& text)
{
    return text.toLower();
}

bool toWhole(const QVariant& value, qlonglong& result)
{
    bool ok = false;
    switch (value.typeId()) {
    case QMetaType::QString: {
        const QString text = value.toString().trimmed();
        result = text.toLongLong(&ok);
        return ok;
    }
    case QMetaType::Double:
    case QMetaType::Float: {
        const double d = value.toDouble();
        if (!std::isfinite(d) || std::floor(d) != d)
            return false;
        result = static_cast<qlonglong>(d);
        return true;
    }
    case QMetaType::QDateTime:
    case QMetaType::QDate:
    case QMetaType::QTime:
        return false;
    default:
        result = value.toLongLong(&ok);
        return ok;
    }
}

bool toReal(const QVariant& value, double& result)
{
    bool ok = false;
    if (value.typeId() == QMetaType::QString)
        result = value.toString().trimmed().toDouble(&ok);
    else if (value.typeId() == QMetaType::QDateTime || value.typeId() == QMetaType::QDate)
        return false;
    else
        result = value.toDouble(&ok);
    return ok;
}

QDateTime parseDateTime(const QString& text)
{
    const QString trimmed = text.trimmed();
    for (const QString& format : {kDateTimeFormat, QStringLiteral("yyyy-MM-dd HH:mm:ss"),
                                  QStringLiteral("yyyy-MM-dd HH:mm")}) {
        const QDateTime value = QDateTime::fromString(trimmed, format);
        if (value.isValid())
            return value;
    }
    QDateTime value = QDateTime::fromString(trimmed, Qt::ISODateWithMs);
    if (value.isValid())
        return value.toLocalTime();
    const QDate date = QDate::fromString(trimmed, Qt::ISODate);
    if (date.isValid())
        return date.startOfDay();
    return {};
}

bool toDateTime(const QVariant& value, QDateTime& result)
{
    switch (value.typeId()) {
    case QMetaType::QDateTime:
        result = value.toDateTime();
        return result.isValid();
    case QMetaType::QDate:
        result = value.toDate().startOfDay();
        return result.isValid();
    case QMetaType::QString:
        result = parseDateTime(value.toString());
        return result.isValid();
    default:
        return false;
    }
}

QString dateTimeText(const QDateTime& value)
{
    return value.toLocalTime().toString(kDateTimeFormat);
}

QVariant nullValue()
{
    return QVariant();
}

} // namespace

Dataset::Dataset(DbConnection& connection, QString componentName, QObject* parent)
    : QObject(parent), m_connection(connection), m_componentName(std::move(componentName))
{
    setObjectName(m_componentName);
}

Dataset::~Dataset()
{
    // A prepared statement must go before its connection does.
    m_select.reset();
}

void Dataset::fail(const QString& text, DataError::Reason reason) const
{
    // The component name means nothing to a user: messages say what happened in their own words.
    throw DataError(text, reason);
}



void Dataset::setTableName(const QString& table)
{
    close();
    m_tableName = table;
    m_sql.clear();
    m_updateTable.clear();
    m_table = TableSchema();
    m_select.reset();
}

void Dataset::setDatabaseName(const QString& schema)
{
    close();
    m_schema = schema;
    m_table = TableSchema();
    m_select.reset();
}

void Dataset::setSql(const QString& sql, const QString& updateTable)
{
    close();
    m_tableName.clear();
    m_sql = sql;
    m_updateTable = updateTable;
    m_table = TableSchema();
    m_select.reset();
}

void Dataset::replaceSql(const QString& sql)
{
    close();
    m_sql = sql;
    m_select.reset();
    open();
}

void Dataset::setMasterLink(Dataset* master, const QString& masterField, const QString& detailField)
{
    if (m_master)
        m_master->m_details.removeAll(QPointer<Dataset>(this));
    m_master = master;
    m_masterField = masterField;
    m_detailField = detailField;
    if (master != nullptr && !master->m_details.contains(QPointer<Dataset>(this)))
        master->m_details.append(QPointer<Dataset>(this));
    m_linkedValue = QVariant();
    reRead();
}

void Dataset::setFilter(const QString& filterText)
{
    if (filterText == m_filter)
        return;
    if (m_filtered && isActive())
        parseFilterText(filterText); // a text that cannot be read changes nothing
    m_filter = filterText;
    if (m_filtered)
        reRead();
}

void Dataset::setFiltered(bool on)
{
    if (on == m_filtered)
        return;
    if (on && isActive())
        parseFilterText(m_filter);
    m_filtered = on;
    reRead();
}

void Dataset::open()
{
    if (isActive())
        return;
    Loaded loaded = load();
    const int current = loaded.rows.isEmpty() ? -1 : 0;
    m_state = State::Browse;
    install(std::move(loaded), current);
}

void Dataset::close()
{
    if (!isActive())
        return;
    emit aboutToChangeRows();
    m_state = State::Inactive;
    m_rows.clear();
    m_editBuffer.clear();
    m_assigned.clear();
    m_current = -1;
    m_eof = true;
    m_linkedValue = QVariant();
    if (m_select)
        m_select->finish();
    emit rowsChanged();
    emit currentRowChanged(-1);
    notifyDetails(true);
}

void Dataset::refresh()
{
    if (!isActive())
        return;
    browseMode();
    QVector<int> keyFields;
    QVector<QVariant> keyValues;
    const QString table = m_tableName.isEmpty() ? m_updateTable : m_tableName;
    if (m_current >= 0 && !table.isEmpty()) {
        for (const QString& key : tableInfo().key) {
            const int index = fieldIndex(key);
            if (index < 0) {
                keyFields.clear();
                break;
            }
            keyFields.append(index);
            keyValues.append(m_rows.value(m_current, index));
        }
    }
    const int oldRow = m_current;
    Loaded loaded;
    try {
        loaded = load();
    } catch (...) {
        close();
        throw;
    }
    int current = -1;
    if (!keyFields.isEmpty()) {
        for (int row = 0; row < loaded.rows.size() && current < 0; ++row) {
            bool same = true;
            for (int k = 0; k < keyFields.size() && same; ++k)
                same = loaded.rows.value(row, keyFields[k]) == keyValues[k];
            if (same)
                current = row;
        }
    }
    if (current < 0 && !loaded.rows.isEmpty())
        current = qBound(0, oldRow, int(loaded.rows.size()) - 1);
    install(std::move(loaded), current);
}

void Dataset::reRead()
{
    if (!isActive())
        return;
    browseMode();
    reloadFromFirst();
}

// Reads the rows again with the first one current; a failed read leaves the dataset closed.
void Dataset::reloadFromFirst()
{
    Loaded loaded;
    try {
        loaded = load();
    } catch (...) {
        close();
        throw;
    }
    const int current = loaded.rows.isEmpty() ? -1 : 0;
    install(std::move(loaded), current);
}

void Dataset::install(Loaded loaded, int current)
{
    emit aboutToChangeRows();
    if (!loaded.fields.isEmpty() || m_fields.isEmpty()) {
        // A re-read of the same statement brings the same fields: the index by name stays as it is.
        const bool sameNames = std::equal(m_fields.cbegin(), m_fields.cend(), loaded.fields.cbegin(),
                                          loaded.fields.cend(),
                                          [](const Field& a, const Field& b) { return a.name == b.name; });
        m_fields = std::move(loaded.fields);
        if (!sameNames) {
            m_fieldIndex.clear();
            for (int i = 0; i < m_fields.size(); ++i)
                m_fieldIndex.insert(lower(m_fields[i].name), i);
        }
    }
    m_rows = std::move(loaded.rows);
    m_linkedValue = loaded.linkedValue;
    m_editBuffer.clear();
    m_assigned.clear();
    m_current = current;
    m_eof = m_rows.isEmpty();
    emit rowsChanged();
    emit currentRowChanged(m_current);
    notifyDetails(true);
}

void Dataset::notifyDetails(bool rowsReplaced)
{
    for (const QPointer<Dataset>& detail : std::as_const(m_details)) {
        if (!detail || !detail->isActive())
            continue;
        const int index = fieldIndex(detail->m_masterField);
        const QVariant value = isActive() && m_current >= 0 && index >= 0 ? m_rows.value(m_current, index) : QVariant();
        const QVariant& linked = detail->m_linkedValue;
        if (rowsReplaced || linked.isNull() != value.isNull() || linked != value)
            detail->followMaster();
    }
}

void Dataset::followMaster()
{
    // The rows of an edit in progress belong to the former master row: the edit is dropped, not posted.
    if (m_state == State::Edit) {
        m_state = State::Browse;
        m_editBuffer.clear();
        m_assigned.clear();
    }
    reloadFromFirst();
}

void Dataset::setCurrent(int row)
{
    if (row == m_current)
        return;
    m_current = row;
    emit currentRowChanged(row);
    notifyDetails(false);
}

const TableSchema& Dataset::tableInfo()
{
    const QString requested = m_tableName.isEmpty() ? m_updateTable : m_tableName;
    if (m_table.loaded && m_table.requested == requested && m_table.schema == m_schema &&
        m_table.generation == m_connection.generation())
        return m_table;
    if (requested.isEmpty())
        fail(QStringLiteral("no table is given to read or to write"));
    m_table = TableSchema::read(m_connection, m_schema, requested);
    return m_table;
}

QString Dataset::column(const QString& field)
{
    return tableInfo().column(*m_connection.database().driver(), field);
}

bool Dataset::lockingReads() const
{
    return m_connection.inTransaction() && m_connection.backend() == Backend::MySQL;
}

// The prepared select is kept for the next read with the same text on the same session; a session found
// lost is replaced once (outside a transaction) and the select prepared and run again.
QSqlQuery& Dataset::runSelect(const QString& sql, const QVariantList& values)
{
    m_connection.ensureOpen();
    const auto prepareAndRun = [&]() -> std::optional<QSqlError> {
        if (!m_select || m_selectSql != sql || m_selectGeneration != m_connection.generation()) {
            m_select.reset();
            m_select = std::make_unique<QSqlQuery>(m_connection.database());
            m_select->setForwardOnly(true);
            m_selectSql = sql;
            m_selectGeneration = m_connection.generation();
            if (!m_select->prepare(sql))
                return m_select->lastError();
        }
        for (int i = 0; i < values.size(); ++i)
            m_select->bindValue(i, values[i]);
        if (!m_select->exec())
            return m_select->lastError();
        return std::nullopt;
    };
    std::optional<QSqlError> error = prepareAndRun();
    if (error && SqlErrors::reason(*error, m_connection.backend()) == DataError::Reason::ConnectionLost &&
        !m_connection.inTransaction()) {
        m_select.reset();
        m_connection.reopen();
        error = prepareAndRun();
    }
    if (error) {
        m_select.reset();
        throw SqlErrors::toDataError(*error, m_connection.backend());
    }
    return *m_select;
}

QVector<Dataset::Field> Dataset::fieldsOfTable(const TableSchema& table) const
{
    QVector<Field> fields;
    for (const QString& name : table.columns) {
        const FieldKind kind = table.kinds.value(lower(name));
        QMetaType type;
        switch (kind) {
        case FieldKind::Integer: type = QMetaType::fromType<qlonglong>(); break;
        case FieldKind::Real: type = QMetaType::fromType<double>(); break;
        case FieldKind::DateTime: type = QMetaType::fromType<QDateTime>(); break;
        default: type = QMetaType::fromType<QString>(); break;
        }
        fields.append(Field{name, type, kind});
    }
    return fields;
}

// The fields of a result, with the kinds their table declares where there is one, else as the driver
// types their values.
QVector<Dataset::Field> Dataset::fieldsOf(const QSqlRecord& record, const TableSchema* table) const
{
    QVector<Field> fields;
    fields.reserve(record.count());
    for (int i = 0; i < record.count(); ++i) {
        const QSqlField field = record.field(i);
        const QMetaType type = field.metaType();
        FieldKind kind = FieldKind::Other;
        const auto declared = table ? table->kinds.constFind(lower(field.name())) : QHash<QString, FieldKind>::const_iterator();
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
        fields.append(Field{field.name(), kind == FieldKind::DateTime ? QMetaType::fromType<QDateTime>() : type, kind});
    }
    return fields;
}

Dataset::Loaded Dataset::load()
{
    m_connection.ensureOpen();
    const QVector<FilterCondition> conditions = m_filtered ? parseFilterText(m_filter) : QVector<FilterCondition>();
    const bool file = m_connection.backend() == Backend::File;
    Loaded loaded;
    QString sql;
    QVariantList values;
    bool filterInMemory = false;

    if (!m_tableName.isEmpty()) {
        const TableSchema& info = tableInfo();
        const QSqlDriver* driver = m_connection.database().driver();
        QStringList where;
        if (m_master) {
            const int masterField = m_master->isActive() ? m_master->fieldIndex(m_masterField) : -1;
            if (m_master->isActive() && masterField < 0)
                fail(QStringLiteral("The master dataset has no field %1").arg(m_masterField));
            loaded.linkedValue = masterField >= 0 && m_master->m_current >= 0
                                     ? m_master->m_rows.value(m_master->m_current, masterField)
                                     : QVariant();
            if (loaded.linkedValue.isNull()) {
                // No master row: no detail rows, and nothing to ask the database.
                loaded.fields = fieldsOfTable(info);
                return loaded;
            }
            where << column(m_detailField) + QStringLiteral(" = ?");
            values << loaded.linkedValue;
        }
        for (const FilterCondition& condition : conditions) {
            QString text = column(condition.field) + QStringLiteral(" = ?");
            if (file && condition.value.typeId() == QMetaType::QString)
                text += QStringLiteral(" COLLATE NOCASE");
            where << text;
            values << condition.value;
        }
        sql = QStringLiteral("SELECT * FROM ") + info.qualifiedName(*driver);
        if (!where.isEmpty())
            sql += QStringLiteral(" WHERE ") + where.join(QStringLiteral(" AND "));
        if (!info.key.isEmpty()) {
            QStringList order;
            for (const QString& key : info.key)
                order << driver->escapeIdentifier(key, QSqlDriver::FieldName);
            sql += QStringLiteral(" ORDER BY ") + order.join(QStringLiteral(", "));
        }
        if (lockingReads())
            sql += QStringLiteral(" FOR UPDATE");
    } else if (!m_sql.trimmed().isEmpty()) {
        sql = m_sql;
        filterInMemory = !conditions.isEmpty();
    } else {
        fail(QStringLiteral("The dataset has neither a table nor a query"));
    }

    const bool haveTable = !(m_tableName.isEmpty() && m_updateTable.isEmpty());
    const TableSchema* info = haveTable ? &tableInfo() : nullptr;

    QSqlQuery& query = runSelect(sql, values);
    loaded.fields = fieldsOf(query.record(), info);
    const int count = int(loaded.fields.size());
    QVector<QVariant> row(count);
    while (query.next()) {
        for (int i = 0; i < count; ++i)
            row[i] = query.value(i);
        loaded.rows.append(row);
    }
    const QSqlError readError = query.lastError();
    query.finish();
    if (readError.isValid() && readError.type() != QSqlError::NoError) {
        m_select.reset();
        throw SqlErrors::toDataError(readError, m_connection.backend());
    }

    if (filterInMemory) {
        QVector<QPair<int, QVariant>> tests;
        for (const FilterCondition& condition : conditions) {
            int index = -1;
            for (int i = 0; i < loaded.fields.size() && index < 0; ++i) {
                if (loaded.fields[i].name.compare(condition.field, Qt::CaseInsensitive) == 0)
                    index = i;
            }
            if (index < 0)
                fail(QStringLiteral("The filter names the field %1, which the dataset does not have")
                         .arg(condition.field));
            tests.append({index, condition.value});
        }
        const QVector<Field>& fields = loaded.fields;
        loaded.rows.removeRowsUnless([&](const QVector<QVariant>& values) {
            for (const auto& [index, value] : tests) {
                const bool text = value.typeId() == QMetaType::QString;
                if (!matches(values[index], fields[index].kind, value,
                             text ? LocateOptions(CaseInsensitive) : NoLocateOptions))
                    return false;
            }
            return true;
        });
    }
    return loaded;
}

bool Dataset::refreshRow()
{
    requireActive();
    browseMode();
    if (m_current < 0 || (m_tableName.isEmpty() && m_updateTable.isEmpty()))
        return false;
    const TableSchema& info = tableInfo();
    const QStringList names = fieldNames();
    const SqlStatement statement = RowStatements(info, *m_connection.database().driver(), m_connection.backend())
                                       .selectByKey(names, m_rows.row(m_current), lockingReads());
    if (statement.sql.isEmpty())
        return false;
    QSqlQuery query = m_connection.run(statement.sql, statement.values);
    if (!query.next())
        return false;
    // The row's columns by name: a query dataset may hold them in another order, or fewer of them.
    const QSqlRecord record = query.record();
    QVector<QVariant> row = m_rows.row(m_current);
    for (int i = 0; i < record.count(); ++i) {
        const int index = fieldIndex(record.fieldName(i));
        if (index >= 0)
            row[index] = query.value(i);
    }
    query.finish();
    const int current = m_current;
    m_rows.setRow(current, row);
    emit rowUpdated(current);
    notifyDetails(false);
    return true;
}

void Dataset::first()
{
    requireActive();
    browseMode();
    setCurrent(m_rows.isEmpty() ? -1 : 0);
    m_eof = m_rows.isEmpty();
}

void Dataset::next()
{
    requireActive();
    browseMode();
    if (m_current + 1 < m_rows.size()) {
        setCurrent(m_current + 1);
        m_eof = false;
    } else {
        m_eof = true;
    }
}

bool Dataset::eof() const
{
    return !isActive() || m_eof || m_rows.isEmpty();
}

void Dataset::setRecNo(int row)
{
    requireActive();
    if (row < 0 || row >= m_rows.size())
        fail(QStringLiteral("Row %1 does not exist").arg(row));
    browseMode();
    setCurrent(row);
    m_eof = false;
}

int Dataset::recordCount() const
{
    return isActive() ? int(m_rows.size()) : 0;
}

bool Dataset::locate(const QString& field, const QVariant& value, LocateOptions options)
{
    requireActive();
    const int index = requireField(field);
    browseMode();
    for (int row = 0; row < m_rows.size(); ++row) {
        if (matches(m_rows.value(row, index), m_fields[index].kind, value, options)) {
            setCurrent(row);
            m_eof = false;
            return true;
        }
    }
    return false;
}

QVariantList Dataset::currentKey()
{
    if (!isActive() || m_current < 0 || (m_tableName.isEmpty() && m_updateTable.isEmpty()))
        return {};
    QVariantList key;
    for (const QString& name : tableInfo().key) {
        const int index = fieldIndex(name);
        if (index < 0)
            return {};
        key << m_rows.value(m_current, index);
    }
    return key;
}

bool Dataset::locateKey(const QVariantList& key)
{
    requireActive();
    if (key.isEmpty())
        return false;
    const QStringList& names = tableInfo().key;
    if (names.size() != key.size())
        return false;
    QVector<int> indexes;
    for (const QString& name : names) {
        const int index = fieldIndex(name);
        if (index < 0)
            return false;
        indexes << index;
    }
    browseMode();
    for (int row = 0; row < m_rows.size(); ++row) {
        bool same = true;
        for (int k = 0; k < indexes.size() && same; ++k)
            same = m_rows.value(row, indexes[k]) == key[k];
        if (same) {
            setCurrent(row);
            m_eof = false;
            return true;
        }
    }
    return false;
}

bool Dataset::matches(const QVariant& raw, FieldKind kind, const QVariant& value, LocateOptions options)
{
    const QVariant stored = fromRaw(kind, raw);
    if (value.isNull() || stored.isNull())
        return value.isNull() && stored.isNull();
    if (options & (CaseInsensitive | PartialKey)) {
        const QString have = kind == FieldKind::DateTime && stored.typeId() == QMetaType::QDateTime
                                 ? dateTimeText(stored.toDateTime())
                                 : stored.toString();
        const QString want = value.toString();
        const Qt::CaseSensitivity cs = (options & CaseInsensitive) ? Qt::CaseInsensitive : Qt::CaseSensitive;
        return (options & PartialKey) ? have.startsWith(want, cs) : have.compare(want, cs) == 0;
    }
    switch (kind) {
    case FieldKind::Integer: {
        qlonglong a = 0;
        qlonglong b = 0;
        if (toWhole(stored, a) && toWhole(value, b))
            return a == b;
        double x = 0;
        double y = 0;
        return toReal(stored, x) && toReal(value, y) && x == y;
    }
    case FieldKind::Real: {
        double x = 0;
        double y = 0;
        return toReal(stored, x) && toReal(value, y) && x == y;
    }
    case FieldKind::DateTime: {
        QDateTime a;
        QDateTime b;
        return toDateTime(stored, a) && toDateTime(value, b) && a == b;
    }
    case FieldKind::Text:
        return stored.toString() == value.toString();
    case FieldKind::Other:
        break;
    }
    return stored == value || stored.toString() == value.toString();
}

int Dataset::fieldCount() const
{
    return int(m_fields.size());
}

QString Dataset::fieldName(int index) const
{
    if (index < 0 || index >= m_fields.size())
        fail(QStringLiteral("Field index %1 out of range").arg(index));
    return m_fields[index].name;
}

QMetaType Dataset::fieldType(int index) const
{
    if (index < 0 || index >= m_fields.size())
        fail(QStringLiteral("Field index %1 out of range").arg(index));
    return m_fields[index].type;
}

QStringList Dataset::fieldNames() const
{
    QStringList names;
    names.reserve(m_fields.size());
    for (const Field& field : m_fields)
        names.append(field.name);
    return names;
}

int Dataset::fieldIndex(const QString& name) const
{
    return m_fieldIndex.value(lower(name), -1);
}

int Dataset::requireField(const QString& name) const
{
    const int index = fieldIndex(name);
    if (index < 0)
        fail(QStringLiteral("Field '%1' not found").arg(name));
    return index;
}

void Dataset::requireActive() const
{
    if (!isActive())
        fail(QStringLiteral("Cannot perform this operation on a closed dataset"));
}

void Dataset::requireEdit() const
{
    if (m_state != State::Edit)
        fail(QStringLiteral("Dataset not in edit mode"));
}

void Dataset::browseMode()
{
    if (m_state == State::Edit)
        post();
}

QVariant Dataset::fromRaw(FieldKind kind, const QVariant& raw)
{
    if (raw.isNull())
        return raw;
    if (kind == FieldKind::DateTime && raw.typeId() == QMetaType::QString) {
        const QDateTime value = parseDateTime(raw.toString());
        return value.isValid() ? QVariant(value) : raw;
    }
    return raw;
}

QVariant Dataset::value(const QString& field) const
{
    requireActive();
    const int index = requireField(field);
    if (m_state == State::Edit)
        return fromRaw(m_fields[index].kind, m_editBuffer[index]);
    if (m_current < 0)
        return {};
    return fromRaw(m_fields[index].kind, m_rows.value(m_current, index));
}

QVariant Dataset::valueAt(int row, int column) const
{
    if (!isActive() || row < 0 || row >= m_rows.size() || column < 0 || column >= m_fields.size())
        return {};
    return fromRaw(m_fields[column].kind, m_rows.value(row, column));
}

int Dataset::asInteger(const QString& field) const
{
    const QVariant v = value(field);
    if (v.isNull())
        return 0;
    qlonglong whole = 0;
    if (!toWhole(v, whole))
        throw DataError(QStringLiteral("'%1' is not a valid integer value").arg(v.toString()));
    if (whole < std::numeric_limits<int>::min() || whole > std::numeric_limits<int>::max())
        throw DataError(QStringLiteral("'%1' is not a valid integer value").arg(whole));
    return int(whole);
}

QString Dataset::asString(const QString& field) const
{
    const QVariant v = value(field);
    if (v.isNull())
        return {};
    if (v.typeId() == QMetaType::QDateTime)
        return dateTimeText(v.toDateTime());
    return v.toString();
}

QDateTime Dataset::asDateTime(const QString& field) const
{
    const QVariant v = value(field);
    if (v.isNull())
        return {};
    QDateTime result;
    if (!toDateTime(v, result))
        throw DataError(QStringLiteral("'%1' is not a valid date and time").arg(v.toString()));
    return result;
}

QVariant Dataset::toRaw(int field, const QVariant& value) const
{
    if (value.isNull())
        return nullValue();
    const Field& f = m_fields[field];
    // A blank text set into a number or date field clears it.
    const bool numberOrDate = f.kind == FieldKind::Integer || f.kind == FieldKind::Real || f.kind == FieldKind::DateTime;
    if (numberOrDate && value.typeId() == QMetaType::QString && value.toString().trimmed().isEmpty())
        return nullValue();
    switch (f.kind) {
    case FieldKind::Integer: {
        qlonglong whole = 0;
        if (!toWhole(value, whole))
            throw DataError(QStringLiteral("'%1' is not a valid integer value").arg(value.toString()));
        return whole;
    }
    case FieldKind::Real: {
        double real = 0;
        if (!toReal(value, real))
            throw DataError(QStringLiteral("'%1' is not a valid floating point value").arg(value.toString()));
        return real;
    }
    case FieldKind::DateTime: {
        QDateTime moment;
        if (!toDateTime(value, moment))
            throw DataError(QStringLiteral("'%1' is not a valid date and time").arg(value.toString()));
        moment = moment.toLocalTime();
        // Written as local time to the millisecond; SQLite keeps it as text.
        if (m_connection.backend() == Backend::File)
            return dateTimeText(moment);
        return moment;
    }
    case FieldKind::Text:
        if (value.typeId() == QMetaType::QDateTime)
            return dateTimeText(value.toDateTime());
        return value.toString();
    case FieldKind::Other:
        break;
    }
    return value;
}

void Dataset::setValue(const QString& field, const QVariant& value)
{
    requireEdit();
    const int index = requireField(field);
    m_editBuffer[index] = toRaw(index, value);
    m_assigned[index] = true;
}

void Dataset::setAsInteger(const QString& field, int value)
{
    setValue(field, QVariant(qlonglong(value)));
}

void Dataset::setAsString(const QString& field, const QString& value)
{
    setValue(field, QVariant(value));
}

void Dataset::setAsDateTime(const QString& field, const QDateTime& value)
{
    setValue(field, value.isValid() ? QVariant(value) : QVariant());
}

void Dataset::edit()
{
    requireActive();
    if (m_state == State::Edit)
        return;
    if (m_current < 0)
        fail(QStringLiteral("Cannot edit: the dataset holds no rows"));
    m_editBuffer = m_rows.row(m_current);
    m_assigned = QVector<bool>(m_fields.size(), false);
    m_state = State::Edit;
}

void Dataset::cancel()
{
    if (m_state != State::Edit)
        return;
    m_state = State::Browse;
    m_editBuffer.clear();
    m_assigned.clear();
}

void Dataset::setBeforePostHook(std::function<void(Dataset&)> hook)
{
    m_beforePost = std::move(hook);
}

void Dataset::post()
{
    requireEdit();
    // Whatever happens below, the dataset leaves edit mode: a failed post writes nothing and keeps nothing.
    struct Leave
    {
        Dataset& dataset;
        ~Leave() { dataset.cancel(); }
    } leave{*this};

    if (m_beforePost)
        m_beforePost(*this);

    QVector<int> assigned;
    for (int i = 0; i < m_assigned.size(); ++i) {
        if (m_assigned[i])
            assigned.append(i);
    }
    if (assigned.isEmpty())
        return;

    const TableSchema& info = tableInfo();
    const SqlStatement statement = RowStatements(info, *m_connection.database().driver(), m_connection.backend())
                                       .update(fieldNames(), assigned, m_rows.row(m_current), m_editBuffer);
    QSqlQuery query = m_connection.run(statement.sql, statement.values, false);
    const int affected = query.numRowsAffected();
    query.finish();
    if (affected == 0)
        throw DataError(QStringLiteral("The row was changed or deleted by another user."), DataError::Reason::Conflict,
                        info.name);

    const int row = m_current;
    m_rows.setRow(row, m_editBuffer);
    m_state = State::Browse;
    m_editBuffer.clear();
    m_assigned.clear();
    emit rowUpdated(row);
    notifyDetails(false);
}

} // namespace morvale
