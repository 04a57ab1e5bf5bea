// How many times a signal is sent while a piece of test code runs.
#pragma once

#include <QObject>

namespace testing_support {

template <typename Sender, typename Signal, typename Fn>
int emissionsDuring(Sender* sender, Signal signal, Fn fn)
{
    int count = 0;
    QObject guard; // ends the connection with this call
    QObject::connect(sender, signal, &guard, [&count] { ++count; });
    fn();
    return count;
}

} // namespace testing_support
