// Test support for the line operations of pattern/ops: small drafts built line by line, and
// comparisons of whole drawings (tests of pattern/ops only).
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/geometry/vec2.h"
#include "pattern/draft.h"

namespace pattern::testing {

// A straight line between two new points; the line id.
inline int segment(Draft& d, core::Vec2 a, core::Vec2 b)
{
    const int pa = d.addPoint(a);
    return d.addLine(pa, d.addPoint(b));
}

// A curve between two new points; the line id.
inline int curve(Draft& d, core::Vec2 a, core::Vec2 c1, core::Vec2 c2, core::Vec2 b)
{
    const int pa = d.addPoint(a);
    return d.addCurve(pa, d.addPoint(b), c1, c2);
}

inline bool sameLine(const DraftLine& x, const DraftLine& y)
{
    return x.id == y.id && x.tipo == y.tipo && x.a == y.a && x.b == y.b && x.c1 == y.c1 &&
           x.c2 == y.c2 && x.auxiliar == y.auxiliar;
}

// Points, lines and the id counter exactly equal (positions bit for bit).
inline ::testing::AssertionResult sameDrawing(const Draft& x, const Draft& y)
{
    if (x.nextId != y.nextId)
        return ::testing::AssertionFailure() << "id counter " << x.nextId << " vs " << y.nextId;
    if (x.points.size() != y.points.size() || x.lines.size() != y.lines.size())
        return ::testing::AssertionFailure()
               << x.points.size() << " points, " << x.lines.size() << " lines vs "
               << y.points.size() << ", " << y.lines.size();
    for (std::size_t i = 0; i < x.points.size(); ++i)
        if (x.points[i].id != y.points[i].id || !(x.points[i].pos == y.points[i].pos))
            return ::testing::AssertionFailure() << "point " << x.points[i].id << " differs";
    for (std::size_t i = 0; i < x.lines.size(); ++i)
        if (!sameLine(x.lines[i], y.lines[i]))
            return ::testing::AssertionFailure() << "line " << x.lines[i].id << " differs";
    return ::testing::AssertionSuccess();
}

inline void expectNear(core::Vec2 got, core::Vec2 want, double tol, const std::string& what = "")
{
    EXPECT_NEAR(got.x, want.x, tol) << what;
    EXPECT_NEAR(got.y, want.y, tol) << what;
}

// Distance from p to the nearest of the points.
inline double distanceToSamples(core::Vec2 p, const std::vector<core::Vec2>& samples)
{
    double best = 1e300;
    for (const core::Vec2& s : samples)
        best = std::min(best, (p - s).length());
    return best;
}

} // namespace pattern::testing
