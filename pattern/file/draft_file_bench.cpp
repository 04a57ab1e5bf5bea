// The pattern file is read and written whole: a write and read of drawings of growing size.
#include "pattern/file/draft_file.h"
#include "pattern/testing/grid_draft.h"

#include <QJsonDocument>

#include <benchmark/benchmark.h>

namespace {

void BM_DraftFileRoundTrip(benchmark::State& state)
{
    const pattern::Draft d = pattern::testing::gridDraft(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        const QByteArray bytes =
            QJsonDocument(pattern::draftToJson(d)).toJson(QJsonDocument::Indented);
        pattern::Draft back;
        QString error;
        if (!pattern::readDraftBytes(bytes, back, &error))
            state.SkipWithError(error.toStdString().c_str());
        benchmark::DoNotOptimize(back);
    }
    state.counters["items"] = static_cast<double>(d.points.size() + d.lines.size());
}
BENCHMARK(BM_DraftFileRoundTrip)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);

} // namespace
