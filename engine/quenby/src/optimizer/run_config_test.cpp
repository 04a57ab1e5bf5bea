/*
 * Pins the run configuration's defaults and derived values by exact comparison, so a changed
 * constant in the header must be changed here too.
 */
#include "engine/quenby/src/optimizer/run_config.h"

#include <gtest/gtest.h>

namespace quenby {
namespace {

TEST(RunConfig, CommandLineValuesReachBothSeparators)
{
    RunConfig c = RunConfig::from_command_line(5.0, 3, 42);
    EXPECT_EQ(c.time_limit, 5.0);
    EXPECT_EQ(c.workers, 3u);
    EXPECT_EQ(c.seed, 42u);
    // The third value is the worker count passed in; the 3 before it is the attempt limit, which
    // the call leaves alone.
    EXPECT_EQ(c.explore_separator, (SeparatorSettings{200, 3, 3, {50, 25, 3}}));
    EXPECT_EQ(c.compress_separator, (SeparatorSettings{100, 5, 3, {50, 25, 3}}));
    EXPECT_EQ(c.lbf_sampling, (SamplingCounts{1000, 0, 3}));
    EXPECT_EQ(c.item_surrogate, c.strip_surrogate);
    EXPECT_EQ(c.item_surrogate.pole_limits[1].second, 0.8f);
    // Widening 0.8f to double exposes its rounding, so a share stored as double 0.8 would fail.
    EXPECT_EQ(static_cast<double>(c.explore_share), 0.800000011920929);
}

TEST(RunConfig, SeparationSetsBothOffsets)
{
    RunConfig c = RunConfig::from_command_line(60.0, 1, 1);
    c.set_separation(4.0f);
    EXPECT_EQ(c.item_shape.offset_distance, std::optional<float>(2.0f));
    EXPECT_EQ(c.strip_shape.offset_distance, std::optional<float>(2.0f));
    EXPECT_EQ(c.item_shape.max_area_change, std::optional<float>(0.001f));
    EXPECT_FALSE(c.strip_shape.max_area_change.has_value());
    EXPECT_FALSE(c.strip_shape.concavity_closing.has_value());
    // Zero on the same object must clear the earlier 2.0, not store 0.0.
    c.set_separation(0.0f);
    EXPECT_FALSE(c.item_shape.offset_distance.has_value());
    EXPECT_FALSE(c.strip_shape.offset_distance.has_value());
}

} // namespace
} // namespace quenby
