/*
 * Builds the fixture databases, then connects the data store to them; a database failure, a store
 * that does not connect, or a thrown DataError becomes errorText() and false.
 */
#include "ConnectedStore.h"

#include "data/DataError.h"

namespace morvale::test {

bool ConnectedStore::open(const QString& backendTag)
{
    if (!db.create(backendTag)) {
        m_error = db.errorText();
        return false;
    }
    try {
        if (store.connectBackend(db.config(), db.userDataDir(), prompt) != DataStore::ConnectResult::Connected) {
            m_error = QStringLiteral("The data store stopped: %1").arg(prompt.messages.join(QLatin1Char('\n')));
            return false;
        }
    } catch (const DataError& e) {
        m_error = e.message();
        return false;
    }
    return true;
}

} // namespace morvale::test
