// Building the pieces of large drawings, as the import dialog does again on every change of a
// reading option: a plotted marker of N named pieces, each with its label, grain line and an
// internal line outside any block, and an AAMA file of N piece blocks with theirs. The figure
// to watch is the time per piece as N grows: every step of the build is to stay near linear.
#include "io/import/piece_builder.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

using core::Vec2;

// A piece outline of 44 points on a grid cell of 400 mm, a little different in each piece.
std::vector<Vec2> outline(int i, double x, double y)
{
    std::vector<Vec2> points = {{x, y}, {x + 300, y}, {x + 300, y + 200 + i % 7}};
    for (int k = 0; k < 41; ++k)
        points.push_back({x - 0.1 * k, y + 200 - 5 * k});
    return points;
}

core::dxf::Contour contour(std::vector<Vec2> points, bool closed, const std::string& layer,
                           const std::string& block)
{
    core::dxf::Contour c;
    c.points = std::move(points);
    c.closed = closed;
    c.layer = layer;
    c.block = block;
    return c;
}

core::dxf::File drawing(int pieces, bool blocks)
{
    core::dxf::File f;
    f.headerUnit = 4;
    f.aama = blocks;
    if (!blocks)
        f.formatTag = "PLT (HP-GL)";
    for (int i = 0; i < pieces; ++i) {
        const double x = (i % 100) * 400.0, y = (i / 100) * 400.0;
        const std::string block = blocks ? "P" + std::to_string(i) + "_M#1" : "";
        const std::string layer = blocks ? "1" : "P1";
        f.contours.push_back(contour(outline(i, x, y), true, layer, block));
        f.openLines.push_back(
            contour({{x + 50, y + 100}, {x + 250, y + 100}}, false, blocks ? "7" : "FIO", block));
        f.openLines.push_back(
            contour({{x + 100, y + 50}, {x + 100, y + 150}}, false, blocks ? "8" : "P1", block));
        const std::string name = "PECA " + std::to_string(i);
        if (blocks) {
            f.texts.push_back({{x + 150, y + 60}, "Piece Name: " + name, "1", block});
            f.texts.push_back({{x + 150, y + 40}, "Size: M", "1", block});
        } else {
            f.texts.push_back({{x + 150, y + 60}, name + " TAM M", "P1", ""});
        }
    }
    return f;
}

void build(benchmark::State& state, bool blocks)
{
    const int pieces = static_cast<int>(state.range(0));
    const core::dxf::File f = drawing(pieces, blocks);
    core::importer::ImportOptions options;
    std::size_t built = 0;
    for (auto _ : state) {
        const core::importer::ImportResult r = core::importer::buildPieces(f, "risco", options);
        built = r.pieces.size();
        benchmark::DoNotOptimize(built);
    }
    state.counters["pieces"] = static_cast<double>(built);
    // Seconds per piece.
    state.counters["per_piece"] = benchmark::Counter(static_cast<double>(pieces),
                                                     benchmark::Counter::kIsIterationInvariantRate |
                                                         benchmark::Counter::kInvert);
}

void BM_BuildPlottedMarker(benchmark::State& state)
{
    build(state, false);
}
BENCHMARK(BM_BuildPlottedMarker)->Arg(500)->Arg(2000)->Arg(8000)->Unit(benchmark::kMillisecond);

void BM_BuildAamaBlocks(benchmark::State& state)
{
    build(state, true);
}
BENCHMARK(BM_BuildAamaBlocks)->Arg(500)->Arg(2000)->Arg(8000)->Unit(benchmark::kMillisecond);

} // namespace
