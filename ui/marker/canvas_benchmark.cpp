// The canvas benchmark: a timed flight of the camera over the marker, repainting as fast as the
// surface allows, with every frame time recorded.
#include "ui/marker/canvas_benchmark.h"

#include <QLocale>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <functional>
#include <numeric>

#include "marker/document.h"
#include "ui/marker/canvas_widget.h"

BenchmarkFigures benchmarkFigures(const std::vector<double>& frameMs)
{
    BenchmarkFigures f;
    f.frames = static_cast<int>(frameMs.size());
    // Without this return max_element would give the end iterator, which must not be dereferenced.
    if (frameMs.empty())
        return f;
    const double sum = std::accumulate(frameMs.begin(), frameMs.end(), 0.0);
    f.worstMs = *std::max_element(frameMs.begin(), frameMs.end());
    if (sum > 0)
        f.averageFps = f.frames * 1000.0 / sum;
    // Sorting works on a copy, since the caller's list is const and stays in the order of
    // recording.
    std::vector<double> longest = frameMs;
    std::sort(longest.begin(), longest.end(), std::greater<>());
    // The integer division rounds down: 300 frames give 3, 250 give 2, and 50 would give 0, so the
    // lower bound of 1 keeps the division by k below valid.
    const size_t k = std::max<size_t>(1, longest.size() / 100);
    const double slow =
        std::accumulate(longest.begin(), longest.begin() + static_cast<long>(k), 0.0);
    if (slow > 0)
        f.low1Fps = 1000.0 / (slow / static_cast<double>(k));
    return f;
}

QString benchmarkReport(int pieces, int vertices, const BenchmarkFigures& f)
{
    const QLocale locale;
    return QStringLiteral("%1 peças, %2 vértices · média %3 fps · 1% pior %4 fps · pior quadro "
                          "%5 ms · %6 quadros")
        .arg(locale.toString(pieces), locale.toString(vertices),
             locale.toString(f.averageFps, 'f', 1), locale.toString(f.low1Fps, 'f', 1),
             locale.toString(f.worstMs, 'f', 1), locale.toString(f.frames));
}

CanvasView benchmarkCamera(const CanvasView& v, double elapsedMs, double durationMs, double endX,
                           double endY)
{
    CanvasView out = v;
    // The angle o runs from 0 to pi over the flight, so the factors 2, 6 and 4 below give one,
    // three and two full waves.
    const double o = 3.14159265 * elapsedMs / durationMs;
    out.centerX = endX * (0.5 - 0.5 * std::cos(2 * o));
    out.centerY = endY / 2 + std::sin(6 * o) * endY / 4;
    // The exponent swings between 0 and 1, so the zoom moves evenly in ratio. It starts at 0.5,
    // which is sqrt(40), about 6.3 times the fit.
    out.scale = std::pow(40.0, 0.5 + 0.5 * std::sin(4 * o)) *
                std::min(v.size.height() / endY, v.size.width() / endX);
    return out;
}

void CanvasWidget::startBenchmark(int ms)
{
    bench_.running = true;
    bench_.durationMs = ms;
    bench_.frameMs.clear();
    // Room for one frame per 4 ms, so that growing the list seldom disturbs the timing.
    bench_.frameMs.reserve(static_cast<size_t>(std::max(0, ms / 4)));
    bench_.savedView = view_;
    // benchmarkCamera divides by endX, so a marker with no used length still gets a path of 1000
    // mm.
    bench_.endX = std::max(1000.0, document_->usedLength());
    bench_.endY = document_->fabricWidth();
    bench_.clock.start();
    bench_.frameClock.start();
    update();
}

// Runs once per frame of the flight, within the paint call: it records the time since the previous
// step, then either places the camera for the next frame or ends the flight and restores the view.
void CanvasWidget::benchmarkStep()
{
    const double e = static_cast<double>(bench_.clock.nsecsElapsed()) / 1e6;
    if (!bench_.frameMs.empty() || e > 0)
        bench_.frameMs.push_back(static_cast<double>(bench_.frameClock.nsecsElapsed()) / 1e6);
    bench_.frameClock.restart();
    if (e < bench_.durationMs) {
        const CanvasView camera =
            benchmarkCamera(view_, e, bench_.durationMs, bench_.endX, bench_.endY);
        // The fields are set directly and the size is left alone, so each step fits the path to
        // the size the view has now.
        view_.centerX = camera.centerX;
        view_.centerY = camera.centerY;
        view_.scale = camera.scale;
        // The next repaint is asked for from the event loop, after this paint call has returned,
        // so input and other events still get their turn between frames.
        QTimer::singleShot(0, this, [this] { update(); });
        return;
    }
    bench_.running = false;
    if (!bench_.frameMs.empty())
        bench_.frameMs.erase(bench_.frameMs.begin()); // it spans the start
    const BenchmarkFigures f = benchmarkFigures(bench_.frameMs);
    view_.centerX = bench_.savedView.centerX;
    view_.centerY = bench_.savedView.centerY;
    view_.scale = bench_.savedView.scale;
    const QString report =
        benchmarkReport(static_cast<int>(document_->pieces().size()), renderStats().vertices, f);
    // Sent from the event loop, not from inside the paint call: a receiver may close the window
    // (the command-line benchmark quits the program), which must not happen mid-frame.
    QTimer::singleShot(
        0, this, [this, report, f] { emit benchmarkFinished(report, f.averageFps, f.low1Fps); });
    update();
}
