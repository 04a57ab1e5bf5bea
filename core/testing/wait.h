// Waiting in a test for what arrives through the event loop (network replies, local sockets,
// timers): the loop runs until the condition holds, without sleeping the thread and without a
// display, for at most 60 s however loaded the machine is.
#pragma once

#include <QDeadlineTimer>
#include <QEventLoop>
#include <QTimer>

#include <functional>

namespace core::testing {

// False when the condition still does not hold after 60 s.
inline bool waitUntil(const std::function<bool()>& done)
{
    QDeadlineTimer deadline(60000);
    while (!done()) {
        if (deadline.hasExpired())
            return false;
        QEventLoop loop;
        QTimer::singleShot(5, &loop, &QEventLoop::quit);
        loop.exec();
    }
    return true;
}

} // namespace core::testing
