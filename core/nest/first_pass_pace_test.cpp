/*
 * Checks the projection of a first pass, the two decisions drawn from it (giving up and pausing)
 * and the sentences built on it. The table rows feed a made-up pace through paced, so no real
 * clock runs and the expected figures follow from simple arithmetic. The duration, budget and
 * length texts are checked without a pace, around the values where their unit or rounding changes.
 */
#include "core/nest/first_pass_pace.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

#include "core/nest/run_texts.h"

namespace core::nest {
namespace {

// A pass of `items` items whose k-th item is laid at time(k), noted up to `done`.
FirstPassPace paced(int items, double budget, int done, const std::function<double(int)>& time)
{
    FirstPassPace pace(items, budget);
    // Starts at 0 and includes done, so the pace gets done + 1 notes, the first for the start of
    // the pass.
    for (int k = 0; k <= done; ++k)
        pace.note(k, time(k));
    return pace;
}

// The linear pace gives 0.01 x 1000 = 10 s. The square root pace would need a negative b, which is
// held at zero, so its 28.3 s for 200 items scale plainly to 141.4 s for 1000.
TEST(FirstPassPace, ProjectsTheWholePassFromItsPace)
{
    struct Case
    {
        const char* what;
        std::function<double(int)> time;
        double projected; // 1000 items
    } cases[] = {
        {"the same time for every item", [](int k) { return 0.01 * k; }, 10},
        {"each item costs more than the one before (a long marker)",
         [](int k) { return 0.002 * k + 1e-5 * k * k; }, 2 + 10},
        {"items that get cheaper are projected at the pace so far",
         [](int k) { return 2 * std::sqrt(k); }, 2 * std::sqrt(200.0) * 1000 / 200},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const FirstPassPace pace = paced(1000, 5, 200, c.time);
        EXPECT_NEAR(pace.projectedSeconds(), c.projected, 1e-6 * c.projected);
    }
}

// With 10 s the limit is 15 s: 20 s exceeds it, 14 s does not. Seven items take 1.4 s, past the 1
// s probe, and still do not count as measured. For a budget of 2 s the half second minimum
// replaces the tenth (0.2 s), and 30 items reach 0.6 s.
TEST(FirstPassPace, GivesUpOnlyWhenMeasuredAndClearlyBeyondItsBudget)
{
    const auto perItem = [](double s) { return [s](int k) { return s * k; }; };
    struct Case
    {
        const char* what;
        double budget;
        int done;
        double secondsPerItem; // 1000 items
        bool hopeless;
    } cases[] = {
        {"projected at 20 s for 10 s", 10, 100, 0.02, true},
        {"projected at 14 s for 10 s: it may still make it", 10, 100, 0.014, false},
        {"not measured long enough yet (0.8 s of the 1 s probe)", 10, 20, 0.04, false},
        {"too few items to tell", 10, 7, 0.2, false},
        {"no budget", 0, 500, 1, false},
        {"a short budget is measured for half a second", 2, 30, 0.02, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const FirstPassPace pace = paced(1000, c.budget, c.done, perItem(c.secondsPerItem));
        EXPECT_EQ(pace.hopeless(), c.hopeless) << pace.projectedSeconds();
    }
}

// Unmeasured, the wall time and the pause must fit in a quarter of 2 s: 0.26 s does, 0.51 s does
// not. At 50 items a wall time of 1.0 s gives 1.0 + 0.06 + 0.5 = 1.56 s, over the 1.5 s allowed.
TEST(FirstPassPace, PausesOnlyWhileThePassHasTheTime)
{
    struct Case
    {
        const char* what;
        double budget;
        int done; // of 100 items, 10 ms of work each
        double wall;
        bool pause;
    } cases[] = {
        {"no budget", 0, 50, 100, true},
        {"not measured yet, early", 2, 4, 0.2, true},
        {"not measured yet, past a quarter of the budget", 2, 4, 0.45, false},
        // 0.5 s of work left: 0.9 + 0.06 + 0.5 within 1.5 s.
        {"measured, with time to spare", 2, 50, 0.9, true},
        {"measured, short of time", 2, 50, 1.0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const FirstPassPace pace = paced(100, c.budget, c.done, [](int k) { return 0.01 * k; });
        EXPECT_EQ(pace.mayPause(0.06, c.wall), c.pause);
    }
}

TEST(FirstPassPace, SaysWhyThereIsNoLayoutWithTheTimeItWouldNeed)
{
    // 5994 x 0.002 = 11.99 s, shown as 12 s. The pace has a budget of 9.7 s, but the text must
    // show the 10 s chosen.
    const FirstPassPace pace = paced(5994, 9.7, 150, [](int k) { return 0.002 * k; });
    EXPECT_EQ(firstPassMessage(pace, 10, true),
              "a primeira montagem completa das 5994 peças levaria cerca de 12 s; o tempo "
              "escolhido é 10 s");
    EXPECT_EQ(firstPassMessage(pace, 10, false),
              "o tempo de 10 s acabou antes da primeira montagem completa: 150 de 5994 peças "
              "montadas; ela levaria cerca de 12 s");
    // Without a note there is no projection, so the closing clause about the time needed drops
    // out.
    const FirstPassPace unmeasured(5994, 1);
    EXPECT_EQ(firstPassMessage(unmeasured, 1.5, false),
              "o tempo de 1,5 s acabou antes da primeira montagem completa: 0 de 5994 peças "
              "montadas");
}

// The two texts change unit at different points: at 5400 s the estimate turns to hours while the
// budget stays in minutes, up to 7170 s at least.
TEST(RunTexts, DurationsBudgetsAndLengths)
{
    struct Case
    {
        double seconds;
        const char* about;
        const char* budget;
    } cases[] = {
        {0.4, "menos de 1 s", "0,4 s"},      {10, "cerca de 10 s", "10 s"},
        {59.96, "cerca de 60 s", "60 s"},    {89.6, "cerca de 90 s", "1,5 min"},
        {90, "cerca de 2 min", "1,5 min"},   {600, "cerca de 10 min", "10 min"},
        {5399, "cerca de 90 min", "90 min"}, {5400, "cerca de 1 h 30 min", "90 min"},
        {7170, "cerca de 2 h", "119,5 min"}, {7200, "cerca de 2 h", "2 h"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.seconds);
        EXPECT_EQ(aboutDuration(c.seconds), c.about);
        EXPECT_EQ(budgetText(c.seconds), c.budget);
    }
    EXPECT_EQ(metres(1591632.1), "1592 m");
}

} // namespace
} // namespace core::nest
