#pragma once

#include "RecordingPrompt.h"
#include "TestDatabases.h"

#include "config/AppConfig.h"
#include "data/DataStore.h"
#include "workflow/KitWorkflow.h"

#include <QString>
#include <QStringList>

#include <memory>

namespace morvale::test {

// The fixture databases of TestDatabases, changed by a few statements, then opened the way the main window
// opens them (a DataStore) with a KitWorkflow over its datasets. Rows are checked in the databases
// themselves, through the fixture's own connections, so only what was posted counts.
//
// Statements and expectations are short texts, ";" or " " separated:
//   changes:  "P1 P_CHECKED_OUT=10; L11 CheckedOut=2 T_LINK=3; G2 CheckedOut=1 CheckedOutKit=2; +G9 GageSN=SN-2"
//             (P: programs by P_ID, L: kit lines by S_COUNTER, G: library gages by gage_id; "+G9" inserts
//             gage 9; a value that is a whole number is bound as one, '' is empty text, anything else text)
//   expected: "P1=10 L11=1 L12=6@0 G3=1/1 G2=1/2,undated"  (program status; line status with an optional
//             @T_LINK; gage status/CheckedOutKit, optionally whether its CheckedOutDate is set)
class WorkflowFixture final
{
public:
    WorkflowFixture() = default;
    Q_DISABLE_COPY_MOVE(WorkflowFixture)

    // Fresh databases on the back end, the changes applied, then the DataStore connected. A failure is
    // described by errorText().
    bool start(const QString& backend, const QString& changes = {});
    const QString& errorText() const { return m_error; }

    // Applies changes to the databases after start (as another program would).
    bool change(const QString& changes);

    TestDatabases& databases() { return m_db; }
    DataStore& store() { return *m_store; }
    KitWorkflow& workflow() { return *m_workflow; }
    Dataset& programs() { return *m_store->programs(); }
    Dataset& kitLines() { return *m_store->kitLines(); }
    Dataset& library() { return *m_store->library(); }

    // Positions the current program, kit line (from 1; 0 leaves it) and library gage (0 leaves it).
    bool select(int programId, int lineNumber = 0, int gageId = 0);

    QVariant programValue(int programId, const QString& field);
    QVariant lineValue(int counter, const QString& field);
    QVariant gageValue(int gageId, const QString& field);

    // Empty when every expectation holds, else what differs.
    QString mismatches(const QString& expected);

    RecordingPrompt prompt;
    AppConfig config;
    QStringList captions; // captions given to the alternates window

private:
    TestDatabases m_db;
    std::unique_ptr<DataStore> m_store;
    std::unique_ptr<KitWorkflow> m_workflow;
    QString m_error;
};

} // namespace morvale::test
