// A drawing for benchmarks: a draft laid out like a busy pattern sheet, n lines on a grid of 40
// columns 50 mm apart, every third one a curve, each reaching into its neighbours so that
// near lines cross and far lines do not (benchmarks of pattern and its operations).
#pragma once

#include <random>

#include "pattern/draft.h"

namespace pattern::testing {

inline Draft sheetDraft(int n)
{
    Draft d;
    std::mt19937 rng(42);
    std::uniform_real_distribution<double> jitter(-20, 20);
    for (int i = 0; i < n; ++i) {
        const double x = (i % 40) * 50.0, y = (i / 40) * 50.0;
        const int a = d.addPoint({x, y});
        const int b = d.addPoint({x + 60 + jitter(rng), y + 40 + jitter(rng)});
        if (i % 3 == 0)
            d.addCurve(a, b, {x + 10, y + 50}, {x + 50, y - 10});
        else
            d.addLine(a, b);
    }
    return d;
}

} // namespace pattern::testing
