/*
 * Writes the engine's output lines through varnel::print_line. LineReporter hands its callbacks to
 * the run: one prints the phase lines, the other passes each layout to report_solution with the
 * reporter's own best width. What is printed therefore depends on the earlier reports of the same
 * run, while the end and error lines need no state.
 */
#include "engine/src/main/protocol.h"

#include "engine/varnel/src/probs/spp/io/ext_solution.h"
#include "engine/varnel/src/probs/spp/io/solution_io.h"
#include "engine/varnel/src/util/line_output.h"

namespace motor {

using quenby::ReportKind;

void report_solution(float& best_reported_width, ReportKind kind,
                     const varnel::SPSolution& solution)
{
    if (kind != ReportKind::Explore && kind != ReportKind::Compress && kind != ReportKind::Final)
        return;
    const float w = solution.strip_width();
    // The negated comparison also drops a NaN width, which is never smaller.
    if (kind != ReportKind::Final && !(w < best_reported_width))
        return;
    // A wider final layout is printed but leaves the best width alone.
    if (w < best_reported_width)
        best_reported_width = w;
    varnel::print_line(std::string(kSolutionPrefix) +
                       varnel::solution_json(varnel::export_solution(solution)));
}

quenby::RunReporter LineReporter::reporter()
{
    return quenby::RunReporter{
        [](quenby::Phase phase) {
            varnel::print_line(phase == quenby::Phase::Explore ? kExplorePhaseLine
                                                               : kCompressPhaseLine);
        },
        [this](ReportKind kind, const varnel::SPSolution& solution) {
            report_solution(best_reported_width_, kind, solution);
        },
    };
}

void print_end()
{
    varnel::print_line(kEndLine);
}

std::string error_line(const varnel::Error& error)
{
    return varnel::protocol_text(std::string(kErrorPrefix) + error.to_string());
}

void print_error(const varnel::Error& error)
{
    varnel::print_line(std::string(kErrorPrefix) + error.to_string());
}

} // namespace motor
