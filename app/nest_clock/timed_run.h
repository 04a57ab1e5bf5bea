// One nesting run timed from outside, as a window sees it: the run on a thread of its own, an
// optional stop request after a given time, and the figures of its clock: wall time from the
// start to the result and time from the stop request to the result.
//
// Seconds. timedRun blocks its caller for the whole run.
#pragma once

#include <vector>

#include "core/nest/run_records.h"

namespace nestclock {

enum class Engine { Internal, External };

struct TimedRun
{
    core::nest::Result result;
    double wallSeconds = 0;   // from the start to the result in hand
    double stopAt = -1;       // when the stop was asked, seconds after the start; -1: no stop
    double stopSeconds = 0;   // from the stop request to the result in hand
};

// Runs the items with `params` (its channels are replaced by the run's own) on the internal
// engine (runInternal) or through the dispatcher, which gives the job to talvora-motor when it
// takes it (core::nest::setEnginePath must have been called). With stopAfter >= 0 the stop is
// asked that many seconds after the start.
TimedRun timedRun(const std::vector<core::nest::Item>& items, core::nest::Params params,
                  Engine engine, double stopAfter);

} // namespace nestclock
