// Board detection: finds the digitizing board in a photo, removes the camera's perspective
// and resamples the board at 20 px/cm, so that every later length is a known number of pixels.
//
// Three boards are tried in order: the semicircle board (a dark board whose reference
// rectangle carries rows of white half-discs, the only board whose scale is verified, by the
// half-disc spacing), the plain dark panel on a lighter surrounding, and as a last resort the
// box around the photo's dark region. Without a board the photo is used as it is, at the
// scale at which its width would span the reference rectangle.
//
// Photos above maxPhotoPixels are first shrunk by the smallest whole factor that brings them
// under it (each output pixel the mean of a factor × factor block), so that memory and time
// stay bounded whatever the camera; the rectified board does not need more.
//
// Reentrant; keeps no state (the camera's worker thread runs it on live frames).
#pragma once

#include "digitize/board_edges.h"
#include "digitize/records.h"

#include <QImage>

#include <optional>

namespace digitize {

// Largest photo, in pixels, that detection works on at full size.
inline constexpr long long maxPhotoPixels = 25'000'000;

// The working scale of every rectified board.
inline constexpr int boardPxPerCm = 20;

// How far inside the board's edge lines the straightened photo begins, in centimetres: on the
// semicircle board past the half-discs that bulge inwards and 0.2 cm more, on the plain panel
// 0.6 cm inside its edge.
inline double semicircleInsetCm(const Options& options)
{
    return options.semicircleCm / 2.0 + 0.2;
}
inline constexpr double plainInsetCm = 0.6;
// The plain panel is taken only when it is dark 0.5 cm and this far inside its edges.
inline constexpr double plainDarkDepthCm = 1.5;

// The board found in the photo, with the photo rectified to it; never fails (see the fields
// boardFound, semicirclesOk, plainBoard and message).
Result detectBoard(const QImage& photo, const Options& options);

// Spacing in pixels of the half-discs along one edge of a rectified white mask, from the
// mask changes on three lines 3, 4 and 5 px inside the edge line; 0 when it cannot be
// measured. horizontal: the edge is a row (linePos its y), else a column; inward: +1 or -1.
double measureSemicircles(const ByteMask& mask, bool horizontal, int linePos, int inward, int start,
                          int end, double expectedPx);

// The fallback: the box around the photo's dark region stretched to the reference rectangle at
// pxPerCm, with 4 % of the width and 7 % of the height cut from each side.
std::optional<QImage> rectifyDarkOutline(const QImage& photo, double templateWidthCm,
                                         double templateHeightCm, int pxPerCm);

// The box of the dark region (below the Otsu threshold) of a grey image; false when a side
// is missing or the box spans less than 30 % of the width or height.
[[nodiscard]] bool findDarkOutline(const QImage& grey, int& left, int& top, int& right,
                                   int& bottom);

// The photo itself when it has at most maxPhotoPixels pixels, else its block-mean reduction
// (RGB888).
QImage limitPhotoSize(const QImage& photo);

} // namespace digitize
