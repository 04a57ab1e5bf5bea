// The marker's per-drag costs on markers of generated pieces (seed 42, 1500 mm fabric, laid in
// columns 6 mm apart): the conflict refresh around a moved piece, on the laid columns and with
// half the pieces pushed into their neighbours, and the slide until contact in the four
// directions with the push's 5000 mm reach. The side panel's target for one slide is 16 ms.
#include <benchmark/benchmark.h>

#include <vector>

#include "core/geometry/vec2.h"
#include "marker/document.h"
#include "marker/layout/generated_pieces.h"

namespace {

// With `overlapping`, every other piece is pushed 20 mm into its neighbours, so that the
// refresh tests outlines and not only boxes.
void fill(Document& d, int count, bool overlapping)
{
    d.addPieces(core::makeTestPieces(count, d.fabricWidth(), 42).pieces, false);
    if (!overlapping)
        return;
    for (int i = 1; i < count; i += 2) {
        PieceState s = d.piece(i)->state;
        s.x += 20;
        s.y += 20;
        d.applyState(i, s);
    }
}

void BM_RefreshConflicts(benchmark::State& state)
{
    Document d;
    fill(d, static_cast<int>(state.range(0)), state.range(1) != 0);
    const int n = static_cast<int>(d.pieces().size());
    state.counters["conflicts"] = d.conflictCount();
    int i = 0;
    for (auto _ : state) {
        // As after a move of piece i from where it lies now.
        d.refreshConflicts(i, d.piece(i)->bounds);
        i = (i + 7) % n;
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_RefreshConflicts)->ArgsProduct({{200, 2000}, {0, 1}});

void BM_SlideUntilContact(benchmark::State& state)
{
    Document d;
    fill(d, static_cast<int>(state.range(0)), false);
    const int n = static_cast<int>(d.pieces().size());
    const core::Vec2 directions[4] = {{-1, 0}, {1, 0}, {0, -1}, {0, 1}};
    int k = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(d.slideUntilContact((k / 4 * 7) % n, directions[k % 4], 5000));
        ++k;
    }
    state.counters["worst_ms"] = d.worstSlideMs();
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_SlideUntilContact)->Arg(200)->Arg(2000);

} // namespace
