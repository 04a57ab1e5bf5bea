/*
 * Tests the shortlist, the coordinate descent with its lookahead, and the whole placement search
 * without real collision checks. Small evaluators supply the scores: one a smooth loss, one a
 * fixed answer, and two the same ridged loss, plain and behind the sharing interface.
 * evaluate_step picks its path by whether the evaluator's type has shares_evaluations, so the same
 * refine_by_descent call can be run both ways and compared. Random draws come from seeded
 * generators, which makes the runs repeatable.
 */
#include "engine/quenby/src/sample/search.h"

#include <gtest/gtest.h>

#include <cmath>
#include <span>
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
    // The positions lie 10 apart with a similarity distance of 1, so only score and capacity
    // decide here.
    SampleShortlist list(3, 1.0f);
    list.offer(at(0, 0), PlacementScore::free(5.0f));
    list.offer(at(10, 0), PlacementScore::free(3.0f));
    list.offer(at(20, 0), PlacementScore::rejected());
    EXPECT_FALSE(list.worst().has_value()); // not full yet
    // The lower loss does not help: a colliding score ranks behind a free one, so this takes the
    // last of the three places despite 0 against 3 and 5.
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
    // One float below 2. The list is full, so the sample must beat the worst entry, and
    // score_better does not count so small a difference; an exact comparison would put (20, 0) in
    // second place.
    list.offer(at(20, 0), PlacementScore::free(std::nextafter(2.0f, 0.0f)));
    ASSERT_EQ(list.entries().size(), 2u);
    EXPECT_EQ(list.entries()[1].first, at(10, 0));
}

TEST(SampleShortlist, BetterSampleReplacesAllSimilarOnes)
{
    SampleShortlist list(3, 1.0f);
    // 0 and 1.6 are too far apart to be similar, while 0.8 is within 1 of both, so one sample can
    // meet several entries that are distinct from each other.
    list.offer(at(0.0f, 0), PlacementScore::free(5.0f));
    list.offer(at(1.6f, 0), PlacementScore::free(6.0f));
    list.offer(at(10, 0), PlacementScore::free(7.0f));
    list.offer(at(0.8f, 0), PlacementScore::free(5.5f)); // similar to both, not better than 5
    EXPECT_EQ(list.entries().size(), 3u);
    list.offer(at(0.8f, 0), PlacementScore::free(1.0f)); // beats both
    // Two entries went and one came in, so the list drops below its capacity.
    ASSERT_EQ(list.entries().size(), 2u);
    EXPECT_EQ(list.entries()[0].first, at(0.8f, 0));
    EXPECT_EQ(list.entries()[1].first, at(10, 0));
}

TEST(SampleShortlist, EqualScoresKeepOfferOrder)
{
    SampleShortlist list(3, 1.0f);
    list.offer(at(0, 0), PlacementScore::free(2.0f));
    list.offer(at(10, 0), PlacementScore::free(2.0f));
    // Appended last, it swaps forward past both 2s, which keep their order.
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
    // The limits are strict: a difference of exactly 1 in x is too much. One degree is about
    // 0.01745, so 0.017 still passes. fmod takes off a full turn but keeps the sign, so -0.1 is
    // compared with about 6.183.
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
    // The bound is ignored and nothing is rejected, so the score is the plain distance and is
    // lowest exactly at the target.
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
    // The answer does not depend on the candidate, so no candidate beats another. seen keeps the
    // call order, in which a step's two candidates sit side by side.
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
    // With turning off, the rotation steps 0.1 and 0.01 have no say in when the descent ends. The
    // translation steps must fall below 0.001, well under the tolerance of 0.01 checked next.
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
    // The start score is passed in as free: a Rejected one would tie with the rejected candidates,
    // and a tie moves the placement.
    const auto [t, s] =
        refine_by_descent(start, PlacementScore::free(1.0f), eval, coarse_descent(1.0f, true), rng);
    EXPECT_EQ(t, start);
    EXPECT_EQ(s.loss, 1.0f);
    // Calls come in pairs, one pair a step. Four failing steps along x bring 0.25 to 0.015625,
    // below the limit of 0.02, and three failing turns bring the rotation step below its own.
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
    // The midpoint of a pair is the placement it was built round, whatever the axis and step. From
    // (0, 0) a horizontal step of 0.25 gives x = 0.25 and -0.25; the descent moves to 0.25, and a
    // step of 0.125 then gives 0.375 and 0.125, with 0.25 between them. The first pair has no
    // predecessor, so the loop starts at 2.
    for (std::size_t i = 2; i + 1 < eval.seen.size(); i += 2) {
        const Point a = eval.seen[i].translation_point();
        const Point b = eval.seen[i + 1].translation_point();
        const Point moved_to = eval.seen[i - 2].translation_point();
        EXPECT_FLOAT_EQ((a.x + b.x) / 2.0f, moved_to.x);
        EXPECT_FLOAT_EQ((a.y + b.y) / 2.0f, moved_to.y);
    }
}

// A loss over the plane with ridges and a free plateau round a target, rejecting above the bound
// as the separation evaluator does; without handing anything out.
struct RidgeEvaluator
{
    Point target;
    PlacementScore evaluate(const DTransformation& t, std::optional<PlacementScore> bound)
    {
        const Point p = t.translation_point();
        const float d = std::hypot(p.x - target.x, p.y - target.y);
        // Within 0.05 of the target the score is free whatever the bound, so ties occur and the
        // descent can drift across the plateau.
        if (d < 0.05f)
            return PlacementScore::free(0.0f);
        const float loss = d + 0.3f * std::abs(std::sin(7.0f * p.x) * std::cos(5.0f * p.y)) +
                           0.1f * std::abs(std::sin(t.rotation.get()));
        // No bound or a Rejected one lets the loss through. A free bound sets the limit at 0,
        // which rejects whatever gets here, as the loss is at least 0.05. A colliding bound of 0.5
        // rejects 0.6 but keeps 0.5, so a tie still shows as a tie.
        if (bound && (bound->kind == ScoreKind::Rejected
                          ? false
                          : loss > (bound->kind == ScoreKind::Free ? 0.0f : bound->loss))) {
            return PlacementScore::rejected();
        }
        return PlacementScore::colliding(loss);
    }
};

// The same loss behind the interface of an evaluator that hands out evaluations, with threads
// always looking for them: its scores are worked out here, one after the other.
struct RidgeSharingEvaluator
{
    // evaluate_step asks only whether this member exists; its value is not read.
    static constexpr bool shares_evaluations = true;
    RidgeEvaluator plain;
    bool takers = true;     // other threads take the guesses (else only the wanted are scored)
    std::size_t rounds = 0; // evaluate_pair and evaluate_ahead calls: the steps' waits
    std::size_t scored_ahead = 0; // guesses scored
    PlacementScore evaluate(const DTransformation& t, std::optional<PlacementScore> bound)
    {
        return plain.evaluate(t, bound);
    }
    // Three is the least number at which evaluate_step scores a step ahead.
    std::size_t helpers_looking() const { return 3; }
    // Reached when the steps, once scaled down, would already end the descent, so there is no next
    // step to guess.
    std::pair<PlacementScore, PlacementScore> evaluate_pair(const DTransformation& a,
                                                            const DTransformation& b,
                                                            std::optional<PlacementScore> bound)
    {
        ++rounds;
        const PlacementScore sa = plain.evaluate(a, bound);
        return {sa, plain.evaluate(b, bound)};
    }
    std::uint32_t evaluate_ahead(std::span<const DTransformation> ts, std::size_t needed,
                                 std::optional<PlacementScore> bound,
                                 std::span<PlacementScore> scores)
    {
        ++rounds;
        // The wanted candidates come first in ts and the guesses behind them, so cutting n to
        // needed drops the guesses alone.
        const std::size_t n = takers ? ts.size() : needed;
        scored_ahead += n - needed;
        for (std::size_t i = 0; i < n; ++i)
            scores[i] = plain.evaluate(ts[i], bound);
        // Bit i stands for scores[i]: four scored give 0b1111, two give 0b0011. evaluate_step
        // holds its guess only when bits 2 and 3 are both set, so entries left unscored are not
        // used.
        return (std::uint32_t{1} << n) - 1;
    }
};

// Scoring the step after a step ahead, as idle threads do, leaves the descent as it is bit for
// bit: the same end, score and draws, while the steps that stayed took their scores ready.
TEST(RefineByDescent, ScoresTakenAheadLeaveTheDescentUnchanged)
{
    struct Case
    {
        const char* name;
        DescentConfig config;
        Point target;
        bool takers;
    };
    const Case cases[] = {
        {"coarse, translation only", coarse_descent(1.0f, false), {0.7f, -0.4f}, true},
        {"coarse, turning", coarse_descent(1.0f, true), {-0.5f, 0.9f}, true},
        {"fine, turning", fine_descent(1.0f, true), {0.02f, 0.01f}, true},
        {"start on the free plateau", coarse_descent(1.0f, false), {0.01f, 0.0f}, true},
        {"nobody takes the guesses", coarse_descent(1.0f, true), {-0.5f, 0.9f}, false},
    };
    for (const Case& c : cases) {
        for (std::uint64_t seed = 1; seed <= 20; ++seed) {
            SCOPED_TRACE(::testing::Message() << c.name << ", seed " << seed);
            // At rotation 0.2 the sine term is above 0, so a turn can lower the loss.
            const DTransformation start = at(0.0f, 0.0f, 0.2f);
            RidgeEvaluator plain{c.target};
            RidgeSharingEvaluator sharing{{c.target}, c.takers};
            // Separate generators with one seed, so that each descent draws its own axes and the
            // two runs stay comparable.
            varnel::Rng rng_plain(seed);
            varnel::Rng rng_sharing(seed);
            const PlacementScore s0 = plain.evaluate(start, std::nullopt);
            const auto [t1, s1] = refine_by_descent(start, s0, plain, c.config, rng_plain);
            const auto [t2, s2] = refine_by_descent(start, s0, sharing, c.config, rng_sharing);
            EXPECT_TRUE(same_bits(t1, t2));
            EXPECT_TRUE(same_bits(s1, s2));
            // An equal next draw shows that both runs took equally many: the lookahead peeks on a
            // copy, and a draw from rng itself would shift this one.
            EXPECT_EQ(rng_plain.next_u64(), rng_sharing.next_u64());
            EXPECT_EQ(sharing.scored_ahead > 0, c.takers);
        }
    }
    // The steps that stay wait for no evaluation.
    RidgeEvaluator plain{{0.7f, -0.4f}};
    RidgeSharingEvaluator sharing{{{0.7f, -0.4f}}};
    varnel::Rng rng(4);
    std::size_t steps = 0;
    // Has no shares_evaluations, so evaluate_step calls evaluate once for each candidate. The
    // start is scored on plain directly and is not counted.
    struct Counting
    {
        RidgeEvaluator* e;
        std::size_t* steps;
        PlacementScore evaluate(const DTransformation& t, std::optional<PlacementScore> b)
        {
            ++*steps;
            return e->evaluate(t, b);
        }
    } counting{&plain, &steps};
    // Same seed as rng, so both descents take the same path and their counts can be set against
    // each other.
    varnel::Rng rng2(4);
    (void)refine_by_descent(at(0, 0), plain.evaluate(at(0, 0), std::nullopt), counting,
                            fine_descent(1.0f, false), rng);
    (void)refine_by_descent(at(0, 0), plain.evaluate(at(0, 0), std::nullopt), sharing,
                            fine_descent(1.0f, false), rng2);
    // Two evaluations a step; with this seed about one step in six stays and has its scores
    // ready (a wrong guess of the next axis would find them about one time in four of that).
    const std::size_t step_count = steps / 2;
    // Keeps the unsigned subtraction below from wrapping. rounds grows by one for a step that had
    // to be scored and not for one served from the lookahead, so the difference is the number of
    // steps served.
    ASSERT_LE(sharing.rounds, step_count);
    // An eighth lies between the two rates named above, one in six and a quarter of that, about
    // one in 24. For 80 steps it asks for 10.
    EXPECT_GE(step_count - sharing.rounds, step_count / 8)
        << sharing.rounds << " waits for " << step_count << " steps";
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
    // The item's smaller side is 4, so the fine descent starts at 0.04 and ends below 0.004, finer
    // than the tolerance of 0.05.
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
    // Rejected samples do not enter the shortlist, so nothing is refined and the calls equal the
    // 50 container samples.
    EXPECT_EQ(rejecting.calls, 50u);

    // 200 wide in a container of 100: no sample is drawn, and the evaluator is not asked although
    // it would answer free.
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
    // The box is that of the 10 by 4 item centred on (50, 25); the loop below holds the local
    // samples to it.
    const CurrentPlacement current{at(50, 25), Rect{45.0f, 23.0f, 55.0f, 27.0f}};
    auto r = search_placement(*item, current, eval, SamplingCounts{5, 7, 3}, container, rng);
    ASSERT_TRUE(r.has_value());
    // 13 is 1 for the present placement, 7 local and 5 container samples, scored in that order
    // before the descents.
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
    // The mirror flag is set and the three step sizes used below differ, so a lost flag or a
    // swapped step shows up. The sums are exact in float, which allows comparing whole placements
    // for equality.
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
