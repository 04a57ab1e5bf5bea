/*
 * Checks the order of placement scores with a table of pairs, each compared in both directions so
 * that a one-sided answer shows up. Equality must hold exactly when neither side is expected to
 * win. A separate death test covers NaN losses.
 */
#include "engine/quenby/src/eval/sample_eval.h"

#include <gtest/gtest.h>

#include <cmath>

namespace quenby {
namespace {

float ulps_above(float v, int n)
{
    // The target 2v + 1 lies above every finite v greater than -1, so each step moves up by one
    // representable float.
    for (int i = 0; i < n; ++i)
        v = std::nextafter(v, 2.0f * v + 1.0f);
    return v;
}

TEST(ScoreOrder, KindsThenLossesWithinTolerance)
{
    struct Case
    {
        const char* name;
        PlacementScore a, b;
        bool a_better, b_better;
    };
    const Case cases[] = {
        {"free beats colliding whatever the loss", PlacementScore::free(100.0f),
         PlacementScore::colliding(0.0f), true, false},
        {"colliding beats rejected", PlacementScore::colliding(1e30f), PlacementScore::rejected(),
         true, false},
        {"two rejected are equal",
         {ScoreKind::Rejected, 1.0f},
         {ScoreKind::Rejected, 5.0f},
         false,
         false},
        {"smaller loss wins", PlacementScore::free(1.0f), PlacementScore::free(2.0f), true, false},
        {"4 ulps apart are equal", PlacementScore::colliding(1.0f),
         PlacementScore::colliding(ulps_above(1.0f, 4)), false, false},
        {"5 ulps apart are not", PlacementScore::colliding(1.0f),
         PlacementScore::colliding(ulps_above(1.0f, 5)), true, false},
        {"tiny absolute difference is equal", PlacementScore::free(0.0f),
         PlacementScore::free(1e-7f), false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(score_better(c.a, c.b), c.a_better);
        EXPECT_EQ(score_better(c.b, c.a), c.b_better);
        EXPECT_EQ(score_equal(c.a, c.b), !c.a_better && !c.b_better);
    }
}

TEST(ScoreOrderDeathTest, NaNLossEndsTheProcess)
{
    // Both scores are free, so the comparison gets past the kind checks and reaches the losses.
    EXPECT_DEATH((void)score_better(PlacementScore::free(NAN), PlacementScore::free(NAN)),
                 "placement loss is NaN");
}

} // namespace
} // namespace quenby
