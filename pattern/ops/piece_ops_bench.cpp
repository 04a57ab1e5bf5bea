// Cost of the piece operations the drafting canvas runs while the user points (dart, pleat and
// spread previews, the nearest contour point) and of a cut, on a wavy disc of n vertices with
// every other edge a curve.
#include <benchmark/benchmark.h>

#include <cmath>
#include <string>
#include <vector>

#include "pattern/ops/piece_cut.h"
#include "pattern/ops/piece_darts.h"
#include "pattern/ops/piece_frame.h"
#include "pattern/ops/piece_spread.h"
#include "pattern/ops/testing/piece_fixture.h"

namespace {

using core::Vec2;

pattern::PatternPiece wavyDisc(int n)
{
    std::vector<Vec2> corners;
    for (int i = 0; i < n; ++i) {
        const double a = 2 * 3.14159265358979 * i / n;
        const double r = 300 + 8 * std::sin(a * 7);
        corners.push_back({r * std::cos(a), r * std::sin(a)});
    }
    pattern::PatternPiece piece = pattern::testing::polygonPiece(corners, 10, pattern::CornerKind::Prolongado);
    for (int i = 0; i < n; i += 2) {
        pattern::PieceEdge& e = piece.arestas[static_cast<std::size_t>(i)];
        const Vec2 a = corners[static_cast<std::size_t>(i)];
        const Vec2 b = corners[static_cast<std::size_t>((i + 1) % n)];
        e.tipo = pattern::LineKind::Curva;
        e.c1 = a + (b - a) / 3.0 + a * 0.01;
        e.c2 = a + (b - a) * (2.0 / 3.0) + b * 0.01;
    }
    piece.fio = {{0, -100}, {0, 100}, pattern::GrainMode::Reto};
    return piece;
}

// The middle of the straight edge about that fraction of the way round, exactly on the contour
// as the canvas's picks are.
Vec2 contourPoint(const pattern::PatternPiece& piece, double fraction = 0.37)
{
    const std::size_t n = piece.vertices.size();
    const std::size_t k = static_cast<std::size_t>(fraction * static_cast<double>(n)) | 1;
    return (piece.vertices[k].pos + piece.vertices[(k + 1) % n].pos) / 2.0;
}

// Measures op (which answers whether it succeeded); a refusal would measure the wrong path.
template <class Op> void run(benchmark::State& state, const Op& op)
{
    if (!op()) {
        state.SkipWithError("the operation refused");
        return;
    }
    for (auto _ : state)
        benchmark::DoNotOptimize(op());
}

void BM_NearestOnContour(benchmark::State& state)
{
    const pattern::PatternPiece piece = wavyDisc(static_cast<int>(state.range(0)));
    const Vec2 p = contourPoint(piece) * 0.98;
    for (auto _ : state)
        benchmark::DoNotOptimize(pattern::pieceops::inwardNormalAt(piece, p));
}
BENCHMARK(BM_NearestOnContour)->Arg(40)->Arg(400)->Unit(benchmark::kMicrosecond);

void BM_AddDart(benchmark::State& state)
{
    const pattern::PatternPiece piece = wavyDisc(static_cast<int>(state.range(0)));
    const Vec2 at = contourPoint(piece);
    const Vec2 apex = at * 0.8;
    pattern::PatternPiece out;
    run(state, [&] { return pattern::pieceops::addDart(piece, at, apex, 2, out, nullptr); });
}
BENCHMARK(BM_AddDart)->Arg(40)->Arg(400)->Unit(benchmark::kMicrosecond);

void BM_AddPleat(benchmark::State& state)
{
    const pattern::PatternPiece piece = wavyDisc(static_cast<int>(state.range(0)));
    const Vec2 a = contourPoint(piece);
    const Vec2 b = contourPoint(piece, 0.87);
    pattern::PatternPiece out;
    run(state, [&] { return pattern::pieceops::addPleat(piece, a, b, 10, false, out, nullptr); });
}
BENCHMARK(BM_AddPleat)->Arg(40)->Arg(400)->Unit(benchmark::kMicrosecond);

void BM_Spread(benchmark::State& state)
{
    const pattern::PatternPiece piece = wavyDisc(static_cast<int>(state.range(0)));
    const Vec2 hinge = contourPoint(piece);
    const Vec2 end = contourPoint(piece, 0.87);
    pattern::PatternPiece out;
    run(state, [&] { return pattern::pieceops::spread(piece, hinge, end, 0.1, out, nullptr); });
}
BENCHMARK(BM_Spread)->Arg(40)->Arg(400)->Unit(benchmark::kMicrosecond);

void BM_Cut(benchmark::State& state)
{
    const pattern::PatternPiece piece = wavyDisc(static_cast<int>(state.range(0)));
    const Vec2 first = contourPoint(piece);
    const Vec2 second = contourPoint(piece, 0.87);
    pattern::PatternPiece a;
    pattern::PatternPiece b;
    run(state, [&] { return pattern::pieceops::cut(piece, first, second, a, b, nullptr); });
}
BENCHMARK(BM_Cut)->Arg(40)->Arg(400)->Unit(benchmark::kMicrosecond);

} // namespace
