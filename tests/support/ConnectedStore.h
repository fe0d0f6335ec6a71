#pragma once

#include "RecordingPrompt.h"
#include "TestDatabases.h"

#include "data/DataStore.h"

namespace morvale::test {

// The fixture databases on one back end with the program's data store connected to them, its notices and
// questions going to prompt:
//   ConnectedStore fixture;
//   QVERIFY2(fixture.open(backend), qPrintable(fixture.errorText()));
// The store is closed before the databases go.
struct ConnectedStore final
{
    // Creates the databases and connects the store; false with errorText() when either failed.
    bool open(const QString& backendTag = QStringLiteral("file"));
    const QString& errorText() const { return m_error; }

    TestDatabases db;
    RecordingPrompt prompt;
    DataStore store;

private:
    QString m_error;
};

} // namespace morvale::test
