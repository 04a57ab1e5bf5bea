// Notches along an outline, outline smoothing, and the hand-over of digitized outlines as
// pattern pieces.
//
// A notch shows in the photo as a thin gap of background reaching into the paper from its
// edge, which the traced outline may bridge; findNotches probes the photo along the outline's
// inward normals for such gaps. toPatternPieces turns the pixel outlines and their notches
// into pattern::PieceOutline records in millimetres (y up), smoothed into dense polylines.
#pragma once

#include "digitize/image_ops.h"
#include "digitize/records.h"
#include "pattern/piece_outline.h"

#include <QImage>
#include <QPolygonF>
#include <QRect>
#include <QString>

#include <vector>

namespace digitize {

// The notches along a closed outline in pixels of `image` (the rectified photo).
std::vector<Notch> findNotches(const QImage& image, const QPolygonF& outline, double pxPerCm);

// The same on a RGB888 photo whose background was already judged (backgroundOf).
std::vector<Notch> findNotches(const QImage& rgb, const Background& background,
                               const QPolygonF& outline, double pxPerCm);

// Appends each refinement or wand notch candidate whose depth is at least
// 0.5 × notchFactor × pxPerCm and that lies at least 1 cm from every notch already listed
// (candidates appended before it included).
void addNotchCandidates(std::vector<Notch>& notches, const std::vector<Notch>& candidates,
                        double pxPerCm, double notchFactor);

// A grey image of the region in which paper is bright, when the photo's background is light
// and neutral; a null image otherwise.
QImage notchProbeImage(const QImage& image, const QRect& roi);

// A dense polyline through every vertex: straight between corners, cubic Hermite curves
// elsewhere, cut into pieces of at most 0.2 cm (one pixel below 5 px/cm).
QPolygonF smoothOutline(const QPolygonF& outline, double pxPerCm);

// One record per outline: named after the photo (the base name alone for a single outline,
// else "<base> <n>" counting from 1), quantity 1, the smoothed outline in millimetres with y
// up (a quarter turn when the outline is more than 2.2 times wider than high, so the long
// side stands), and per notch a 6 mm line from the outline into the piece. Empty without a
// scale.
std::vector<pattern::PieceOutline> toPatternPieces(const Result& result, const QString& baseName);

} // namespace digitize
