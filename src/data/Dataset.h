#pragma once

#include <QDateTime>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>

#include "data/DataError.h"
#include "data/DatasetReader.h"
#include "data/FieldList.h"
#include "data/RowStore.h"
#include "data/TableSchema.h"

#include <QFuture>
#include <QHash>
#include <QSqlQuery>
#include <QSqlRecord>

#include <exception>
#include <functional>
#include <memory>
#include <optional>

namespace morvale {

class BackgroundReader;
class DbConnection;

// A dataset over one table or one query, holding its rows in memory with a current row (like a static
// cursor). Opening re-reads from the database; a table is read in the order of its primary key. Field and
// table names match without regard to case ("Gages" finds the table gages on either back end).
//
// A filter text ("gage_id = 7", "GageSN='12''A'", "t_link=7", conditions joined by "and") is parsed into
// conditions and sent with bound values when filtering is on (a query dataset filters its rows in memory).
// Changing the filter or the filtered flag of an open dataset re-reads it; the first matching row becomes
// current. Text comparison in filters ignores letter case on both back ends.
//
// Navigation: after open and first() the first row is current; next() past the last row sets eof() and
// leaves the last row current. Moving (first, next, setRecNo, locate), refreshing or re-filtering while
// editing posts the edit first. Reading a field of an empty open dataset gives null (asInteger 0,
// asString ""); any operation on a closed dataset and an unknown field name throw DataError.
//
// Post writes one UPDATE of the assigned fields (assigning the value a field already holds counts). The
// row is found by its primary key plus the original values of the assigned fields, compared null-safely,
// or by all its original values when the table has no primary key (then exactly one of several identical
// rows is written). When no row matches, post throws DataError("The row was changed or deleted by another
// user.") and writes nothing. Post and cancel always leave edit mode, also when the post fails. Date-times
// are written as local time to the millisecond (the file back end keeps them as text
// "yyyy-MM-dd HH:mm:ss.zzz"). Nothing assigned: no UPDATE.
//
// A detail dataset (setMasterLink) holds the rows whose detail field equals the master's current value of
// the master field, and re-reads whenever the master's current row changes or the master re-reads; an
// unposted edit of the detail is dropped then. With the master closed or empty the detail holds no rows.
// An error of that re-read leaves the detail closed and is thrown to whoever moved the master.
//
// Signals for views: aboutToChangeRows/rowsChanged around every replacement of the rows (open, close,
// refresh, re-filter, detail re-read), rowUpdated(row) for the one row a post wrote, currentRowChanged.
//
// On the MySQL back end a read that finds the server session lost opens a new session and tries once more,
// except inside a transaction of the connection. Inside a transaction the rows a table dataset reads on the
// server are locked for it (SELECT ... FOR UPDATE), so that nothing another session writes can come between
// what a command reads and what it writes.
//
// Errors are DataError with texts in plain words (never the component name) and a reason; a post that
// finds its row changed throws with the reason Conflict and the table's name.
class Dataset : public QObject
{
    Q_OBJECT
public:
    enum class State { Inactive, Browse, Edit };
    // Where a long read runs: here, or on the background reader's thread while the GUI thread goes on
    // painting (see BackgroundReader).
    enum class Reading { Direct, Background };
    enum LocateOption { NoLocateOptions = 0, CaseInsensitive = 1, PartialKey = 2 };
    Q_DECLARE_FLAGS(LocateOptions, LocateOption)

    Dataset(DbConnection& connection, QString componentName, QObject* parent = nullptr);
    ~Dataset() override;

    const QString& componentName() const { return m_componentName; }
    DbConnection& connection() const { return m_connection; }

    // Source: either a table, or a query whose rows are updated in the table given as update table.
    void setTableName(const QString& table);
    const QString& tableName() const { return m_tableName; }
    // The database of the connection that holds the table (an attached file, or another database of the
    // same server); empty: the connection's own.
    void setDatabaseName(const QString& schema);
    const QString& databaseName() const { return m_schema; }
    void setSql(const QString& sql, const QString& updateTable);
    const QString& sql() const { return m_sql; }
    // Replaces the query text: close, clear, add the new text, open.
    void replaceSql(const QString& sql, Reading reading = Reading::Direct);
    // Reads the rows again with the first one current. With Background, the rows read before stay shown
    // until the new ones are in; when a later read of this dataset began meanwhile, this one's rows are
    // dropped. A failed read leaves the dataset closed and throws.
    void reload(Reading reading, const QVariantList& keepKey = {});
    // A command about to work on this dataset: a background read still running is waited for and its rows
    // put in now (a failed one leaves the dataset closed), so the command acts on the rows read.
    void settle();
    // Background reads go through reader (none: every read is direct). Inside a transaction of the
    // connection a read is always direct.
    void setBackgroundReader(BackgroundReader* reader) { m_reader = reader; }

    void setMasterLink(Dataset* master, const QString& masterField, const QString& detailField);

    void setFilter(const QString& filterText);
    const QString& filter() const { return m_filter; }
    void setFiltered(bool on);
    bool filtered() const { return m_filtered; }

    void open(); // no-op when already open
    void close();
    bool isActive() const { return m_state != State::Inactive; }
    void refresh(); // re-reads an open dataset, keeping the current row (by key, else by position)
    // Reads the current row again from its table, by its primary key, and tells the views (rowUpdated).
    // False when the row is no longer there (it stays as it was) or cannot be found by a key.
    bool refreshRow();
    State state() const { return m_state; }

    // Navigation over the visible rows.
    void first();
    void next();
    bool eof() const;
    int recNo() const { return m_current; } // -1 when empty or closed
    void setRecNo(int row);
    int recordCount() const;
    bool isEmpty() const { return recordCount() == 0; }
    bool locate(const QString& field, const QVariant& value, LocateOptions options = NoLocateOptions);
    // The primary key values of the current row, to find it again after a re-read; empty when there is
    // no current row or no key. locateKey makes the row with those values current (false: none has them).
    QVariantList currentKey();
    bool locateKey(const QVariantList& key);

    // Fields in table order.
    int fieldCount() const;
    QString fieldName(int index) const;
    // The type values of the field come as (QDateTime for date-time fields on both back ends).
    QMetaType fieldType(int index) const;
    QStringList fieldNames() const;
    int fieldIndex(const QString& name) const; // -1 when missing; case-insensitive
    bool hasField(const QString& name) const { return fieldIndex(name) >= 0; }

    // Current row values (edit buffer while editing). Unknown field names throw DataError.
    QVariant value(const QString& field) const;
    int asInteger(const QString& field) const;
    QString asString(const QString& field) const;
    QDateTime asDateTime(const QString& field) const;
    void setValue(const QString& field, const QVariant& value); // needs Edit state
    void setAsInteger(const QString& field, int value);
    void setAsString(const QString& field, const QString& value); // converted to the field's type
    void setAsDateTime(const QString& field, const QDateTime& value);

    void edit();   // Browse -> Edit on the current row
    void post();   // writes the assigned fields at once; throws DataError when the row is gone or changed
    void cancel(); // drops the edit buffer

    // Bytes the rows take (for benchmarks).
    qint64 bytesHeld() const { return m_rows.bytes(); }

    // Row access for views, by visible row index.
    QVariant valueAt(int row, int column) const;

    // Called before every post with the dataset and the current row; tests use it to let another
    // connection act between the read and the write.
    void setBeforePostHook(std::function<void(Dataset&)> hook);

signals:
    void aboutToChangeRows(); // rows are about to be replaced (open, close, refresh)
    void rowsChanged();       // rows were replaced
    void rowUpdated(int row); // one row changed by a post
    void currentRowChanged(int row);

private:
    using Loaded = LoadedRows;

    Loaded load();
    // A re-read of an open dataset: when it fails, the dataset is left closed.
    Loaded loadOrClose();
    ReadPlan planRead();
    // The rows of a read; empty when a later read superseded a background one.
    std::optional<Loaded> loadWith(Reading reading, const QVariantList& keepKey);
    void installRead(Loaded loaded, const QVariantList& keepKey);
    void install(Loaded loaded, int current);
    void reRead();
    void followMaster();
    void reloadFromFirst();
    void notifyDetails(bool rowsReplaced);
    void setCurrent(int row);
    const TableSchema& tableInfo();
    // The fields of the table's primary key; empty when it has none or one of them is not a field.
    QVector<int> keyColumns();
    bool lockingReads() const;
    int requireField(const QString& name) const;
    void requireEdit() const;
    void requireActive() const;
    void browseMode();
    QVariant valueOf(int column, const QVariant& stored) const;
    [[noreturn]] void fail(const QString& text, DataError::Reason reason = DataError::Reason::Other) const;

    DbConnection& m_connection;
    QString m_componentName;
    QString m_tableName;
    QString m_schema;
    QString m_sql;
    QString m_updateTable;
    QString m_filter;
    bool m_filtered = false;
    QPointer<Dataset> m_master;
    QString m_masterField;
    QString m_detailField;
    QList<QPointer<Dataset>> m_details;
    QVariant m_linkedValue; // the master value the detail rows were read for
    State m_state = State::Inactive;
    FieldList m_fields;
    RowStore m_rows;
    int m_current = -1;
    bool m_eof = true;
    QVector<QVariant> m_editBuffer;
    QVector<bool> m_assigned;
    std::function<void(Dataset&)> m_beforePost;
    TableSchema m_table; // the table, or the query's update table
    BackgroundReader* m_reader = nullptr;
    quint64 m_readTicket = 0; // counts the reads begun, so that a superseded background read is dropped
    // The background read running, while its caller waits for it.
    struct InFlight
    {
        QFuture<Loaded> future;
        quint64 ticket = 0;
        QVariantList keepKey;
        bool settled = false;          // settle() put its rows in already
        std::exception_ptr failure;    // settle() found it failed
    };
    std::shared_ptr<InFlight> m_inFlight;
};

Q_DECLARE_OPERATORS_FOR_FLAGS(Dataset::LocateOptions)

} // namespace morvale
