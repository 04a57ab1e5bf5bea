#include "engine/quenby/src/sample/search.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/quenby/src/sample/testing/test_items.h"

namespace quenby {
namespace {

using varnel::DTransformation;
using varnel::Point;
using varnel::Rect;
using varnel::RotationSet;

constexpr float pi = 3.14159265358979f;
constexpr float two_pi = 6.2831855f;

DTransformation at(float x, float y, float r = 0.0f, bool m = false)
{
    return DTransformation(r, Point{x, y}, m);
}

TEST(SampleShortlist, KeepsBestDistinctSortedWithinCapacity)
{
    SampleShortlist list(3, 1.0f);
    list.offer(at(0, 0), PlacementScore::free(5.0f));
    list.offer(at(10, 0), PlacementScore::free(3.0f));
    list.offer(at(20, 0), PlacementScore::rejected());
    EXPECT_FALSE(list.worst().has_value()); // not full yet
    list.offer(at(30, 0), PlacementScore::colliding(0.0f));
    list.offer(at(40, 0), PlacementScore::free(4.0f)); // pushes the colliding one out
    ASSERT_EQ(list.entries().size(), 3u);
    EXPECT_EQ(list.entries()[0].second.loss, 3.0f);
    EXPECT_EQ(list.entries()[1].second.loss, 4.0f);
    EXPECT_EQ(list.entries()[2].second.loss, 5.0f);
    EXPECT_EQ(list.best()->first, at(10, 0));
    EXPECT_EQ(list.worst()->loss, 5.0f);
}

TEST(SampleShortlist, ApproxEqualToWorstIsIgnored)
{
    SampleShortlist list(2, 1.0f);
    list.offer(at(0, 0), PlacementScore::free(1.0f));
    list.offer(at(10, 0), PlacementScore::free(2.0f));
    list.offer(at(20, 0), PlacementScore::free(std::nextafter(2.0f, 0.0f)));
    ASSERT_EQ(list.entries().size(), 2u);
    EXPECT_EQ(list.entries()[1].first, at(10, 0));
}

TEST(SampleShortlist, BetterSampleReplacesAllSimilarOnes)
{
    SampleShortlist list(3, 1.0f);
    list.offer(at(0.0f, 0), PlacementScore::free(5.0f));
    list.offer(at(1.6f, 0), PlacementScore::free(6.0f));
    list.offer(at(10, 0), PlacementScore::free(7.0f));
    list.offer(at(0.8f, 0), PlacementScore::free(5.5f)); // similar to both, not better than 5
    EXPECT_EQ(list.entries().size(), 3u);
    list.offer(at(0.8f, 0), PlacementScore::free(1.0f)); // beats both
    ASSERT_EQ(list.entries().size(), 2u);
    EXPECT_EQ(list.entries()[0].first, at(0.8f, 0));
    EXPECT_EQ(list.entries()[1].first, at(10, 0));
}

TEST(SampleShortlist, EqualScoresKeepOfferOrder)
{
    SampleShortlist list(3, 1.0f);
    list.offer(at(0, 0), PlacementScore::free(2.0f));
    list.offer(at(10, 0), PlacementScore::free(2.0f));
    list.offer(at(20, 0), PlacementScore::free(1.0f));
    ASSERT_EQ(list.entries().size(), 3u);
    EXPECT_EQ(list.entries()[0].first, at(20, 0));
    EXPECT_EQ(list.entries()[1].first, at(0, 0));
    EXPECT_EQ(list.entries()[2].first, at(10, 0));
}

TEST(SampleShortlist, Similarity)
{
    const SampleShortlist list(3, 1.0f);
    struct Case
    {
        const char* name;
        DTransformation a, b;
        bool similar;
    };
    const Case cases[] = {
        {"close", at(0, 0), at(0.9f, -0.9f), true},
        {"x too far", at(0, 0), at(1.0f, 0), false},
        {"mirror differs", at(0, 0, 0, false), at(0, 0, 0, true), false},
        {"rotation within a degree", at(0, 0, 0.0f), at(0, 0, 0.017f), true},
        {"remainders keep their sign", at(0, 0, -0.1f), at(0, 0, two_pi - 0.1f), false},
        {"a full turn apart", at(0, 0, 0.1f), at(0, 0, two_pi + 0.1f), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(list.similar(c.a, c.b), c.similar);
    }
}

// Free everywhere with loss = distance to a target point; records every evaluation.
struct BowlEvaluator
{
    Point target;
    std::vector<DTransformation> seen;
    PlacementScore evaluate(const DTransformation& t, std::optional<PlacementScore>)
    {
        seen.push_back(t);
        const Point p = t.translation_point();
        return PlacementScore::free(std::hypot(p.x - target.x, p.y - target.y));
    }
};

struct ConstantEvaluator
{
    explicit ConstantEvaluator(PlacementScore a) : answer(a) {}
    PlacementScore answer;
    std::size_t calls = 0;
    std::vector<DTransformation> seen;
    PlacementScore evaluate(const DTransformation& t, std::optional<PlacementScore>)
    {
        ++calls;
        seen.push_back(t);
        return answer;
    }
};

TEST(RefineByDescent, ConvergesOnASmoothLoss)
{
    BowlEvaluator eval{{3.0f, -2.0f}, {}};
    varnel::Rng rng(11);
    const DTransformation start = at(0, 0);
    const auto [t, s] = refine_by_descent(start, eval.evaluate(start, std::nullopt), eval,
                                          DescentConfig{1.0f, 0.001f, 0.1f, 0.01f, false}, rng);
    EXPECT_NEAR(t.translation_point().x, 3.0f, 0.01f);
    EXPECT_NEAR(t.translation_point().y, -2.0f, 0.01f);
    EXPECT_EQ(s.kind, ScoreKind::Free);
}

TEST(RefineByDescent, FailingTriesShrinkStepsAndEnd)
{
    // Every candidate is rejected against a free start: the descent stays and ends.
    ConstantEvaluator eval{PlacementScore::rejected()};
    varnel::Rng rng(3);
    const DTransformation start = at(5, 5, 0.5f);
    const auto [t, s] =
        refine_by_descent(start, PlacementScore::free(1.0f), eval, coarse_descent(1.0f, true), rng);
    EXPECT_EQ(t, start);
    EXPECT_EQ(s.loss, 1.0f);
    EXPECT_EQ(eval.calls % 2, 0u);
    EXPECT_LT(eval.calls, 200u);
    for (const auto& c : eval.seen)
        EXPECT_EQ(c.reflected, false);
}

TEST(RefineByDescent, EqualScoresMoveToTheFirstCandidate)
{
    // Two Rejected scores count as equal: each try moves to its first (positive) candidate, so
    // the next pair of candidates is centred on it.
    ConstantEvaluator eval{PlacementScore::rejected()};
    varnel::Rng rng(5);
    (void)refine_by_descent(at(0, 0), PlacementScore::rejected(), eval, coarse_descent(1.0f, false),
                            rng);
    ASSERT_GE(eval.seen.size(), 4u);
    for (std::size_t i = 2; i + 1 < eval.seen.size(); i += 2) {
        const Point a = eval.seen[i].translation_point();
        const Point b = eval.seen[i + 1].translation_point();
        const Point moved_to = eval.seen[i - 2].translation_point();
        EXPECT_FLOAT_EQ((a.x + b.x) / 2.0f, moved_to.x);
        EXPECT_FLOAT_EQ((a.y + b.y) / 2.0f, moved_to.y);
    }
}

TEST(SearchPlacement, FindsTheBestCornerAndIsSeeded)
{
    auto item = testing::make_rect_item(10.0f, 4.0f);
    const Rect container{0.0f, 0.0f, 100.0f, 50.0f};
    const SamplingCounts counts{200, 0, 3};
    // Loss: distance of the item's centre from the lower-left limit (5, 2).
    auto run = [&](std::uint64_t seed) {
        BowlEvaluator eval{{5.0f, 2.0f}, {}};
        varnel::Rng rng(seed);
        auto r = search_placement(*item, std::nullopt, eval, counts, container, rng);
        EXPECT_TRUE(r.has_value());
        return r->first;
    };
    const DTransformation t = run(42);
    EXPECT_NEAR(t.translation_point().x, 5.0f, 0.05f);
    EXPECT_NEAR(t.translation_point().y, 2.0f, 0.05f);
    EXPECT_EQ(run(42), t);
}

TEST(SearchPlacement, NoneWhenEverythingIsRejectedOrNothingFits)
{
    auto item = testing::make_rect_item(10.0f, 4.0f);
    const Rect container{0.0f, 0.0f, 100.0f, 50.0f};
    ConstantEvaluator rejecting{PlacementScore::rejected()};
    varnel::Rng rng(1);
    EXPECT_FALSE(
        search_placement(*item, std::nullopt, rejecting, SamplingCounts{50, 0, 3}, container, rng));
    EXPECT_EQ(rejecting.calls, 50u);

    auto wide = testing::make_rect_item(200.0f, 4.0f);
    ConstantEvaluator free_eval{PlacementScore::free(0.0f)};
    EXPECT_FALSE(
        search_placement(*wide, std::nullopt, free_eval, SamplingCounts{50, 0, 3}, container, rng));
    EXPECT_EQ(free_eval.calls, 0u);
}

TEST(SearchPlacement, CurrentPlacementIsScoredFirstAndSampledAround)
{
    auto item = testing::make_rect_item(10.0f, 4.0f);
    const Rect container{0.0f, 0.0f, 100.0f, 50.0f};
    ConstantEvaluator eval{PlacementScore::colliding(1.0f)};
    varnel::Rng rng(9);
    const CurrentPlacement current{at(50, 25), Rect{45.0f, 23.0f, 55.0f, 27.0f}};
    auto r = search_placement(*item, current, eval, SamplingCounts{5, 7, 3}, container, rng);
    ASSERT_TRUE(r.has_value());
    ASSERT_GE(eval.seen.size(), 13u);
    EXPECT_EQ(eval.seen[0], at(50, 25));
    for (std::size_t i = 1; i <= 7; ++i) {
        const Point p = eval.seen[i].translation_point();
        EXPECT_GE(p.x, 45.0f);
        EXPECT_LE(p.x, 55.0f);
        EXPECT_GE(p.y, 23.0f);
        EXPECT_LE(p.y, 27.0f);
    }
}

} // namespace
} // namespace quenby

namespace quenby {
namespace {

TEST(DescentCandidates, StepAlongEachAxisPositiveFirst)
{
    const varnel::DTransformation t(0.5f, varnel::Point{10.0f, 20.0f}, true);
    struct Case
    {
        DescentAxis axis;
        float x1, y1, r1, x2, y2, r2;
    };
    const Case cases[] = {
        {DescentAxis::Horizontal, 11, 20, 0.5f, 9, 20, 0.5f},
        {DescentAxis::Vertical, 10, 22, 0.5f, 10, 18, 0.5f},
        {DescentAxis::Rising, 11, 22, 0.5f, 9, 18, 0.5f},
        {DescentAxis::Falling, 9, 22, 0.5f, 11, 18, 0.5f},
        {DescentAxis::Turn, 10, 20, 0.75f, 10, 20, 0.25f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.axis));
        const auto [a, b] = descent_candidates(t, c.axis, 1.0f, 2.0f, 0.25f);
        EXPECT_EQ(a, varnel::DTransformation(c.r1, varnel::Point{c.x1, c.y1}, true));
        EXPECT_EQ(b, varnel::DTransformation(c.r2, varnel::Point{c.x2, c.y2}, true));
    }
}

} // namespace
} // namespace quenby
