#pragma once

#include "RecordingPrompt.h"
#include "TestDatabases.h"

#include "data/DataStore.h"

#include <QTest>

#include <memory>

namespace morvale::test {

// The fixture databases on the file back end, connected as the program connects them. open() in a test's
// init(), close() in its cleanup(): every test starts from the same rows.
struct GridTestData
{
    std::unique_ptr<TestDatabases> db;
    std::unique_ptr<RecordingPrompt> prompt;
    std::unique_ptr<DataStore> store;

    void open()
    {
        db = std::make_unique<TestDatabases>();
        QVERIFY2(db->create(QStringLiteral("file")), qPrintable(db->errorText()));
        prompt = std::make_unique<RecordingPrompt>();
        store = std::make_unique<DataStore>();
        QCOMPARE(store->connectBackend(db->config(), db->userDataDir(), *prompt), DataStore::ConnectResult::Connected);
    }

    void close()
    {
        store.reset();
        prompt.reset();
        db.reset();
    }
};

} // namespace morvale::test
