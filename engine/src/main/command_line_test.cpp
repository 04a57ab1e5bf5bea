/*
 * Feeds argument lists straight to the parser and compares each resulting field or the full error
 * text. Table rows hold only what follows the instance path, since with_path supplies the first
 * two arguments. The default worker count depends on the machine, so it is asked for at run time
 * instead of being written in the table.
 */
#include "engine/src/main/command_line.h"

#include <gtest/gtest.h>

#include <chrono>

namespace motor {
namespace {

// Puts the options at index 2, where the parser starts reading pairs.
std::vector<std::string> with_path(std::vector<std::string> rest)
{
    std::vector<std::string> args{"talvora-motor", "in.json"};
    args.insert(args.end(), rest.begin(), rest.end());
    return args;
}

TEST(CommandLine, DefaultsAndAdjustments)
{
    struct Case
    {
        std::vector<std::string> rest;
        double time_limit;
        std::size_t workers; // 0: the default
        std::uint64_t seed;
    } cases[] = {
        {{}, 60.0, 0, 1},
        {{"--tempo"}, 60.0, 0, 1}, // lone option without value: ignored
        {{"anything"}, 60.0, 0, 1},
        {{"--tempo", "0.5"}, 1.0, 0, 1},
        {{"--tempo", "-3"}, 1.0, 0, 1},
        {{"--tempo", "nan"}, 1.0, 0, 1},
        {{"--tempo", "1e1"}, 10.0, 0, 1},
        {{"--tempo", "inf"}, kMaxTimeLimitSeconds, 0, 1},
        {{"--tempo", "1e400"}, kMaxTimeLimitSeconds, 0, 1},
        {{"--tempo", "5", "--nucleos", "3", "--tempo", "7"}, 7.0, 3, 1},
        {{"--nucleos", "0"}, 60.0, 1, 1},
        {{"--nucleos", "+4"}, 60.0, 4, 1},
        {{"--nucleos", "18446744073709551615"}, 60.0, kMaxWorkers, 1},
        {{"--semente", "18446744073709551615"}, 60.0, 0, 18446744073709551615ull},
        {{"--semente", "9", "--foo"}, 60.0, 0, 9}, // odd trailing name: ignored
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.rest));
        varnel::Result<CommandLine> r = parse_command_line(with_path(c.rest));
        // Must stop the test on failure, as the lines below read the value through r.
        ASSERT_TRUE(r.ok()) << r.error().to_string();
        EXPECT_EQ(r->input_path, "in.json");
        EXPECT_EQ(r->time_limit, c.time_limit);
        // Zero can serve as the marker because the parser never returns fewer than one worker.
        EXPECT_EQ(r->workers, c.workers == 0 ? default_workers() : c.workers);
        EXPECT_EQ(r->seed, c.seed);
    }
}

TEST(CommandLine, PathIsNeverAnOption)
{
    // Were "--tempo" read as an option here, "--nucleos" would become its value and fail to parse
    // as a number.
    varnel::Result<CommandLine> r = parse_command_line({"m", "--tempo", "--nucleos", "2"});
    ASSERT_TRUE(r.ok());
    EXPECT_EQ(r->input_path, "--tempo");
    EXPECT_EQ(r->workers, 2u);
}

TEST(CommandLine, ErrorsCarryTheProtocolMessages)
{
    // Pairs are handled from left to right, so in the last row "--bad" is reported before the
    // invalid "x" is reached. In the row with "--nucleos" as a value, the tempo error comes first
    // and the odd "4" plays no part. 18446744073709551616 is 2^64, one more than the largest
    // 64-bit value.
    struct Case
    {
        std::vector<std::string> rest;
        const char* message;
    } cases[] = {
        {{"--foo", "1"}, "opção desconhecida: --foo"},
        {{"--TEMPO", "1"}, "opção desconhecida: --TEMPO"},
        {{"--tempo=5", "1"}, "opção desconhecida: --tempo=5"},
        {{"--tempo", "2,5"}, "tempo: invalid float literal"},
        {{"--tempo", ""}, "tempo: cannot parse float from empty string"},
        {{"--tempo", "--nucleos", "4"}, "tempo: invalid float literal"},
        {{"--nucleos", "-1"}, "núcleos: invalid digit found in string"},
        {{"--nucleos", "18446744073709551616"}, "núcleos: number too large to fit in target type"},
        {{"--semente", "18446744073709551616"}, "semente: number too large to fit in target type"},
        {{"--semente", ""}, "semente: cannot parse integer from empty string"},
        {{"--tempo", "1", "--bad", "2", "--tempo", "x"}, "opção desconhecida: --bad"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.rest));
        varnel::Result<CommandLine> r = parse_command_line(with_path(c.rest));
        ASSERT_FALSE(r.ok());
        // Compares the whole text, including the option's context in front of the number error.
        EXPECT_EQ(r.error().to_string(), c.message);
    }
    varnel::Result<CommandLine> none = parse_command_line({"talvora-motor"});
    ASSERT_FALSE(none.ok());
    EXPECT_EQ(none.error().to_string(), kUsage);
}

TEST(CommandLine, TimeLimitDurationSplitsSecondsAndNanoseconds)
{
    using std::chrono::nanoseconds;
    EXPECT_EQ(time_limit_duration(1.0), nanoseconds(1'000'000'000));
    EXPECT_EQ(time_limit_duration(2.5), nanoseconds(2'500'000'000));
    // The largest limit is 1e18 ns, still below the signed 64-bit maximum of about 9.22e18.
    EXPECT_EQ(time_limit_duration(kMaxTimeLimitSeconds), nanoseconds(1'000'000'000'000'000'000));
}

} // namespace
} // namespace motor
