/*
 * Keeps the rows of one table or query in memory and lets callers move over them, edit one row and
 * write it back. planRead builds a ReadPlan from the table or query, the filter and the master
 * link, and DatasetReader reads it; install then replaces the rows, tells the views through the
 * signals and re-reads every detail dataset through notifyDetails. m_readTicket and m_inFlight tie
 * a background read to the dataset state it was begun for, so that a superseded read is dropped.
 * Moving, refreshing and re-filtering first post an edit in progress through browseMode.
 */
#include "data/Dataset.h"

#include "data/BackgroundReader.h"
#include "data/DataError.h"
#include "data/DbConnection.h"
#include "data/FieldValues.h"
#include "data/FilterText.h"
#include "data/ReadStatements.h"
#include "data/RowStatements.h"

#include <QSqlDriver>

#include <optional>

namespace morvale {

Dataset::Dataset(DbConnection& connection, QString componentName, QObject* parent)
    : QObject(parent), m_connection(connection), m_componentName(std::move(componentName))
{
    // The object name is the component name, so the dataset can be told apart among the children
    // of its parent.
    setObjectName(m_componentName);
}

Dataset::~Dataset() = default;

void Dataset::fail(const QString& text, DataError::Reason reason) const
{
    // The component name means nothing to a user: messages say what happened in their own words.
    throw DataError(text, reason);
}

void Dataset::setTableName(const QString& table)
{
    // Closing first means the rows shown never belong to a source other than the one named;
    // clearing the cached schema makes the next tableInfo read the new table.
    close();
    m_tableName = table;
    m_sql.clear();
    m_updateTable.clear();
    m_table = TableSchema();
}

void Dataset::setDatabaseName(const QString& schema)
{
    // The cached schema was read for the former database, so it is dropped along with the rows.
    close();
    m_schema = schema;
    m_table = TableSchema();
}

void Dataset::setSql(const QString& sql, const QString& updateTable)
{
    close();
    m_tableName.clear();
    m_sql = sql;
    m_updateTable = updateTable;
    m_table = TableSchema();
}

// With Background the rows stay shown while the new text is read, because reload does not close. A
// failed read still leaves the dataset closed.
void Dataset::replaceSql(const QString& sql, Reading reading)
{
    if (reading == Reading::Background) {
        m_sql = sql;
        reload(reading, {});
        return;
    }
    close();
    m_sql = sql;
    open();
}

void Dataset::reload(Reading reading, const QVariantList& keepKey)
{
    // An edit in progress is dropped here, not posted, because the rows it belongs to are about to
    // be replaced.
    if (m_state == State::Edit)
        cancel();
    std::optional<Loaded> loaded;
    try {
        loaded = loadWith(reading, keepKey);
    } catch (...) {
        // A failed read leaves the dataset closed rather than showing rows that no longer match
        // its query.
        close();
        throw;
    }
    // No rows come back when settle() already put them in or a later read superseded this one;
    // then nothing is installed here.
    if (loaded)
        installRead(std::move(*loaded), keepKey);
}

void Dataset::installRead(Loaded loaded, const QVariantList& keepKey)
{
    // The first row is current until keepKey finds its row; when no row has that key, the first
    // row stays current.
    const int current = loaded.rows.isEmpty() ? -1 : 0;
    m_state = State::Browse;
    install(std::move(loaded), current);
    if (!keepKey.isEmpty())
        locateKey(keepKey);
}

std::optional<Dataset::Loaded> Dataset::loadWith(Reading reading, const QVariantList& keepKey)
{
    // Every read takes a new ticket, so a background read can tell afterwards whether it is still
    // the latest. For example, a read taking ticket 5 is dropped when close() raises the count to
    // 6 while it runs.
    const quint64 ticket = ++m_readTicket;
    // A read inside a transaction stays on this thread and connection, so that it sees the
    // transaction's own writes and locks.
    if (reading == Reading::Direct || m_reader == nullptr || m_connection.inTransaction())
        return load();
    auto inFlight = std::make_shared<InFlight>();
    inFlight->future = m_reader->read(planRead());
    inFlight->ticket = ticket;
    inFlight->keepKey = keepKey;
    // settle() finds the running read through m_inFlight and can install its rows before a command
    // acts.
    m_inFlight = inFlight;
    m_reader->wait(inFlight->future);
    // Only this read's entry is cleared; a later read may have put its own entry in meanwhile.
    if (m_inFlight == inFlight)
        m_inFlight.reset();
    if (inFlight->settled) {
        // A command waited for it and put the rows in; a failure it found is this read's failure too.
        if (inFlight->failure)
            std::rethrow_exception(inFlight->failure);
        return std::nullopt;
    }
    if (ticket != m_readTicket)
        return std::nullopt; // a later read (or a close) of this dataset came while this one ran
    return inFlight->future.result();
}

void Dataset::settle()
{
    // The entry is taken out first, so a second settle() finds nothing and returns at once.
    const std::shared_ptr<InFlight> inFlight = std::exchange(m_inFlight, nullptr);
    if (!inFlight)
        return;
    inFlight->future.waitForFinished();
    // A superseded read is not installed; settled stays false, and loadWith then drops the read by
    // its ticket.
    if (inFlight->ticket != m_readTicket)
        return;
    inFlight->settled = true;
    try {
        installRead(inFlight->future.result(), inFlight->keepKey);
    } catch (...) {
        // The failure is kept so that the loadWith still waiting rethrows it to its own caller.
        inFlight->failure = std::current_exception();
        close();
    }
}

void Dataset::setMasterLink(Dataset* master, const QString& masterField, const QString& detailField)
{
    // The dataset is removed from its former master's list, so that master no longer makes it
    // re-read.
    if (m_master)
        m_master->m_details.removeAll(QPointer<Dataset>(this));
    m_master = master;
    m_masterField = masterField;
    m_detailField = detailField;
    // The contains check keeps a master from re-reading the same detail twice when the link is set
    // again.
    if (master != nullptr && !master->m_details.contains(QPointer<Dataset>(this)))
        master->m_details.append(QPointer<Dataset>(this));
    m_linkedValue = QVariant();
    // reRead does nothing while the dataset is closed; the link takes effect at the next open.
    reRead();
}

void Dataset::setFilter(const QString& filterText)
{
    if (filterText == m_filter)
        return;
    // Parsing before m_filter is stored checks the text. When filtering is off or the dataset is
    // closed, the text is stored unchecked and is parsed at the next read.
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
    // The text is checked before the flag is set, so a text that cannot be parsed leaves filtering
    // off.
    if (on && isActive())
        parseFilterText(m_filter);
    m_filtered = on;
    reRead();
}

void Dataset::open()
{
    // An open dataset is not read again here; refresh or reload do that.
    if (isActive())
        return;
    // When this read throws, the state is still Inactive, so nothing needs closing.
    Loaded loaded = load();
    const int current = loaded.rows.isEmpty() ? -1 : 0;
    m_state = State::Browse;
    install(std::move(loaded), current);
}

void Dataset::close()
{
    // The ticket is raised before the early return, so even a dataset that is already closed drops
    // a background read still running.
    ++m_readTicket; // a background read still running is not shown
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
    emit rowsChanged();
    emit currentRowChanged(-1);
    // Details re-read against a closed master, which gives a null linked value, so they hold no
    // rows.
    notifyDetails(true);
}

void Dataset::refresh()
{
    if (!isActive())
        return;
    browseMode();
    // The current row is found again by its key, else the row at its position is current.
    const QVariantList key = currentKey();
    // Key columns are looked up only when there is a key. A query without an update table has
    // none, and tableInfo would fail for it.
    const QVector<int> keyFields = key.isEmpty() ? QVector<int>() : keyColumns();
    const int oldRow = m_current;
    Loaded loaded = loadOrClose();
    int current = keyFields.isEmpty() ? -1 : loaded.rows.findRow(keyFields, key);
    // When the key is not found, the current row keeps its position within the new row count. For
    // example, an old row 9 with 5 rows now read becomes row 4, and an old row of -1 becomes row
    // 0.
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
    Loaded loaded = loadOrClose();
    const int current = loaded.rows.isEmpty() ? -1 : 0;
    install(std::move(loaded), current);
}

void Dataset::install(Loaded loaded, int current)
{
    emit aboutToChangeRows();
    // A read that returns no field list, such as the planned read of a detail without a master
    // row, keeps the fields known before, so field names still resolve.
    if (!loaded.fields.isEmpty() || m_fields.isEmpty())
        m_fields.assign(std::move(loaded.fields));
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
        // The value is null when this dataset is closed, has no current row or lacks the link
        // field; the detail then reads no rows.
        const QVariant value = isActive() && m_current >= 0 && index >= 0 ? m_rows.value(m_current, index) : QVariant();
        const QVariant& linked = detail->m_linkedValue;
        // Null and non-null are compared on their own, so a change between null and a value always
        // re-reads. rowsReplaced re-reads even when the value is the same.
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
    // False: a detail re-reads only when the link value of the new current row differs from the
    // one its rows were read for.
    notifyDetails(false);
}

const TableSchema& Dataset::tableInfo()
{
    const QString requested = m_tableName.isEmpty() ? m_updateTable : m_tableName;
    // The cached schema is reused only while the table name, the database name and the
    // connection's generation are all unchanged; any change reads the schema again.
    if (m_table.loaded && m_table.requested == requested && m_table.schema == m_schema &&
        m_table.generation == m_connection.generation())
        return m_table;
    if (requested.isEmpty())
        fail(QStringLiteral("no table is given to read or to write"));
    m_table = TableSchema::read(m_connection, m_schema, requested);
    return m_table;
}

// A read inside a transaction locks its rows for it, where the back end locks rows (see SqlDialect).
bool Dataset::lockingReads() const
{
    // Reads lock rows only while the connection has a transaction open.
    return m_connection.inTransaction();
}

Dataset::Loaded Dataset::load()
{
    return DatasetReader::read(planRead(), m_connection);
}

Dataset::Loaded Dataset::loadOrClose()
{
    try {
        return load();
    } catch (...) {
        close();
        throw;
    }
}

ReadPlan Dataset::planRead()
{
    // The connection is made ready before the schema is read or the filter is turned into
    // conditions.
    m_connection.ensureOpen();
    // The filter text is parsed at every read, so a text set while filtering was off is checked
    // here.
    const QVector<FilterCondition> conditions = m_filtered ? parseFilterText(m_filter) : QVector<FilterCondition>();
    ReadPlan plan;
    if (!m_tableName.isEmpty() || !m_updateTable.isEmpty())
        plan.table = tableInfo();

    if (!m_tableName.isEmpty()) {
        plan.wholeTable = true;
        std::optional<FilterCondition> detailOf;
        if (m_master) {
            // A closed master gives -1 and so a null linked value; only an open master that lacks
            // the field is an error.
            const int masterField = m_master->isActive() ? m_master->fieldIndex(m_masterField) : -1;
            if (m_master->isActive() && masterField < 0)
                fail(QStringLiteral("The master dataset has no field %1").arg(m_masterField));
            plan.linkedValue = masterField >= 0 && m_master->m_current >= 0
                                   ? m_master->m_rows.value(m_master->m_current, masterField)
                                   : QVariant();
            if (plan.linkedValue.isNull()) {
                // No master row: no detail rows, and nothing to ask the database.
                plan.noQuery = true;
                return plan;
            }
            // The detail condition is added to the filter conditions, so only the rows of the
            // master's current value are selected.
            detailOf = FilterCondition{m_detailField, plan.linkedValue};
        }
        const SqlStatement statement = ReadStatements(*plan.table, *m_connection.database().driver(),
                                                      m_connection.dialect())
                                           .select(detailOf, conditions, lockingReads());
        plan.sql = statement.sql;
        plan.values = statement.values;
    } else if (!m_sql.trimmed().isEmpty()) {
        plan.sql = m_sql;
        // A query's text is sent as written; the filter conditions are applied to its rows after
        // they are read.
        plan.inMemory = conditions;
    } else {
        fail(QStringLiteral("The dataset has neither a table nor a query"));
    }
    return plan;
}

bool Dataset::refreshRow()
{
    requireActive();
    browseMode();
    // Without a table there is no key to find the row by, so the row is left as it is.
    if (m_current < 0 || (m_tableName.isEmpty() && m_updateTable.isEmpty()))
        return false;
    const TableSchema& info = tableInfo();
    const QStringList names = fieldNames();
    const SqlStatement statement = RowStatements(info, *m_connection.database().driver(), m_connection.dialect())
                                       .selectByKey(names, m_rows.row(m_current), lockingReads());
    // An empty statement means the statement builder found no way to pick out this row.
    if (statement.sql.isEmpty())
        return false;
    QVector<QVariant> row = m_rows.row(m_current);
    // readRow fills a copy of the row, so when the row is gone the stored row stays unchanged.
    if (!DatasetReader::readRow(statement, m_connection, m_fields, row))
        return false;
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
    // eof is set after setCurrent, so an empty dataset reports eof at once.
    m_eof = m_rows.isEmpty();
}

void Dataset::next()
{
    requireActive();
    browseMode();
    // At the last row the current row stays put and only eof is set. For example, with 3 rows and
    // row 2 current, next() leaves row 2 current with eof true.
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
    // The index is checked before browseMode, so a bad row number does not post an edit in
    // progress.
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
    // The scan starts at the first row and the first match wins. When nothing matches, the current
    // row is unchanged, but an edit in progress has been posted.
    for (int row = 0; row < m_rows.size(); ++row) {
        if (FieldValues::matches(m_rows.value(row, index), m_fields[index].kind, value,
                                 options.testFlag(CaseInsensitive), options.testFlag(PartialKey))) {
            setCurrent(row);
            m_eof = false;
            return true;
        }
    }
    return false;
}

QVector<int> Dataset::keyColumns()
{
    QVector<int> columns;
    for (const QString& name : tableInfo().key) {
        const int index = fieldIndex(name);
        // One key field missing from the fields makes the whole key unusable, so no columns are
        // returned rather than a partial key.
        if (index < 0)
            return {};
        columns << index;
    }
    return columns;
}

QVariantList Dataset::currentKey()
{
    if (!isActive() || m_current < 0 || (m_tableName.isEmpty() && m_updateTable.isEmpty()))
        return {};
    QVariantList key;
    for (const int column : keyColumns())
        key << m_rows.value(m_current, column);
    return key;
}

bool Dataset::locateKey(const QVariantList& key)
{
    requireActive();
    if (key.isEmpty())
        return false;
    const QVector<int> columns = keyColumns();
    // A key read with a different number of key fields cannot match any row.
    if (columns.size() != key.size())
        return false;
    browseMode();
    const int row = m_rows.findRow(columns, key);
    if (row < 0)
        return false;
    setCurrent(row);
    m_eof = false;
    return true;
}

int Dataset::fieldCount() const
{
    return m_fields.size();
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
    return m_fields.names();
}

int Dataset::fieldIndex(const QString& name) const
{
    return m_fields.indexOf(name);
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

// Rows are kept in their stored form; this turns a stored value into the value callers see for
// that field's kind.
QVariant Dataset::valueOf(int column, const QVariant& stored) const
{
    return FieldValues::fromStored(m_fields[column].kind, stored);
}

QVariant Dataset::value(const QString& field) const
{
    requireActive();
    const int index = requireField(field);
    // While editing, reads see the values assigned so far, not the stored row.
    if (m_state == State::Edit)
        return valueOf(index, m_editBuffer[index]);
    if (m_current < 0)
        return {};
    return valueOf(index, m_rows.value(m_current, index));
}

QVariant Dataset::valueAt(int row, int column) const
{
    // Views get null for any index out of range, never an exception.
    if (!isActive() || row < 0 || row >= m_rows.size() || column < 0 || column >= m_fields.size())
        return {};
    return valueOf(column, m_rows.value(row, column));
}

int Dataset::asInteger(const QString& field) const
{
    return FieldValues::asInteger(value(field));
}

QString Dataset::asString(const QString& field) const
{
    return FieldValues::asString(value(field));
}

QDateTime Dataset::asDateTime(const QString& field) const
{
    return FieldValues::asDateTime(value(field));
}

void Dataset::setValue(const QString& field, const QVariant& value)
{
    requireEdit();
    const int index = requireField(field);
    // The value is turned into its stored form for the back end at once, so post writes it as held
    // in the buffer.
    m_editBuffer[index] = FieldValues::toStored(m_fields[index].kind, m_connection.backend(), value);
    // Assigning marks the field even when the value is the same, so post writes it.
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
    // An invalid date-time is written as null.
    setValue(field, value.isValid() ? QVariant(value) : QVariant());
}

void Dataset::edit()
{
    requireActive();
    if (m_state == State::Edit)
        return;
    if (m_current < 0)
        fail(QStringLiteral("Cannot edit: the dataset holds no rows"));
    // The edit starts from a copy of the current row; the stored row changes only after a
    // successful post.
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

    // The hook runs before the assigned fields are gathered, so any field it assigns is written
    // too.
    if (m_beforePost)
        m_beforePost(*this);

    QVector<int> assigned;
    for (int i = 0; i < m_assigned.size(); ++i) {
        if (m_assigned[i])
            assigned.append(i);
    }
    // With nothing assigned no statement runs, and Leave still ends edit mode.
    if (assigned.isEmpty())
        return;

    const TableSchema& info = tableInfo();
    const SqlStatement statement = RowStatements(info, *m_connection.database().driver(), m_connection.dialect())
                                       .update(fieldNames(), assigned, m_rows.row(m_current), m_editBuffer);
    QSqlQuery& query = m_connection.runPrepared(statement.sql, statement.values, false);
    const int affected = query.numRowsAffected();
    query.finish();
    // No affected row means no row had the key and original values the statement compared against,
    // so nothing was written.
    if (affected == 0)
        throw DataError(QStringLiteral("The row was changed or deleted by another user."), DataError::Reason::Conflict,
                        info.name);

    const int row = m_current;
    // The stored row takes the buffer only after the write succeeded. Leave's cancel then finds
    // the Browse state and does nothing.
    m_rows.setRow(row, m_editBuffer);
    m_state = State::Browse;
    m_editBuffer.clear();
    m_assigned.clear();
    emit rowUpdated(row);
    notifyDetails(false);
}

} // namespace morvale
