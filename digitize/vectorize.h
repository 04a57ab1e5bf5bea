// The digitizing engine's entry: from a rectified photo of light paper pieces on a darker (or
// light neutral) background to one closed outline per piece with its notches.
//
// segmentPieces finds the pieces with one global threshold, morphology, connected components
// and a split of pieces that touch (at necks up to 0.6 cm deep, and at deeper necks that are
// much narrower than both pieces, as where a corner lies on another piece's edge); vectorize
// then fits each outline again against the photo (refineContour, leaving out the insides of
// the pieces around it) and looks for its notches. Pixels of the photo, x to the right, y
// downwards.
//
// Runs synchronously on the calling thread and keeps nothing between calls. Each run writes
// diagnostic lines into its own text, which is also appended to a process-wide log (guarded,
// kept to its last 256 KiB); nothing in the program reads either.
#pragma once

#include "digitize/records.h"

#include <QList>
#include <QPoint>
#include <QPolygonF>
#include <QString>

#include <functional>
#include <vector>

namespace digitize {

// A piece with a pixel closer than this to the photo's edge touches it and is not traced.
inline constexpr int edgeContactPx = 3;

// What one segmentation run found.
struct Segmentation
{
    QList<QPolygonF> outlines; // in the order their seeds were met
    int dropped = 0;           // regions over 100 cm² touching the photo's edge
    QString log;               // this run's diagnostic lines
};

// Everything one component is judged with, and where an accepted outline goes.
struct TraceContext
{
    int W = 0;
    int H = 0;
    double pxPerCm = 0.0;
    double minPerimeterPx = 0.0;
    double precisionCm = 0.0;
    QList<QPolygonF>* outlines = nullptr;
    int* dropped = nullptr;
    QString* log = nullptr;
};

// Fills result.outlines, result.notches and result.dropped from result.image and
// result.pxPerCm, reporting progress in percent. A null image or no scale empties outlines and
// notches and leaves dropped alone.
void vectorize(Result& result, const Options& options, const std::function<void(int)>& progress);

// The accepted outlines of an image of any format; progress receives 5 to 95. Images narrower
// or lower than 10 px, or above maxPhotoPixels, give nothing.
Segmentation segmentPieces(const QImage& image, double minPerimeterCm, double pxPerCm,
                           const std::function<void(int)>& progress, double precisionCm);

// Decides on one component (pixel coordinates) and appends its outline when it is accepted.
void traceComponent(const std::vector<QPoint>& component, const TraceContext& context);

// A copy of the process-wide diagnostic log.
QString diagnosticLog();

} // namespace digitize
