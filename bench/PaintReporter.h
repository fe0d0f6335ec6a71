#pragma once

#include "BenchFigures.h"

#include <QCoreApplication>
#include <QEvent>
#include <QObject>
#include <QWidget>

#include <cstdio>
#include <functional>

namespace morvale::bench {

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
