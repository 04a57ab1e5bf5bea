// Reading large plotter files: a generated marker of 200,000 pen strokes (outlines drawn as loose
// segments, notches and grain arrows), and one of 1,000 pieces named in pen strokes at the four
// quarter turns, as garment systems plot them; and small drawings plotted over and over at the
// same spots, the kind of file that holds the plotter fuzz target back, each read with a cold
// glyph cache. Peak memory is the process's resident peak (run one
// benchmark per process, --benchmark_filter, for a figure of its own).
#include "io/import/plt_reader.h"
#include "io/import/stroke_ocr.h"
#include "io/import/testing/hershey.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <string>
#include <sys/resource.h>
#include <thread>

namespace {

std::string units(double mm)
{
    return std::to_string(std::lround(mm * 40));
}

void stroke(std::string& out, const std::vector<core::Vec2>& points)
{
    out += "PU" + units(points[0].x) + "," + units(points[0].y) + ";PD";
    for (std::size_t i = 1; i < points.size(); ++i)
        out += (i > 1 ? "," : "") + units(points[i].x) + "," + units(points[i].y);
    out += ";";
}

// Pieces on a grid inside a marker frame, `segments` loose segments per outline (0: one closed
// pen path), with notches and a grain arrow each; `labels` names them in pen strokes.
std::string marker(int pieces, int segments, bool labels, int& strokes)
{
    static const core::testing::HersheyFont font("futural");
    const char* sizes[] = {"38", "40", "42", "P", "M", "G", "GG"};
    const auto& names = core::StrokeOcr::phraseTable();
    const int columns = static_cast<int>(std::ceil(std::sqrt(pieces * 4.0)));
    const int rows = (pieces + columns - 1) / columns;
    std::string out = "IN;SP1;";
    stroke(out, {{0, 0},
                 {columns * 260.0 + 20, 0},
                 {columns * 260.0 + 20, rows * 260.0 + 20},
                 {0, rows * 260.0 + 20},
                 {0, 0}});
    strokes = 1;
    for (int p = 0; p < pieces; ++p) {
        const double cx = 150 + 260.0 * (p % columns), cy = 150 + 260.0 * (p / columns);
        const double rx = 110, ry = 90 + (p % 5) * 4;
        std::vector<core::Vec2> outline;
        const int n = segments > 0 ? segments : 72;
        for (int k = 0; k <= n; ++k) {
            const double a = 2 * M_PI * k / n;
            outline.push_back({cx + rx * std::cos(a), cy + ry * std::sin(a)});
        }
        if (segments > 0) {
            for (int k = 0; k < n; ++k)
                stroke(out, {outline[k], outline[k + 1]});
            strokes += n;
        } else {
            stroke(out, outline);
            ++strokes;
        }
        for (int k = 0; k < 8; ++k) {
            const double a = 2 * M_PI * (k + 0.5) / 8;
            const core::Vec2 at{cx + rx * std::cos(a), cy + ry * std::sin(a)};
            stroke(out, {at, at + core::Vec2{std::cos(a), std::sin(a)} * -5.0});
        }
        stroke(out, {{cx - 70, cy - 40}, {cx + 70, cy - 40}});
        stroke(out, {{cx + 70, cy - 40}, {cx + 64, cy - 36}});
        stroke(out, {{cx + 70, cy - 40}, {cx + 64, cy - 44}});
        strokes += 11;
        if (labels) {
            const std::string text = names[p % names.size()] + " " + sizes[p % 7];
            const double degrees = 90.0 * (p % 4);
            for (const auto& s : font.draw(text, {cx - 60, cy}, 6, degrees, 0.25, 0.6)) {
                stroke(out, s);
                ++strokes;
            }
        }
    }
    return out;
}

void read(benchmark::State& state, const std::string& text, int strokes)
{
    std::size_t texts = 0, contours = 0;
    for (auto _ : state) {
        core::dxf::File f;
        std::string error;
        benchmark::DoNotOptimize(core::plt::readText(text, f, error));
        texts = f.texts.size();
        contours = f.contours.size();
    }
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
    state.counters["strokes"] = strokes;
    state.counters["contours"] = static_cast<double>(contours);
    state.counters["texts"] = static_cast<double>(texts);
    state.counters["peak_MB"] = static_cast<double>(usage.ru_maxrss) / 1024.0;
}

void BM_Plt200kStrokes(benchmark::State& state)
{
    int strokes = 0;
    const std::string text = marker(2740, 62, false, strokes);
    read(state, text, strokes);
}
BENCHMARK(BM_Plt200kStrokes)->Unit(benchmark::kMillisecond);

void BM_Plt1000Labels(benchmark::State& state)
{
    int strokes = 0;
    const std::string text = marker(1000, 0, true, strokes);
    read(state, text, strokes);
}
BENCHMARK(BM_Plt1000Labels)->Unit(benchmark::kMillisecond);

// The slow inputs of the plotter fuzz target: one small drawing (a 10 mm line, a circle of 5 mm
// and two arcs, as a file of pen commands begins) sent over and over to the same spot, here at
// 40 spots: every glyph column holds the same strokes `copies` times, hundreds of points that
// the recogniser matches against every template. Each read starts with a cold glyph cache.
std::string overdrawn(int copies)
{
    std::string out;
    for (int spot = 0; spot < 40; ++spot) {
        const std::string x = std::to_string(spot * 1200), y = std::to_string((spot % 5) * 900);
        for (int c = 0; c < copies; ++c)
            out += "IN;SP2;PU" + x + "," + y + ";PR;PD0,400;CI200;AA" + x + "," + y +
                   ",90;AR40,0,-45;PA;";
    }
    return out;
}

void BM_PltOverdrawnCold(benchmark::State& state)
{
    const std::string text = overdrawn(static_cast<int>(state.range(0)));
    std::size_t misses = 0;
    for (auto _ : state) {
        // The glyph cache lives with its thread: a new thread classifies every glyph afresh.
        std::thread reader([&] {
            const std::size_t before = core::StrokeOcr::classificationMisses();
            core::dxf::File f;
            std::string error;
            benchmark::DoNotOptimize(core::plt::readText(text, f, error));
            misses = core::StrokeOcr::classificationMisses() - before;
        });
        reader.join();
    }
    state.counters["glyphs"] = static_cast<double>(misses);
    state.counters["reads_per_s"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_PltOverdrawnCold)->Arg(1)->Arg(4)->Arg(16)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
