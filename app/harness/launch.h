// One timer of the self-test launch table: the variable that asked for it, when it fires and
// what it runs. The table (launch_table.h) and the captures' scripts (captures.h) make them.
#pragma once

#include <QString>

#include <functional>

namespace harness {

struct Launch
{
    QString variable; // the variable that asked for it
    int delayMs = 0;
    bool onApplication = false; // the timer's context is the application, not the window
    std::function<void()> run;
};

} // namespace harness
