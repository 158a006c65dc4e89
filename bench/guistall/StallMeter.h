#pragma once

#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QString>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <functional>

namespace guistall {

constexpr double kBoundMs = 50;

// Records the longest gap between the ticks of a 1 ms timer on the GUI
// thread: the longest time its event loop (or a nested one) was not served.
class StallMeter {
public:
    StallMeter()
    {
        m_timer.setTimerType(Qt::PreciseTimer);
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            const qint64 now = m_clock.nsecsElapsed();
            m_longest = std::max(m_longest, now - m_last);
            m_last = now;
        });
    }
    void start()
    {
        m_longest = 0;
        m_clock.start();
        m_last = 0;
        m_timer.start(1);
    }
    // Longest gap in ms, the gap up to now included.
    double stop()
    {
        m_timer.stop();
        m_longest = std::max(m_longest, m_clock.nsecsElapsed() - m_last);
        return double(m_longest) / 1e6;
    }

private:
    QTimer m_timer;
    QElapsedTimer m_clock;
    qint64 m_last = 0;
    qint64 m_longest = 0;
};

// What one case measured.
struct Figures {
    double seconds = 0;
    double stallMs = 0;
    bool ok = false;
};

// Runs work on the GUI thread with the meter running.
inline Figures measure(const std::function<bool()>& work)
{
    StallMeter meter;
    QElapsedTimer clock;
    meter.start();
    clock.start();
    Figures f;
    f.ok = work();
    f.seconds = double(clock.elapsed()) / 1000.0;
    f.stallMs = meter.stop();
    return f;
}

// One line of figures; note follows the verdict.
inline void print(const char* what, const Figures& f, const QString& note = {})
{
    std::printf("  %-34s %7.3f s   longest stall %7.2f ms   %-11s %s%s%s\n", what, f.seconds, f.stallMs,
                f.stallMs < kBoundMs ? "below 50 ms" : "OVER 50 ms", f.ok ? "ok" : "FAILED",
                note.isEmpty() ? "" : "   ", qPrintable(note));
    std::fflush(stdout);
}

// Serves the GUI thread's events until done() holds or ms have passed.
inline bool waitUntil(const std::function<bool()>& done, int ms)
{
    if (done())
        return true;
    QEventLoop loop;
    QTimer check;
    QElapsedTimer clock;
    clock.start();
    QObject::connect(&check, &QTimer::timeout, &loop, [&] {
        if (done() || clock.elapsed() >= ms)
            loop.quit();
    });
    check.start(5);
    loop.exec();
    return done();
}

// The machine's load average over 1, 5 and 15 minutes.
inline QString loadAverage()
{
    QFile f(QStringLiteral("/proc/loadavg"));
    if (!f.open(QIODevice::ReadOnly))
        return QStringLiteral("unknown");
    const QList<QByteArray> parts = f.readAll().simplified().split(' ');
    return parts.size() >= 3 ? QString::fromLatin1(parts[0] + ' ' + parts[1] + ' ' + parts[2])
                             : QStringLiteral("unknown");
}

} // namespace guistall
