#pragma once

#include "convert/SourceTable.h"
#include "data/DbConnection.h"

#include <QString>
#include <QStringList>

namespace morvale {

// How the tables of an Access file are laid out on one back end: the declared type of every column (chosen
// so that Morvale's Dataset, which takes a column's kind from its declared type, reads back the value Access
// holds), the primary key, the indexes, and the statements that create them. Names are kept exactly and
// quoted by quote(), whatever they hold.
//
//   Access            SQLite file                     MySQL/MariaDB            Dataset reads
//   Yes/No            TINYINT(1)                      TINYINT(1)               integer 0 or 1
//   Byte              TINYINT                         TINYINT UNSIGNED         integer
//   Integer           SMALLINT                        SMALLINT                 integer
//   Long Integer      INTEGER                         INT                      integer
//   Large Number      BIGINT                          BIGINT                   integer
//   AutoNumber key    INTEGER PRIMARY KEY AUTOINCREMENT  INT AUTO_INCREMENT    integer
//   Currency          DECIMAL_TEXT(19,4)              DECIMAL(19,4)            text / real (below)
//   Decimal(p,s)      DECIMAL_TEXT(p,s)               DECIMAL(p,s)             text / real (below)
//   Single, Double    DOUBLE                          DOUBLE                   real
//   Date/Time         DATETIME, text "yyyy-MM-dd HH:mm:ss.zzz"  DATETIME(3)    date-time
//   Text(n)           VARCHAR(n) COLLATE NOCASE       VARCHAR(n)               text
//   Memo              TEXT COLLATE NOCASE             LONGTEXT                 text
//   Binary(n)         BLOB                            VARBINARY(n)             bytes
//   OLE Object        BLOB                            LONGBLOB                 bytes
//   Replication ID    VARCHAR(38)                     CHAR(38)                 text "{...}"
//
// Currency and decimals are never rounded to binary: the server keeps them as DECIMAL; SQLite would turn a
// DECIMAL or NUMERIC column's 0.1 into the nearest double, so the file keeps the exact decimal text in a
// column of TEXT affinity whose declared type still says what it holds, and the Dataset reads that text.
// Text compares without regard to case on both back ends, as in Access (utf8mb4_general_ci on the server).
// On the server a table whose text columns would pass the row size limit keeps the columns no index uses as
// TEXT, and an index over long text uses as much of each value as the key length limit allows.
class TargetSchema final
{
public:
    explicit TargetSchema(Backend backend) : m_backend(backend) {}

    Backend backend() const { return m_backend; }
    // One name quoted for a statement: SQLite "..." and MySQL `...`, the quote character doubled inside.
    QString quote(const QString& name) const;
    // The declared type of a column in a table (the table matters on the server: see above).
    QString declaredType(const SourceTable& table, int column) const;
    // CREATE TABLE (and, on SQLite, CREATE INDEX) statements for the table, in the database named database
    // (server only; empty: the connection's own).
    QStringList createStatements(const SourceTable& table, const QString& database = {}) const;
    // How many rows one INSERT statement carries: fewer for tables with long values.
    static int rowsPerInsert(const SourceTable& table);

private:
    QString columnDefinition(const SourceTable& table, int column, bool rowIdKey) const;
    QString indexColumns(const SourceTable& table, const SourceIndex& index) const;
    bool usesLongText(const SourceTable& table, int column) const;

    Backend m_backend;
};

} // namespace morvale
