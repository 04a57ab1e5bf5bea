// Relinking runs after every edit that changes the drawing (and again after the seam links).
// These measure a pass over drawings of n curved outlines, each with a linked piece, when one
// corner moved (one piece rebuilt and written back) and when nothing changed (every piece rebuilt
// and found identical).
#include "pattern/relink.h"

#include <benchmark/benchmark.h>

#include "pattern/faces.h"
#include "pattern/piece_from_faces.h"

namespace {

using core::Vec2;

// n closed outlines side by side, each two straight sides and two curves, with a linked piece
// made from each region and a notch on every edge.
pattern::Draft linkedOutlines(int n)
{
    pattern::Draft d;
    for (int i = 0; i < n; ++i) {
        const double x = 300.0 * i;
        const int a = d.addPoint({x, 0});
        const int b = d.addPoint({x + 200, 0});
        const int c = d.addPoint({x + 220, 400});
        const int e = d.addPoint({x - 20, 400});
        d.addLine(a, b);
        d.addCurve(b, c, {x + 260, 120}, {x + 180, 300});
        d.addLine(c, e);
        d.addCurve(e, a, {x + 40, 300}, {x - 60, 120});
    }
    for (const pattern::Face& f : pattern::extractFaces(d, 0.01)) {
        pattern::PatternPiece p = pattern::pieceFromFace(f, "", "", 10);
        p.ligado = true;
        p.pontoInterno = pattern::interiorPoint(f.outline);
        for (const pattern::PieceEdge& e : p.arestas) {
            pattern::PieceNotch notch;
            notch.aresta = e.id;
            notch.pos = 20;
            p.piques.push_back(notch);
        }
        d.addPiece(p);
    }
    return d;
}

void BM_RelinkAfterMove(benchmark::State& state)
{
    pattern::Draft d = linkedOutlines(static_cast<int>(state.range(0)));
    const int corner = d.nearestPoint({200, 0}, 1e-6);
    double dx = 5;
    for (auto _ : state) {
        d.movePoint(corner, d.pointPos(corner) + Vec2{dx, 0});
        dx = -dx;
        benchmark::DoNotOptimize(pattern::relinkPieces(d));
    }
    state.counters["pieces"] = static_cast<double>(d.pieces.size());
}
BENCHMARK(BM_RelinkAfterMove)->Arg(1)->Arg(8)->Arg(32)->Unit(benchmark::kMillisecond);

void BM_RelinkUnchanged(benchmark::State& state)
{
    pattern::Draft d = linkedOutlines(static_cast<int>(state.range(0)));
    pattern::relinkPieces(d);
    for (auto _ : state)
        benchmark::DoNotOptimize(pattern::relinkPieces(d));
}
BENCHMARK(BM_RelinkUnchanged)->Arg(1)->Arg(8)->Arg(32)->Unit(benchmark::kMillisecond);

} // namespace
