// The readers take whole files up to 300 MB, so their time must grow linearly with the file.
// These read generated files of growing size; the time per entity (or per code) should stay flat.
#include "io/import/dxf_reader.h"
#include "io/import/iso_faca_reader.h"
#include "io/import/stroke_chaining.h"
#include "io/import/testing/dxf_text.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <numbers>
#include <string>

namespace {

using namespace core::dxf::testing;

// n pieces, each a block whose outline is 40 loose LINE segments to be chained, inserted once;
// the pieces lie on a square grid, as on a marker, which keeps the chaining tolerance (relative to
// the drawing's size) well below the segment length.
std::string segmentedPieces(int n)
{
    std::string blocks, inserts;
    for (int i = 0; i < n; ++i) {
        std::string body;
        for (int k = 0; k < 40; ++k) {
            const double a = 2 * std::numbers::pi * k / 40, b = 2 * std::numbers::pi * (k + 1) / 40;
            body +=
                line(100 * std::cos(a), 100 * std::sin(a), 100 * std::cos(b), 100 * std::sin(b));
        }
        body += text("Piece Name: P" + std::to_string(i));
        const std::string name = "P" + std::to_string(i);
        blocks += block(name, body);
        const int columns = static_cast<int>(std::ceil(std::sqrt(n)));
        inserts += insert(name, 300.0 * (i % columns), 300.0 * (i / columns));
    }
    return section("BLOCKS", blocks) + entities(inserts);
}

void BM_DxfSegmentedPieces(benchmark::State& state)
{
    const std::string text = segmentedPieces(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        core::dxf::File f;
        std::string error;
        benchmark::DoNotOptimize(core::dxf::readText(text, f, error));
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
    state.counters["entities"] = static_cast<double>(state.range(0) * 42);
}
BENCHMARK(BM_DxfSegmentedPieces)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

// n strokes that all start and end at one point: the worst case of the end-point grid.
void BM_ChainStrokesAtOnePoint(benchmark::State& state)
{
    std::vector<core::dxf::Contour> strokes(static_cast<std::size_t>(state.range(0)));
    for (std::size_t i = 0; i < strokes.size(); ++i)
        strokes[i].points = {{0, 0}, {1.0 + static_cast<double>(i), 1}, {0, 0}};
    for (auto _ : state) {
        core::dxf::File f;
        core::dxf::chainOpenPaths(strokes, 1e-6, 1e-6, f);
        benchmark::DoNotOptimize(f.contours.size());
    }
}
BENCHMARK(BM_ChainStrokesAtOnePoint)
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(100000)
    ->Unit(benchmark::kMillisecond);

// A marker of n pieces of 20 cut positions each.
void BM_IsoFacaPieces(benchmark::State& state)
{
    std::string text = "H1*G71*M70*";
    for (int i = 0; i < state.range(0); ++i) {
        text += "N" + std::to_string(i + 1) + "*M15*X" + std::to_string(3000 * i) + "Y0*M14*";
        for (int k = 1; k <= 20; ++k)
            text += "X" + std::to_string(3000 * i + 100 * k) + "Y" + std::to_string(37 * k) + "*";
        text += "M15*";
    }
    for (auto _ : state) {
        core::dxf::File f;
        std::string error;
        benchmark::DoNotOptimize(core::iso::readFaca(text, f, error));
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_IsoFacaPieces)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

} // namespace
