/*
 * Checks how errors gain outer levels and how results carry values or errors through the
 * propagation macros. Small functions that fail on odd numbers stand in for fallible operations.
 */
#include "engine/varnel/src/util/error.h"

#include <gtest/gtest.h>

#include <memory>

namespace varnel {
namespace {

TEST(Error, PlainMessageHasNoCause)
{
    Error e("item IDs must be unique");
    EXPECT_EQ(e.message(), "item IDs must be unique");
    EXPECT_TRUE(e.causes().empty());
    EXPECT_EQ(e.to_string(), "item IDs must be unique");
}

TEST(Error, ContextAddsOuterLevels)
{
    Error e = Error("invalid digit found in string").context("núcleos");
    EXPECT_EQ(e.message(), "núcleos");
    EXPECT_EQ(e.causes(), std::vector<std::string>{"invalid digit found in string"});
    // Called on a named error, this picks the copying overload; the temporary above used the
    // moving one.
    Error outer = e.context("top");
    EXPECT_EQ(outer.to_string(), "top: núcleos: invalid digit found in string");
    // The copy overload leaves the inner error alone.
    EXPECT_EQ(e.to_string(), "núcleos: invalid digit found in string");
}

Result<int> half(int x)
{
    if (x % 2 != 0)
        return Error("odd");
    return x / 2;
}

// 8 gives 4 and then 2. 6 gives 3, which the second step refuses, so the error names that step.
Result<int> quarter(int x)
{
    VARNEL_TRY(int h, half(x).context("first half"));
    VARNEL_TRY(int q, half(h).context("second half"));
    return q;
}

Result<void> check_even(int x)
{
    // The int is dropped; an error passes on into the Result<void>.
    VARNEL_CHECK(half(x));
    return ok();
}

TEST(Result, PropagatesValuesAndErrors)
{
    Result<int> good = quarter(8);
    ASSERT_TRUE(good.ok());
    EXPECT_EQ(*good, 2);
    Result<int> bad = quarter(6);
    ASSERT_FALSE(bad.ok());
    EXPECT_EQ(bad.error().to_string(), "second half: odd");
    EXPECT_TRUE(check_even(4).ok());
    EXPECT_EQ(check_even(3).error().to_string(), "odd");
}

TEST(Result, HoldsMoveOnlyValues)
{
    Result<std::unique_ptr<int>> r = std::make_unique<int>(5);
    ASSERT_TRUE(r.ok());
    // The move selects the rvalue value(), as a unique_ptr cannot be copied out.
    std::unique_ptr<int> p = std::move(r).value();
    EXPECT_EQ(*p, 5);
}

} // namespace
} // namespace varnel
