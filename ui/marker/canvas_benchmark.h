// The arithmetic of the canvas benchmark: the camera path it flies and the figures it reports.
// CanvasWidget::startBenchmark runs the flight; these functions are its pure parts.
#pragma once

#include <QString>

#include <vector>

#include "ui/canvas/canvas_view.h"

struct BenchmarkFigures
{
    int frames = 0;
    double averageFps = 0;
    double low1Fps = 0; // frame rate of the slowest 1 % of frames (at least one frame)
    double worstMs = 0;
};

// Figures of the recorded frame times (ms between frames); all zero without frames.
BenchmarkFigures benchmarkFigures(const std::vector<double>& frameMs);

// "%1 peças, %2 vértices · média %3 fps · 1% pior %4 fps · pior quadro %5 ms · %6 quadros",
// numbers in the default locale, the three rates and times with one decimal.
QString benchmarkReport(int pieces, int vertices, const BenchmarkFigures& f);

// The camera at `elapsedMs` of a `durationMs` flight over a path from (0, 0) to (endX, endY):
// out to the end of the marker and back once along x, three swings across the width, and the
// zoom twice between the fit of the whole path and 40 times that. The size is v's.
CanvasView benchmarkCamera(const CanvasView& v, double elapsedMs, double durationMs, double endX,
                           double endY);
