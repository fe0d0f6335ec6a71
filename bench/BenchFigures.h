#pragma once

#include <QCoreApplication>
#include <QEvent>
#include <QFile>
#include <QObject>
#include <QWidget>

#include <sys/resource.h>
#include <time.h>

#include <cstdio>
#include <functional>

// Figures a benchmark process reads off itself.
namespace morvale::bench {

inline qint64 monotonicNanoseconds()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return qint64(now.tv_sec) * 1000000000 + now.tv_nsec;
}

// User and system CPU time of this process so far, in milliseconds.
inline double cpuMilliseconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return (usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1000.0 +
           (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1000.0;
}

// A figure of /proc/self/status in megabytes ("VmHWM": the peak resident size).
inline double statusMegabytes(const char* key)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray prefix = QByteArray(key) + ':';
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith(prefix))
            return line.mid(prefix.size()).trimmed().split(' ').first().toDouble() / 1024.0;
    }
    return -1;
}

// Watches a widget for its first paint; then prints "painted <monotonic ns> <CPU ms> <VmHWM MB>" and runs
// next, or ends the program when there is none.
class PaintReporter final : public QObject
{
public:
    explicit PaintReporter(QWidget* watched, std::function<void()> next = {})
        : m_watched(watched), m_next(std::move(next))
    {
        watched->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* object, QEvent* event) override
    {
        if (object == m_watched && event->type() == QEvent::Paint && !m_done) {
            m_done = true;
            // Reported once the paint itself is done.
            QMetaObject::invokeMethod(
                this,
                [this] {
                    std::printf("painted %lld %.1f %.1f\n", static_cast<long long>(monotonicNanoseconds()),
                                cpuMilliseconds(), statusMegabytes("VmHWM"));
                    std::fflush(stdout);
                    if (m_next)
                        m_next();
                    else
                        QCoreApplication::quit();
                },
                Qt::QueuedConnection);
        }
        return QObject::eventFilter(object, event);
    }

private:
    QWidget* m_watched;
    std::function<void()> m_next;
    bool m_done = false;
};

} // namespace morvale::bench
