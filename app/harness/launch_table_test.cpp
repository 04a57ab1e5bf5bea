/*
 * Checks the plan of timed test launches that is derived from environment variables, and the check
 * lines the self tests print. The planning tests pass a null first argument and an environment
 * built by envOf, then flatten the returned launches with timers, so that one list comparison
 * covers order, delay and flag together. The last test captures standard output and compares it
 * whole, together with the failure count that its calls share.
 */
#include "app/harness/launch_table.h"
#include "app/harness/report.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace {

using harness::Launch;

// Starts from an empty environment, so ZQ_ variables set in the shell that runs the tests do not
// enter through it. A name given twice keeps its last value.
QProcessEnvironment envOf(const std::vector<std::pair<QString, QString>>& variables)
{
    QProcessEnvironment env;
    for (const auto& [name, value] : variables)
        env.insert(name, value);
    return env;
}

// variable@delay for each timer, in the order they are made.
QStringList timers(const std::vector<Launch>& launches)
{
    QStringList out;
    // A trailing * marks a launch with onApplication set, as in "ZQ_TEST_SELECT@27900*".
    for (const Launch& l : launches)
        out << QStringLiteral("%1@%2%3").arg(l.variable).arg(l.delayMs).arg(l.onApplication ? "*" : "");
    return out;
}

TEST(LaunchTable, RowsComeInTheTablesOrderWithTheirDelays)
{
    // The expected rows are sorted neither by name nor by delay: 900, 900, 800, 600, 4000.
    // ZQ_TEST_FILE comes first here but fifth in the plan, ZQ_PROPS_SHOT yields two rows and
    // ZQ_OTHER none.
    const auto env = envOf({{"ZQ_TEST_FILE", "/o"},
                            {"ZQ_TEST_RECUPERA", "/r"},
                            {"ZQ_TEST_SPLIT", ""},
                            {"ZQ_TEST_MOTOR", "1"},
                            {"ZQ_TEST_ICONS", "/i"},
                            {"ZQ_PROPS_SHOT", "/p.png"},
                            {"ZQ_SHOT_DURING", "/d.png"},
                            {"ZQ_OTHER", "1"}});
    // An empty value counts as set; without --encaixar the capture during a nest is not made.
    EXPECT_EQ(timers(harness::plannedLaunches(nullptr, env, 0)),
              (QStringList{"ZQ_TEST_RECUPERA@900", "ZQ_TEST_MOTOR@900", "ZQ_TEST_SPLIT@800",
                           "ZQ_TEST_ICONS@600", "ZQ_TEST_FILE@4000", "ZQ_PROPS_SHOT@1500",
                           "ZQ_PROPS_SHOT@2500"}));
}

// Twenty seconds add 20 000 ms to the delays a run without a nest has: ZQ_TEST_FILE goes from 4000
// to 24 000 and ZQ_TEST_SELECT from 2300 to 22 300. With 0.9999 s the addition is 999 ms, giving
// 4999.
TEST(LaunchTable, DelaysGrowWithTheSecondsOfTheCommandLineNest)
{
    const auto env = envOf({{"ZQ_TEST_PLTINFO", "/o"},
                            {"ZQ_TEST_FILE", "/o"},
                            {"ZQ_SHOT_DURING", "/d.png"},
                            {"ZQ_TEST_SELECT", "/s"}});
    const std::vector<Launch> launches = harness::plannedLaunches(nullptr, env, 20);
    const QStringList t = timers(launches);
    EXPECT_EQ(t.mid(0, 3),
              (QStringList{"ZQ_TEST_PLTINFO@24000", "ZQ_TEST_FILE@24000", "ZQ_SHOT_DURING@10500"}));
    // The selection script starts at D = 22 300 ms and quits on the application 5.6 s later.
    EXPECT_EQ(t[3], "ZQ_TEST_SELECT@22300");
    EXPECT_EQ(t.back(), "ZQ_TEST_SELECT@27900*");
    // One launch for each of the first three variables and thirteen for the selection script.
    EXPECT_EQ(launches.size(), 3u + 13u);
    // Fractions of a second round down.
    EXPECT_EQ(timers(harness::plannedLaunches(nullptr, envOf({{"ZQ_TEST_FILE", "/o"}}), 0.9999)),
              QStringList{"ZQ_TEST_FILE@4999"});
}

TEST(LaunchTable, SelectionDelayFallsBackUnlessPositive)
{
    const struct
    {
        const char* delay;
        int start;
    } cases[] = {{"0", 2300}, {"-5", 2300}, {"abc", 2300}, {"", 2300}, {"700", 700}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.delay);
        const auto env = envOf({{"ZQ_TEST_SELECT", "/s"}, {"ZQ_TEST_DELAY", c.delay}});
        // The first launch carries the start delay. A usable value replaces the default instead of
        // adding to it: 700 gives 700, not 3000.
        EXPECT_EQ(harness::plannedLaunches(nullptr, env, 0).front().delayMs, c.start);
    }
}

TEST(LaunchTable, ShotSeriesOnlyWithTheCommandLineNest)
{
    const auto env = envOf({{"ZQ_SHOT_SERIES", "/tmp/s"}, {"ZQ_SHOT_TIMES", "100,,300"}});
    // Both variables are set here, so the empty plan comes from the false flag alone.
    EXPECT_TRUE(harness::plannedShotSeries(nullptr, env, false).empty());
    // An empty time reads as 0: three pictures at 600, 500 and 800 ms.
    EXPECT_EQ(timers(harness::plannedShotSeries(nullptr, env, true)),
              (QStringList{"ZQ_SHOT_SERIES@600", "ZQ_SHOT_SERIES@500", "ZQ_SHOT_SERIES@800"}));
    // Without ZQ_SHOT_TIMES five pictures are planned.
    EXPECT_EQ(harness::plannedShotSeries(nullptr, envOf({{"ZQ_SHOT_SERIES", "x"}}), true).size(),
              5u);
}

TEST(Report, CheckLinesAndCounts)
{
    EXPECT_EQ(harness::checkLine(true, "T"), "OK   T\n");
    EXPECT_EQ(harness::checkLine(false, "T"), "FALHA T\n");
    // One counter goes through all four calls; "b" and "c" fail, hence 2.
    int failures = 0;
    testing::internal::CaptureStdout();
    harness::check(failures, true, "a");
    harness::check(failures, false, "b");
    harness::reportCheck(failures, false, "c");
    harness::reportCheckQuiet(failures, true, "d");
    std::fflush(stdout);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "OK   a\nFALHA b\nFALHA c\n  ok  d\n");
    EXPECT_EQ(failures, 2);
}

} // namespace
