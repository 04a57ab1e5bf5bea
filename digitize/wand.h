// The magic wand: the manual alternative to segmentation. A click on a piece grows its region
// from the clicked colour, cleans it, separates it from touching pieces, traces and refines
// its outline and looks for its notches; the outline replaces the one under the click or is
// added. A click can also take an outline away.
//
// Pixels of the rectified photo. Both operations keep outlines and notches of the result the
// same length. Run on the GUI thread; nothing is kept between calls.
#pragma once

#include "digitize/records.h"

#include <QPointF>
#include <QPolygonF>

#include <vector>

namespace digitize {

// Index of the outline set for the piece under the point, or -1 when no piece was found (the
// result is then unchanged).
int pickPieceAt(Result& result, QPointF point, const Options& options);

// Index of the first outline holding the point (odd-even rule), which is removed with its
// notch list; -1 when no outline holds it.
int removePieceAt(Result& result, QPointF point);

// The outline of the piece under the seed (empty when none); the notch cuts removed from it
// are appended to notchCandidates.
QPolygonF traceRegionAt(const Result& result, QPointF seed, double pxPerCm, double precisionCm,
                        std::vector<Notch>& notchCandidates);

} // namespace digitize
