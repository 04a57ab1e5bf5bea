// A drawing for benchmarks: n horizontal and n vertical lines 10 mm apart crossing each other,
// which bound (n − 1)² faces.
#pragma once

#include "pattern/draft.h"

namespace pattern::testing {

inline Draft gridDraft(int n)
{
    Draft d;
    const double span = 10.0 * (n - 1);
    for (int i = 0; i < n; ++i) {
        const double c = 10.0 * i;
        d.addLine(d.addPoint({-5, c}), d.addPoint({span + 5, c}));
        d.addLine(d.addPoint({c, -5}), d.addPoint({c, span + 5}));
    }
    return d;
}

} // namespace pattern::testing
