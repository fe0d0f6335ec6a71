#pragma once

#include <QtGlobal>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

class QJSEngine;

namespace morvale {

// Stops a script call that runs too long (an endless loop), so the program never hangs on a report: a thread
// of its own looks at the call in progress and interrupts the engine once the call has run for the limit.
class ScriptWatchdog final
{
public:
    ScriptWatchdog(QJSEngine& engine, std::chrono::milliseconds limit);
    ~ScriptWatchdog();
    Q_DISABLE_COPY_MOVE(ScriptWatchdog)

    void callStarted();
    // True when the call was interrupted for running too long.
    bool callEnded();
    std::chrono::milliseconds limit() const { return m_limit; }

private:
    void watch();

    QJSEngine& m_engine;
    std::chrono::milliseconds m_limit;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    bool m_stop = false;
    std::chrono::steady_clock::time_point m_started{};
    bool m_inCall = false;
    std::atomic<bool> m_interrupted{false};
    std::thread m_thread;
};

} // namespace morvale
