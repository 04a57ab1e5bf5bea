// Refinement of a segmented outline against the photo. Segmentation uses one threshold for the
// whole photo; refineContour looks again at the neighbourhood of one outline only: a local
// threshold, the paper region around the outline's centre, traced and cleaned by the outline
// chain (recording the notch cuts it removes), and finally the points of the straight and
// gently curved stretches moved onto the strongest photo edge nearby.
//
// Pixels of the rectified photo, x to the right, y downwards. Whenever refinement cannot make
// a sound outline it returns its input unchanged; it never fails loudly.
#pragma once

#include "digitize/image_ops.h"
#include "digitize/records.h"

#include <QImage>
#include <QPolygonF>

#include <vector>

namespace digitize {

// The outline fitted again to the photo (any format) at pxPerCm; precisionCm is the user's
// outline precision, edgeSearchCm the distance searched for edges on each side (0 or less
// skips the edge snap). Notch cuts are appended to `notches`.
QPolygonF refineContour(const QPolygonF& outline, const QImage& image, double pxPerCm,
                        double precisionCm, double edgeSearchCm, std::vector<Notch>* notches);

// The same on a RGB888 photo whose background was already judged (backgroundOf). The insides
// of `neighbours`, the outlines of other pieces, are not this piece's paper: where pieces
// touch, the outline keeps to its own piece instead of taking in the neighbour's paper that
// lies within reach, or the gap the closing would fill between the two.
QPolygonF refineContour(const QPolygonF& outline, const QImage& rgb, const Background& background,
                        double pxPerCm, double precisionCm, double edgeSearchCm,
                        std::vector<Notch>* notches, const std::vector<QPolygonF>& neighbours = {});

// Where paper is: grey values above the threshold, in an image of the same size and frame as
// the edges image (refineContour passes the crop's grey image and its local threshold).
struct PaperLevel
{
    const QImage* grey = nullptr;
    int threshold = 0;
};

// Every point whose skip flag is clear moves along its normal (taken from the input outline)
// to the strongest edge response within ±searchPx, when that response is at least 25 and more
// than 5 above the response at the point. Pixel (cx, cy) of `edges` covers photo pixel
// (originX + cx, originY + cy).
//
// With `paper`, a point moves only onto an edge that parts paper from background along the
// outline: of the two points 1.5 px before and after it along the normal, one is paper and the
// other is not, and the photo's gradient there lies within 45 degrees of the normal. A point
// that lies across the mouth of a notch the outline bridges would otherwise be drawn into the
// notch by the notch's own sides, and the outline would dip into it so far that the notch
// search no longer sees the notch.
QPolygonF snapToEdges(const QPolygonF& outline, const QImage& edges, int originX, int originY,
                      double searchPx, const std::vector<bool>* skip,
                      const PaperLevel* paper = nullptr);

// Sobel gradient length of a grey image, limited to 255; the one-pixel frame is 0.
QImage sobelMagnitude(const QImage& grey);

// Whether the outline turns at point i by an inner angle below limitDeg.
bool isSharpAt(const QPolygonF& outline, int i, double limitDeg);

// Bilinear sample of a grey image at (x, y); -1 outside [0, width - 1) × [0, height - 1).
double sampleBilinear(const QImage& grey, double x, double y);

} // namespace digitize
