/*
 * Captures standard output around the printing calls and compares it as exact text. The layouts
 * come from two_widths, and the expected records from solution_line, which uses the same export
 * and JSON functions as the code under test. These tests therefore settle which lines appear and
 * in what order, not whether a record's contents are right.
 */
#include "engine/src/main/protocol.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>

#include "engine/quenby/src/quantify/testing/problems.h"
#include "engine/varnel/src/probs/spp/io/ext_solution.h"
#include "engine/varnel/src/probs/spp/io/solution_io.h"

namespace motor {
namespace {

using quenby::ReportKind;

struct Widths
{
    varnel::SPSolution at100;
    varnel::SPSolution at90;
};

Widths two_widths()
{
    varnel::SPProblem p =
        quenby::testing::make_problem(100.0f, 50.0f, {{quenby::testing::rect_item(0, 10, 10), 1}});
    // The first snapshot is taken at width 100, before the same problem is narrowed to 90.
    Widths w{p.save(), {}};
    EXPECT_TRUE(p.change_strip_width(90.0f).ok());
    w.at90 = p.save();
    return w;
}

std::string solution_line(const varnel::SPSolution& s)
{
    return "SOLUCAO " + varnel::solution_json(varnel::export_solution(s)) + "\n";
}

TEST(ReportSolution, PrintsOnlyNarrowerLayoutsExceptFinalOnes)
{
    const Widths w = two_widths();
    struct Step
    {
        // Kept as a number so that the steps can include 1 and 2, which must print nothing even
        // for a narrower layout.
        int kind;
        const varnel::SPSolution* solution;
        bool printed;
        float best_after;
    };
    // The steps share one best width. The first 100 prints, an equal 100 does not, and 90 prints
    // and lowers the best to 90. Kind 4 then prints the layout of width 100 and the best stays at
    // 90.
    const Step steps[] = {
        {0, &w.at100, true, 100.0f}, {0, &w.at100, false, 100.0f}, {3, &w.at100, false, 100.0f},
        {1, &w.at90, false, 100.0f}, {2, &w.at90, false, 100.0f},  {3, &w.at90, true, 90.0f},
        {4, &w.at100, true, 90.0f},  {4, &w.at90, true, 90.0f},
    };
    float best = std::numeric_limits<float>::infinity();
    for (const Step& s : steps) {
        SCOPED_TRACE(::testing::Message()
                     << "kind " << s.kind << " width " << s.solution->strip_width());
        ::testing::internal::CaptureStdout();
        report_solution(best, static_cast<ReportKind>(s.kind), *s.solution);
        const std::string out = ::testing::internal::GetCapturedStdout();
        EXPECT_EQ(out, s.printed ? solution_line(*s.solution) : "");
        EXPECT_EQ(best, s.best_after);
    }
}

TEST(LineReporter, PrintsPhasesAndKeepsTheBestWidthOfItsRun)
{
    const Widths w = two_widths();
    LineReporter lines;
    const quenby::RunReporter report = lines.reporter();
    ::testing::internal::CaptureStdout();
    report.phase(quenby::Phase::Explore);
    report.solution(ReportKind::Explore, w.at100);
    report.phase(quenby::Phase::Compress);
    report.solution(ReportKind::Compress, w.at100); // not narrower than the start
    // Printed although its width only equals the best, because a final report skips the
    // comparison.
    report.solution(ReportKind::Final, w.at100);
    print_end();
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "FASE explorar\n" + solution_line(w.at100) +
                                                            "FASE comprimir\n" +
                                                            solution_line(w.at100) + "FIM\n");
}

TEST(ErrorLine, IsOneLineWhateverTheMessage)
{
    const varnel::Error e = varnel::Error("bad\nFIM").context("could not read input file");
    // The context goes in front of the message, and the line feed becomes a backslash followed by
    // the letter n.
    EXPECT_EQ(error_line(e), "ERRO could not read input file: bad\\nFIM");
    ::testing::internal::CaptureStdout();
    print_error(e);
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), error_line(e) + "\n");
}

} // namespace
} // namespace motor
