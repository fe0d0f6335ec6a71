#include "data/BackgroundReader.h"

#include "data/DataError.h"

#include <QEventLoop>
#include <QFutureWatcher>
#include <QPromise>

namespace morvale {

BackgroundReader::BackgroundReader(const DbConnection& like)
    : m_recipe(like.recipe()),
      m_connectionName(like.name() + QStringLiteral(" (reader %1)").arg(quintptr(this), 0, 16))
{
    // One thread that stays: its connection is kept from one read to the next.
    m_pool.setMaxThreadCount(1);
    m_pool.setExpiryTimeout(-1);
}

BackgroundReader::~BackgroundReader()
{
    // The connection is closed on the thread that opened it.
    m_pool.start([this] { m_connection.reset(); });
    m_pool.waitForDone();
}

QFuture<LoadedRows> BackgroundReader::read(const ReadPlan& plan)
{
    auto promise = std::make_shared<QPromise<LoadedRows>>();
    QFuture<LoadedRows> future = promise->future();
    promise->start();
    m_pool.start([this, plan, promise] {
        try {
            if (!m_connection) {
                auto connection = std::make_unique<DbConnection>(m_connectionName, m_recipe.backend);
                connection->open(m_recipe);
                m_connection = std::move(connection);
            }
            promise->addResult(DatasetReader::read(plan, *m_connection));
        } catch (...) {
            // A session lost on the way is opened again by the connection itself at the next read.
            promise->setException(std::current_exception());
        }
        promise->finish();
    });
    return future;
}

void BackgroundReader::wait(const QFuture<LoadedRows>& future)
{
    if (m_busy)
        m_busy(true);
    QFutureWatcher<LoadedRows> watcher;
    QEventLoop loop;
    QObject::connect(&watcher, &QFutureWatcher<LoadedRows>::finished, &loop, &QEventLoop::quit);
    watcher.setFuture(future);
    if (!future.isFinished())
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    if (m_busy)
        m_busy(false);
}

} // namespace morvale
