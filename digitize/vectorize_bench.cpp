// vectorize on a 12-megapixel photo of ten pieces at 20 px/cm, with the peak memory the run
// adds (the process's high-water mark is reset before the run, where the kernel allows it).
#include "digitize/testing/photos.h"
#include "digitize/vectorize.h"

#include <benchmark/benchmark.h>

#include <fstream>
#include <string>

namespace {

using namespace digitize;

// A field of /proc/self/status in kB, -1 when unknown.
long statusKb(const std::string& field)
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind(field + ":", 0) == 0)
            return std::stol(line.substr(field.size() + 1));
    return -1;
}

bool resetPeak()
{
    std::ofstream clear("/proc/self/clear_refs");
    clear << "5";
    return static_cast<bool>(clear);
}

const fixtures::Scene& photo()
{
    static const fixtures::Scene scene =
        fixtures::flatScene(200, 150, fixtures::gridOfPieces(200, 150, 10));
    return scene;
}

void BM_Vectorize12Megapixels(benchmark::State& state)
{
    const fixtures::Scene& s = photo(); // 4000 × 3000
    const long before = statusKb("VmRSS");
    const bool reset = resetPeak();
    std::size_t outlines = 0;
    for (auto _ : state) {
        Result r;
        r.image = s.photo;
        r.pxPerCm = 20.0;
        vectorize(r, Options{}, {});
        outlines = r.outlines.size();
        benchmark::DoNotOptimize(r.outlines.data());
    }
    const long peak = statusKb("VmHWM");
    state.counters["outlines"] = static_cast<double>(outlines);
    state.counters["megapixels"] = s.photo.width() * s.photo.height() / 1e6;
    if (reset && peak > 0 && before > 0)
        state.counters["peak_extra_MB"] = (peak - before) / 1024.0;
}
BENCHMARK(BM_Vectorize12Megapixels)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
