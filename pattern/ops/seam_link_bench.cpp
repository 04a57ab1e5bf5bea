// Cost of the seam links: the pass of applyLinks that follows every edit when each link already
// has its length (1 to 32 collars, each following a front and a back of 60 vertices graded in
// five sizes), and one application that has to stretch or reshape and grade every size.
#include <benchmark/benchmark.h>

#include <cmath>
#include <string>
#include <vector>

#include "pattern/ops/seam_link.h"
#include "pattern/ops/testing/piece_fixture.h"

namespace {

using core::Vec2;
using pattern::Draft;
using pattern::PatternPiece;
using pattern::SeamLink;

const std::vector<std::string> kSizes{"PP", "P", "M", "G", "GG"};

// A wavy outline of n vertices at `centre`, every other edge a curve, with its vertex 0 graded
// by 4 mm per size away from M.
PatternPiece gradedPiece(const std::string& id, Vec2 centre, int n)
{
    std::vector<Vec2> corners;
    for (int i = 0; i < n; ++i) {
        const double a = 2 * 3.14159265358979 * i / n;
        const double r = 150 + 5 * std::sin(a * 6);
        corners.push_back(centre + Vec2{r * std::cos(a), r * std::sin(a)});
    }
    PatternPiece p = pattern::testing::polygonPiece(corners);
    p.id = id;
    p.nome = id;
    for (int i = 0; i < n; i += 2) {
        pattern::PieceEdge& e = p.arestas[static_cast<std::size_t>(i)];
        const Vec2 a = corners[static_cast<std::size_t>(i)];
        const Vec2 b = corners[static_cast<std::size_t>((i + 1) % n)];
        e.tipo = pattern::LineKind::Curva;
        e.c1 = a + (b - a) / 3.0 + (a - centre) * 0.02;
        e.c2 = a + (b - a) * (2.0 / 3.0) + (b - centre) * 0.02;
    }
    pattern::VertexGrading g{"v1", {}};
    for (std::size_t s = 0; s < kSizes.size(); ++s)
        if (kSizes[s] != "M")
            g.deslocamentos[kSizes[s]] = {4.0 * (static_cast<double>(s) - 2), 0};
    p.graduacao.push_back(g);
    return p;
}

// `collars` collars, each following ten edges of its own front and then of its back.
Draft collarDraft(int collars, pattern::LinkMode mode)
{
    Draft d;
    for (int k = 0; k < collars; ++k) {
        const std::string n = std::to_string(k);
        const Vec2 at{1000.0 * k, 0};
        d.addPiece(gradedPiece("frente" + n, at, 60));
        d.addPiece(gradedPiece("costas" + n, at + Vec2{0, 400}, 60));
        PatternPiece collar = pattern::testing::polygonPiece(
            {at + Vec2{0, 800}, at + Vec2{0, 850}, at + Vec2{100, 870}, at + Vec2{200, 870},
             at + Vec2{300, 850}, at + Vec2{300, 800}});
        collar.id = "gola" + n;
        collar.nome = "Gola " + n;
        d.addPiece(collar);
        SeamLink link;
        link.id = "v" + n;
        link.nome = "Gola " + n;
        for (const char* piece : {"frente", "costas"})
            for (int e = 55; e < 65; ++e) // the ten edges round vertex 0
                link.origem.push_back({piece + n, "a" + std::to_string(e % 60 + 1), false});
        link.destinoMolde = collar.id;
        link.destinoLados = {"a2", "a3", "a4"};
        link.modo = mode;
        d.addLink(link);
    }
    d.setSizes(kSizes, "M");
    return d;
}

void BM_ApplyLinksAtLength(benchmark::State& state)
{
    Draft d = collarDraft(static_cast<int>(state.range(0)), pattern::LinkMode::Alongar);
    if (pattern::applyLinks(d, 0.05).adjusted != state.range(0)) {
        state.SkipWithError("the first pass did not adjust every collar");
        return;
    }
    for (auto _ : state) {
        const pattern::LinkApplyReport report = pattern::applyLinks(d, 0.05);
        if (report.adjusted != 0)
            state.SkipWithError("a link moved again");
        benchmark::DoNotOptimize(report);
    }
}
BENCHMARK(BM_ApplyLinksAtLength)->Arg(1)->Arg(8)->Arg(32)->Unit(benchmark::kMillisecond);

// The status of every link, as a painted frame of the drafting canvas asks for it: with the
// links in step, each is measured in the base size and in each of the other four sizes.
void BM_StatusOfEveryLink(benchmark::State& state)
{
    Draft d = collarDraft(static_cast<int>(state.range(0)), pattern::LinkMode::Alongar);
    (void)pattern::applyLinks(d, 0.05);
    for (auto _ : state)
        for (const SeamLink& link : d.links) {
            const pattern::LinkStatus status = pattern::linkStatus(d, link);
            if (!status.ok)
                state.SkipWithError("a link does not hold");
            benchmark::DoNotOptimize(status);
        }
}
BENCHMARK(BM_StatusOfEveryLink)->Arg(1)->Arg(32)->Unit(benchmark::kMillisecond);

// One first application from scratch: the base-size adjustment and the grading of four sizes
// (the copy of the draft is not timed).
void BM_FirstApplication(benchmark::State& state)
{
    const auto mode = static_cast<pattern::LinkMode>(state.range(0));
    const Draft fresh = collarDraft(1, mode);
    for (auto _ : state) {
        state.PauseTiming();
        Draft d = fresh;
        state.ResumeTiming();
        const pattern::LinkApplyReport report = pattern::applyLink(d, "v0", 0.05);
        if (report.adjusted != 1 || !report.messages.empty())
            state.SkipWithError("the collar was not adjusted");
        benchmark::DoNotOptimize(report);
    }
}
BENCHMARK(BM_FirstApplication)->ArgName("curve")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

} // namespace
