/*
 * Runs readOptions over a table of command lines and compares the result, the stored values and
 * the text on standard error. Each row starts from fresh variables, so no row depends on another.
 */
#include "tools/nest_compare/options.h"

#include <gtest/gtest.h>

namespace nestcompare {
namespace {

// The pairs after the program name reach their options in order; the first key no option takes
// ends the reading with a message.
TEST(ReadOptions, PairsReachTheirOptions)
{
    // The fields after `args` are what is expected once the reading ends, including the defaults
    // of options that were not reached.
    struct Row
    {
        const char* name;
        QStringList args;
        bool ok;
        QString motor;
        QStringList budgets;
        double gap;
        int extras;
        std::string message;
    };
    const Row rows[] = {
        {"none", {"prog"}, true, "", {"10"}, 2, 0, ""},
        {"every kind",
         {"prog", "--motor", "/m", "--budgets", "5,,60", "--gap", "1", "--gap", "0.5"},
         true,
         "/m",
         {"5", "60"},
         0.5,
         0,
         ""},
        {"a last key without value", {"prog", "--gap", "3", "--motor"}, true, "", {"10"}, 3, 0, ""},
        {"an unknown key stops the reading",
         {"prog", "--gpa", "3", "--motor", "/m"},
         false,
         "",
         {"10"},
         2,
         0,
         "unknown option --gpa\n"},
        {"a refused option counts as unknown",
         {"prog", "--extra", "x", "--extra", "y", "--extra", "z"},
         false,
         "",
         {"10"},
         2,
         3,
         "unknown option --extra\n"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        QString motor;
        QStringList budgets{"10"};
        // These starting values reappear in the table wherever a key was not given: {"10"} for the
        // budgets and 2 for the gap.
        double gap = 2;
        int extras = 0;
        // Accepts its first two values and refuses the third. The count still reaches 3, because
        // the option is called before its refusal is known.
        const Option extra{"--extra", [&extras](const QString&) { return ++extras < 3; }};
        ::testing::internal::CaptureStderr();
        const bool ok =
            readOptions(r.args, {textOption("--motor", motor), listOption("--budgets", budgets),
                                 doubleOption("--gap", gap), extra});
        EXPECT_EQ(::testing::internal::GetCapturedStderr(), r.message);
        EXPECT_EQ(ok, r.ok);
        EXPECT_EQ(motor, r.motor);
        EXPECT_EQ(budgets, r.budgets);
        EXPECT_EQ(gap, r.gap);
        EXPECT_EQ(extras, r.extras);
    }
}

} // namespace
} // namespace nestcompare
