// The line protocol of talvora-motor: every line it writes on standard output and the one
// command it reads on standard input. The engine client of Talvora speaks the other side and
// follows this file.
//
// A normal run writes, in this order:
//   FASE explorar
//   SOLUCAO <record>     the start layout, then each narrower exploration layout
//   FASE comprimir
//   SOLUCAO <record>     each narrower compression layout
//   SOLUCAO <record>     the final layout, twice (the same record both times)
//   FIM
// A stop request only leaves out the optional lines. A failed run writes one line,
// "ERRO <message>", before anything else, and nothing after it. Records are compact JSON on the
// same line (the external solution record); every line passes through protocol_text, so no
// echoed text can forge a line. The only input command is PARAR (see stop_watcher.h).
//
// Only the run's main thread prints.
#pragma once

#include <limits>
#include <string>
#include <string_view>

#include "engine/quenby/src/optimizer/run_report.h"
#include "engine/varnel/src/probs/spp/entities/strip_problem.h"
#include "engine/varnel/src/util/error.h"

namespace motor {

inline constexpr std::string_view kExplorePhaseLine = "FASE explorar";
inline constexpr std::string_view kCompressPhaseLine = "FASE comprimir";
inline constexpr std::string_view kSolutionPrefix = "SOLUCAO ";
inline constexpr std::string_view kEndLine = "FIM";
inline constexpr std::string_view kErrorPrefix = "ERRO ";
inline constexpr std::string_view kStopCommand = "PARAR";

// The printing rule of solutions: a final report is always printed; any other only when its
// strip width is smaller than best_reported_width (+infinity at the start of a run), which then
// falls to the printed width (a NaN width leaves it unchanged). Values other than the three
// report kinds print nothing.
void report_solution(float& best_reported_width, quenby::ReportKind kind,
                     const varnel::SPSolution& solution);

// The reporter of one run: FASE lines for the phases, SOLUCAO lines under the printing rule.
// Holds the run's best_reported_width, so it must outlive the run it reports.
class LineReporter
{
  public:
    quenby::RunReporter reporter();

  private:
    float best_reported_width_ = std::numeric_limits<float>::infinity();
};

void print_end();
// The single line of a failed run.
void print_error(const varnel::Error& error);
// That line as it is written, without the line feed.
std::string error_line(const varnel::Error& error);

} // namespace motor
