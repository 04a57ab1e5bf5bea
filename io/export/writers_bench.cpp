// Writing a large marker in every format: 600 generated pieces of 19 to 72 points on a
// 1500 mm fabric, the HP-GL plot cut into two paper strips with labels.
#include <benchmark/benchmark.h>

#include "io/export/dxf_aama_writer.h"
#include "io/export/iso6983_writer.h"
#include "io/export/iso_faca_writer.h"
#include "io/export/plt_writer.h"
#include "marker/layout/generated_pieces.h"

namespace {

// The static is built on the first call and returned by reference, so the four benchmarks measure
// the same pieces and later calls generate nothing.
const std::vector<MarkerPiece>& marker()
{
    static const std::vector<MarkerPiece> pieces = core::makeTestPieces(600, 1500, 42).pieces;
    return pieces;
}

// Takes the writer as a callable from pieces to text. The text is built anew in each iteration,
// and DoNotOptimize keeps the compiler from dropping that work as unused.
template <typename Write> void run(benchmark::State& state, Write write)
{
    size_t bytes = 0;
    for (auto _ : state) {
        const std::string text = write(marker());
        bytes = text.size();
        benchmark::DoNotOptimize(text.data());
    }
    state.counters["bytes"] = static_cast<double>(bytes);
    // Total throughput is taken from the size of the last text, which holds while each iteration
    // writes the same length.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes));
}

void BM_PltTwoStrips(benchmark::State& state)
{
    PltOptions o;
    // Narrower than the 1500 mm marker, so one strip cannot hold it, while two reach 1800.
    o.paper = 900;
    run(state, [&](const auto& p) { return core::plt::markerText(p, 1500, o); });
}

void BM_DxfAama(benchmark::State& state)
{
    run(state,
        [](const auto& p) { return core::dxf::writeAama(p, 1500, dxfDefaultContents(), "risco"); });
}

void BM_Iso6983(benchmark::State& state)
{
    run(state, [](const auto& p) {
        return core::iso::write6983(p, 1500, genericIsoProfile(), isoDefaultContents(), "risco");
    });
}

void BM_IsoFaca(benchmark::State& state)
{
    run(state, [](const auto& p) {
        return core::iso::writeFaca(p, 1500, FacaOptions{}, isoDefaultContents());
    });
}

BENCHMARK(BM_PltTwoStrips)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DxfAama)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Iso6983)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_IsoFaca)->Unit(benchmark::kMillisecond);

} // namespace
