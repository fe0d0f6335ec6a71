#pragma once

#include "convert/SourceTable.h"
#include "convert/TargetSchema.h"

#include <QString>
#include <QStringList>
#include <QVector>

namespace morvale {

class DbConnection;

// Where the converter writes: a database built apart from its destination (a work file beside it, a work
// database on the server) and moved into place whole, or not at all. Destroying a target that was not moved
// into place removes everything it built.
class ConvertTarget
{
public:
    virtual ~ConvertTarget() = default;

    // How messages name the destination ("the SQLite database file /data/Corveth.mdb").
    virtual QString description() const = 0;
    // The name a table of the source takes in the destination: its own, but for the tables the back end
    // names otherwise.
    virtual QString tableNameFor(const QString& sourceTable) const { return sourceTable; }
    virtual const TargetSchema& schema() const = 0;
    // Throws ConvertError when the destination, or one of the tables on the server, exists and replacing
    // was not asked for. Changes nothing.
    virtual void refuseExisting(const QVector<SourceTable>& tables) = 0;
    // Builds the work database with the tables, empty, and gives an open connection to it. Throws DataError.
    virtual DbConnection& create(const QVector<SourceTable>& tables) = 0;
    // The table's name as statements on create()'s connection write it.
    virtual QString tableName(const QString& table) const = 0;
    // Moves the finished work database into place, replacing what replacing was asked for. The connection
    // given by create() is closed first. Throws DataError or ConvertError, and then nothing was changed.
    virtual void moveIntoPlace() = 0;
    // Removes what create() built, unless it was moved into place; also done on destruction. Gives what could
    // not be removed, in a sentence, or nothing.
    virtual QString discard() noexcept = 0;
    // Before each table is written: throws DataError when the connection given by create() had to be opened
    // anew since (settings made for the conversion would be gone).
    virtual void checkSession() const {}
    // Things worth telling that did not stop the conversion.
    virtual QStringList notes() const { return {}; }
};

} // namespace morvale
