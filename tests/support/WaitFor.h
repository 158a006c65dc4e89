#pragma once

#include <QCoreApplication>
#include <QDeadlineTimer>

#include <functional>

namespace kvztest {

// Serves the calling thread's events until done() holds; false when it did
// not hold within ms.
inline bool waitFor(const std::function<bool()>& done, int ms = 5000)
{
    QDeadlineTimer deadline(ms);
    while (!done()) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    return true;
}

} // namespace kvztest
