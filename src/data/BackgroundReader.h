#pragma once

#include "data/DatasetReader.h"
#include "data/DbConnection.h"

#include <QFuture>
#include <QThreadPool>

#include <functional>
#include <memory>

namespace morvale {

// Reads datasets on a thread of its own, through a connection of its own to the same databases as a
// connection of the GUI thread (the same files with the same attachments, or the same server values). The
// connection is opened at the first read and closed, on that thread, when the reader goes.
//
// wait() lets the GUI thread go on painting and running its timers while a read runs, but holds back the
// user's input until the read is done: a command the user gives meanwhile acts on the rows read.
class BackgroundReader final
{
public:
    explicit BackgroundReader(const DbConnection& like);
    ~BackgroundReader();
    Q_DISABLE_COPY_MOVE(BackgroundReader)

    // Runs the plan on the reader's thread; the future holds the rows or the DataError.
    QFuture<LoadedRows> read(const ReadPlan& plan);
    // Processes events except user input until the future is done; the busy handler is told around it.
    void wait(const QFuture<LoadedRows>& future);
    void setBusyHandler(std::function<void(bool)> handler) { m_busy = std::move(handler); }

private:
    DbConnection::Recipe m_recipe;
    QString m_connectionName;
    QThreadPool m_pool;
    std::unique_ptr<DbConnection> m_connection; // used on the pool's one thread only
    std::function<void(bool)> m_busy;
};

} // namespace morvale
