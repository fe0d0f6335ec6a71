/*
 * A watcher thread, started in the constructor, sleeps until callStarted marks a call in progress.
 * It then waits until the start time plus the limit and, if the call is still marked, sets the
 * engine's interrupt flag. callStarted and callEnded bracket each script call; callEnded reports
 * whether the interrupt fired and clears it. The destructor sets m_stop, wakes the thread and
 * joins it.
 */
#include "reports/ScriptWatchdog.h"

#include <QJSEngine>

namespace morvale {

ScriptWatchdog::ScriptWatchdog(QJSEngine& engine, std::chrono::milliseconds limit)
    : m_engine(engine), m_limit(limit), m_thread([this] { watch(); })
{
}

ScriptWatchdog::~ScriptWatchdog()
{
    {
        const std::lock_guard lock(m_mutex);
        m_stop = true;
    }
    m_wake.notify_all();
    m_thread.join();
}

void ScriptWatchdog::callStarted()
{
    // The engine flag is cleared first, so a call after an interrupted one can run.
    m_engine.setInterrupted(false);
    m_interrupted = false;
    {
        const std::lock_guard lock(m_mutex);
        m_started = std::chrono::steady_clock::now();
        m_inCall = true;
    }
    m_wake.notify_all();
}

bool ScriptWatchdog::callEnded()
{
    {
        const std::lock_guard lock(m_mutex);
        m_inCall = false;
    }
    // exchange reads and resets the flag in one step, so only one callEnded reports a given
    // timeout.
    const bool interrupted = m_interrupted.exchange(false);
    m_engine.setInterrupted(false);
    return interrupted;
}

void ScriptWatchdog::watch()
{
    std::unique_lock lock(m_mutex);
    while (!m_stop) {
        if (!m_inCall) {
            m_wake.wait(lock, [this] { return m_stop || m_inCall; });
            continue;
        }
        // With a 10 s limit and a call started at t, the interrupt fires at t + 10 s. A new
        // callStarted renews m_started and wakes this wait, so the deadline is worked out again.
        const auto deadline = m_started + m_limit;
        if (std::chrono::steady_clock::now() >= deadline) {
            m_interrupted = true;
            m_engine.setInterrupted(true);
            // Clearing m_inCall after interrupting sends the thread back to sleep instead of
            // interrupting again on every loop.
            m_inCall = false;
            continue;
        }
        m_wake.wait_until(lock, deadline);
    }
}

} // namespace morvale
