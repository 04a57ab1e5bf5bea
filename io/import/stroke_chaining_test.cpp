/*
 * Checks the chaining of strokes in both variants, first with small hand-made scenes whose exact
 * point order is expected, then with seeded random scenes. The small scenes pin down closing,
 * direction, layer and block matching, the counters and the plotter's rule for crowded points. For
 * the random scenes a quadratic reference chainer works on the same strokes, and its contours and
 * open lines must equal those of chainOpenPaths point for point. The reference takes one tolerance
 * for joining and closing, so a comparison has to pass the same value for both.
 */
#include "io/import/stroke_chaining.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

namespace core::dxf {
namespace {

// The defaults put strokes on one layer outside any block, so they can join unless a test says
// otherwise.
Contour stroke(std::vector<Vec2> points, std::string layer = "1", std::string block = "")
{
    Contour c;
    c.points = std::move(points);
    c.layer = std::move(layer);
    c.block = std::move(block);
    return c;
}

TEST(StrokeChaining, TouchingStrokesCloseIntoOneOutline)
{
    File f;
    // The third stroke is needed backwards: the chain reaches (10,10), takes that stroke from its
    // last point and comes back to (0,0). Of the four points the repeated one is dropped, leaving
    // three.
    chainOpenPaths(
        {stroke({{0, 0}, {10, 0}}), stroke({{10, 0}, {10, 10}}), stroke({{0, 0}, {10, 10}})}, 1e-6,
        1e-6, f);
    ASSERT_EQ(f.contours.size(), 1u);
    EXPECT_TRUE(f.contours[0].closed);
    EXPECT_EQ(f.contours[0].points, (std::vector<Vec2>{{0, 0}, {10, 0}, {10, 10}}));
    EXPECT_EQ(f.contours[0].layer, "1");
    EXPECT_EQ(f.chainedContours, 1);
    EXPECT_TRUE(f.openLines.empty());
}

TEST(StrokeChaining, SingleStrokeClosesOnlyWithFourPoints)
{
    File f;
    // The first stroke's ends are 5e-7 apart, so it closes before any search; otherwise it would
    // pick up the second stroke, which touches it at (0,0).
    chainOpenPaths({stroke({{0, 0}, {5, 0}, {5, 5}, {0, 5e-7}}), stroke({{0, 0}, {5, 0}, {0, 0}})},
                   1e-6, 1e-6, f);
    ASSERT_EQ(f.contours.size(), 1u);
    EXPECT_EQ(f.contours[0].points.size(), 3u);
    ASSERT_EQ(f.openLines.size(), 1u); // out and back: three points stay open
    EXPECT_EQ(f.openLines[0].points.size(), 3u);
    EXPECT_FALSE(f.openLines[0].closed);
    EXPECT_EQ(f.looseOpenLines, 1);
}

TEST(StrokeChaining, OnlyStrokesOfOneLayerAndBlockInstanceJoin)
{
    // The last two numbers count resulting lines, not strokes: the pair that joins inside one
    // instance gives 1.
    const struct
    {
        const char* what;
        Contour a, b;
        int loose, inBlock;
    } rows[] = {
        {"layers 1 and 8", stroke({{0, 0}, {1, 0}}, "1"), stroke({{1, 0}, {2, 0}}, "8"), 2, 0},
        {"instances A#1 and A#2", stroke({{0, 0}, {1, 0}}, "1", "A#1"),
         stroke({{1, 0}, {2, 0}}, "1", "A#2"), 0, 2},
        {"same instance", stroke({{0, 0}, {1, 0}}, "1", "A#1"),
         stroke({{1, 0}, {2, 0}}, "1", "A#1"), 0, 1},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.what);
        File f;
        chainOpenPaths({r.a, r.b}, 1e-6, 1e-6, f);
        EXPECT_EQ(f.looseOpenLines, r.loose);
        EXPECT_EQ(f.blockOpenLines, r.inBlock);
        EXPECT_EQ(f.openLines.size(), static_cast<std::size_t>(r.loose + r.inBlock));
    }
}

TEST(StrokeChaining, LowestIndexWinsAtEitherEnd)
{
    // The end (20,0) touches stroke 3 and the start (10,0) touches stroke 1: 1 goes first,
    // in front; stroke 2 also touches the end but comes after 1 and 3 would.
    File f;
    chainOpenPaths({stroke({{10, 0}, {20, 0}}), stroke({{0, 0}, {10, 0}}),
                    stroke({{20, 0}, {30, 0}}), stroke({{20, 0}, {20, 10}})},
                   1e-6, 1e-6, f);
    ASSERT_EQ(f.openLines.size(), 2u);
    // With stroke 1 in front, strokes 2 and 3 both touch the end (20,0); 2 has the lower index,
    // which leaves 3 a line of its own.
    EXPECT_EQ(f.openLines[0].points, (std::vector<Vec2>{{0, 0}, {10, 0}, {20, 0}, {30, 0}}));
    EXPECT_EQ(f.openLines[1].points, (std::vector<Vec2>{{20, 0}, {20, 10}}));
}

TEST(StrokeChaining, BothEndsCloseEnoughPrefersTheNaturalDirection)
{
    // Both ends of the loop stroke lie within the tolerance of the chain's end: its first point
    // wins, so it is walked forwards. At the chain's start its last point wins.
    File f;
    // Reversed, the loop would give (10,0), (15,5), (10,0), so the expected last point (10.5,0)
    // proves the direction.
    chainOpenPaths({stroke({{0, 0}, {10, 0}}), stroke({{10, 0}, {15, 5}, {10.5, 0}})}, 1, 1, f);
    ASSERT_EQ(f.openLines.size(), 1u);
    EXPECT_EQ(f.openLines[0].points, (std::vector<Vec2>{{0, 0}, {10, 0}, {15, 5}, {10.5, 0}}));

    File g;
    chainOpenPaths({stroke({{0, 0}, {10, 0}}), stroke({{0, 0.5}, {-5, 5}, {0, 0}})}, 1, 1, g);
    ASSERT_EQ(g.openLines.size(), 1u);
    EXPECT_EQ(g.openLines[0].points, (std::vector<Vec2>{{0, 0.5}, {-5, 5}, {0, 0}, {10, 0}}));
}

TEST(StrokeChaining, PlotterChainsStopWhereThreeEndsMeet)
{
    const std::vector<Contour> strokes{stroke({{0, 0}, {10, 0}}), stroke({{0, 0}, {0, 10}}),
                                       stroke({{0, 0}, {-10, 0}}),
                                       stroke({{0, 10}, {5, 10}}, "1", "other instance")};
    plt::EndCounts ends;
    // Both ends of every stroke are counted, which gives three at (0,0) and two at (0,10).
    for (const Contour& s : strokes) {
        ++ends[plt::endPointKey(s.points.front())];
        ++ends[plt::endPointKey(s.points.back())];
    }
    File f;
    plt::chainStrokes(strokes, 0.05, ends, 0.05, f);
    ASSERT_EQ(f.openLines.size(), 3u);
    // Block paths do not matter to the plotter variant; the ends at (0,10) number two.
    EXPECT_EQ(f.openLines[1].points, (std::vector<Vec2>{{0, 0}, {0, 10}, {5, 10}}));
    EXPECT_EQ(f.chainedContours + f.looseOpenLines + f.blockOpenLines, 0);
}

TEST(StrokeChaining, EndKeysRoundTenthsHalfAwayFromZero)
{
    EXPECT_EQ(plt::endPointKey({0.05, -0.05}), (std::pair<long long, long long>{1, -1}));
    EXPECT_EQ(plt::endPointKey({12.34, -7.86}), (std::pair<long long, long long>{123, -79}));
    // Clamping must precede the conversion, since casting a NaN or a double beyond the range of
    // long long is undefined.
    const auto huge = plt::endPointKey({1e300, std::numeric_limits<double>::quiet_NaN()});
    EXPECT_EQ(huge.first, 4000000000000000000LL);
    EXPECT_EQ(huge.second, -4000000000000000000LL);
}

// The chaining written plainly: every search looks at every stroke.
File referenceChain(const std::vector<Contour>& s, double tol)
{
    File out;
    std::vector<bool> used(s.size(), false);
    // Gives the unused stroke of lowest index that touches p; idx and last are written only on
    // success.
    const auto search = [&](const Contour& c, Vec2 p, bool preferLast, std::size_t& idx,
                            bool& last) {
        for (std::size_t i = 0; i < s.size(); ++i) {
            if (used[i] || s[i].points.size() < 2 || s[i].layer != c.layer || s[i].block != c.block)
                continue;
            const bool a = (s[i].points.front() - p).length() <= tol;
            const bool b = (s[i].points.back() - p).length() <= tol;
            if (a || b) {
                idx = i;
                // If only one end touches, b alone tells which; preferLast decides when both do.
                last = a && b ? preferLast : b;
                return true;
            }
        }
        return false;
    };
    for (std::size_t l = 0; l < s.size(); ++l) {
        if (used[l])
            continue;
        used[l] = true;
        Contour c = s[l];
        std::vector<Vec2>& p = c.points;
        // A stroke of fewer than two points skips the loop and ends up as an open line.
        while (p.size() >= 2) {
            // Two points are exempt, so that a stroke shorter than the tolerance can still grow.
            if (p.size() >= 3 && (p.front() - p.back()).length() <= tol)
                break;
            std::size_t e = 0, f = 0;
            bool el = false, fl = false;
            const bool atEnd = search(c, p.back(), false, e, el);
            const bool atStart = search(c, p.front(), true, f, fl);
            if (!atEnd && !atStart)
                break;
            // On a tie the same stroke touches both ends and is appended; with e = 3 and f = 1,
            // stroke 1 goes in front.
            if (atEnd && (!atStart || f >= e)) {
                std::vector<Vec2> q = s[e].points;
                if (el)
                    std::reverse(q.begin(), q.end());
                // The joining stroke's own end is dropped, so the joint appears once, with the
                // chain's coordinates.
                p.insert(p.end(), q.begin() + 1, q.end());
                used[e] = true;
            } else {
                std::vector<Vec2> q = s[f].points;
                if (!fl)
                    std::reverse(q.begin(), q.end());
                p.insert(p.begin(), q.begin(), q.end() - 1);
                used[f] = true;
            }
        }
        // A chain of three points may have stopped as closed above but stays open here, as
        // dropping its repeated end would leave only two.
        if (p.size() >= 4 && (p.front() - p.back()).length() <= tol) {
            p.pop_back();
            c.closed = true;
            out.contours.push_back(c);
        } else {
            out.openLines.push_back(c);
        }
    }
    return out;
}

TEST(StrokeChaining, GridAgreesWithPlainSearchOnSeededStrokes)
{
    std::mt19937 rng(11);
    for (int scene = 0; scene < 60; ++scene) {
        SCOPED_TRACE(scene);
        // Ends on a coarse lattice, nudged by less than the tolerance, so that many strokes
        // touch, some at the same point, across cell borders.
        const double tol = 0.01;
        const auto point = [&] {
            // Each coordinate moves by at most 0.004, so two ends at one node can be 0.008 apart
            // on both axes, about 0.0113 in all: some pairs just miss the tolerance.
            return Vec2{static_cast<double>(rng() % 6) + (static_cast<int>(rng() % 9) - 4) * 1e-3,
                        static_cast<double>(rng() % 6) + (static_cast<int>(rng() % 9) - 4) * 1e-3};
        };
        std::vector<Contour> strokes;
        const int count = 5 + static_cast<int>(rng() % 60);
        for (int i = 0; i < count; ++i) {
            std::vector<Vec2> pts{point()};
            const int inner = static_cast<int>(rng() % 3);
            for (int k = 0; k < inner; ++k)
                pts.push_back({pts.back().x + 0.3, pts.back().y + 0.7});
            pts.push_back(point());
            // The order of the two rng calls is unspecified, so scenes may differ between
            // compilers, but both chainers still get the same strokes.
            strokes.push_back(stroke(pts, rng() % 4 == 0 ? "8" : "1", rng() % 5 == 0 ? "A#1" : ""));
        }
        File fast;
        chainOpenPaths(strokes, tol, tol, fast);
        const File slow = referenceChain(strokes, tol);
        // Equal sizes are asserted first because the loops below index both results.
        ASSERT_EQ(fast.contours.size(), slow.contours.size());
        ASSERT_EQ(fast.openLines.size(), slow.openLines.size());
        for (std::size_t i = 0; i < fast.contours.size(); ++i)
            EXPECT_EQ(fast.contours[i].points, slow.contours[i].points);
        for (std::size_t i = 0; i < fast.openLines.size(); ++i)
            EXPECT_EQ(fast.openLines[i].points, slow.openLines[i].points);
        EXPECT_EQ(fast.chainedContours, static_cast<int>(slow.contours.size()));
    }
}

} // namespace
} // namespace core::dxf
