// Cost of the line intersections and of trimming on drafts of straight lines and curves laid out
// like a pattern sheet (neighbours cross, far lines do not).
#include <benchmark/benchmark.h>

#include "pattern/ops/line_editing.h"
#include "pattern/testing/sheet_draft.h"

namespace {

// One line against every line of the draft, as a tool that looks for meetings does.
void BM_LineIntersectionsAgainstDraft(benchmark::State& state)
{
    const pattern::Draft d = pattern::testing::sheetDraft(static_cast<int>(state.range(0)));
    std::size_t next = 0;
    for (auto _ : state) {
        const pattern::DraftLine& line = d.lines[next++ % d.lines.size()];
        std::size_t found = 0;
        for (const pattern::DraftLine& other : d.lines)
            if (other.id != line.id)
                found += pattern::lineIntersections(d, line, other).size();
        benchmark::DoNotOptimize(found);
    }
}
BENCHMARK(BM_LineIntersectionsAgainstDraft)->Arg(200)->Arg(2000)->Unit(benchmark::kMicrosecond);

// Two crossing curves: the full 160 × 160 segment comparison.
void BM_LineIntersectionsTwoCurves(benchmark::State& state)
{
    pattern::Draft d;
    const int a0 = d.addPoint({0, 0}), a1 = d.addPoint({100, 0});
    const int b0 = d.addPoint({0, 30}), b1 = d.addPoint({100, -30});
    const int a = d.addCurve(a0, a1, {30, 60}, {70, -60});
    const int b = d.addCurve(b0, b1, {30, -60}, {70, 60});
    for (auto _ : state)
        benchmark::DoNotOptimize(pattern::lineIntersections(d, *d.findLine(a), *d.findLine(b)));
}
BENCHMARK(BM_LineIntersectionsTwoCurves)->Unit(benchmark::kMicrosecond);

// The crossing list the trim tool computes on every repaint while it hovers.
void BM_LineCrossings(benchmark::State& state)
{
    const pattern::Draft d = pattern::testing::sheetDraft(static_cast<int>(state.range(0)));
    std::size_t next = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(pattern::lineCrossings(d, d.lines[next++ % d.lines.size()].id));
}
BENCHMARK(BM_LineCrossings)->Arg(200)->Arg(2000)->Unit(benchmark::kMicrosecond);

// One trim in the middle of a line; the copy of the draft that each trim needs is not timed.
void BM_TrimLine(benchmark::State& state)
{
    const pattern::Draft sheet = pattern::testing::sheetDraft(static_cast<int>(state.range(0)));
    std::size_t next = 0;
    pattern::Draft d; // outside the loop, so that dropping the last copy is not timed either
    for (auto _ : state) {
        state.PauseTiming();
        d = sheet;
        const pattern::DraftLine line = d.lines[next++ % d.lines.size()];
        const core::Vec2 click = d.pointOnLine(line, 0.5);
        state.ResumeTiming();
        benchmark::DoNotOptimize(pattern::trimLine(d, line.id, click));
    }
}
BENCHMARK(BM_TrimLine)->Arg(200)->Arg(2000)->Unit(benchmark::kMicrosecond);

} // namespace
