// The plain records that every stage of photo digitizing shares: the settings of one run, the
// result of a run (rectified photo, scale, board, outlines, notches) and one notch.
//
// Coordinates in Result and Notch are pixels of the rectified photo `Result::image`, x to the
// right and y downwards; lengths in Options are centimetres. Conversion to millimetres happens
// only when outlines become pattern pieces (toPatternPieces).
#pragma once

#include <QImage>
#include <QPointF>
#include <QPolygonF>
#include <QString>

#include <vector>

namespace digitize {

// Settings of one digitizing run. The dialog fills a fresh record from its controls for every
// engine call; fields without a control keep these defaults.
struct Options
{
    bool useBoard = true;            // find the board, straighten the photo, calibrate the scale
    int boardType = 0;               // 0 automatic, 1 semicircle board only, 2 plain panel only
    double plainWidthCm = 141.0;     // outside size of the plain dark panel
    double plainHeightCm = 83.5;     //
    double templateWidthCm = 132.02; // reference rectangle of the semicircle board; also the
    double templateHeightCm = 74.4;  // width a photo without board is taken to show
    double semicircleCm = 2.4;       // diameter of the board's white half-discs
    double precisionCm = 0.18;       // how far an outline may stray from the paper's edge
    double minPerimeterCm = 30.0;    // shorter outlines are ignored
    bool findNotches = true;         // look for notches on every outline
    double notchFactor = 0.3;        // a refinement notch needs a depth of factor × pxPerCm × 0.5
};

// One notch cut into a piece's edge.
struct Notch
{
    QPointF position;      // on the line across the mouth, nearest the deepest point
    QPointF depth;         // from position to the deepest point, into the piece; length = depth
    QPointF direction;     // unit vector along the outline at the notch
    double angleDeg = 0.0; // opening angle: 2·atan(half mouth width / depth)
    bool wide = false;     // angleDeg > 25 (a V rather than a slit)
};

// One digitizing run. Board detection creates it (image up to message); vectorize fills
// outlines, notches and dropped; the magic wand adds, replaces and removes outlines.
// Invariant: outlines and notches always have the same length.
struct Result
{
    QImage image;                    // the rectified photo
    double pxPerCm = 0.0;            // scale of image; 0 or less means no scale
    bool boardFound = false;         // image was rectified to a board
    bool semicirclesOk = false;      // the half-disc marks gave the expected measure
    bool plainBoard = false;         // the board found is the plain panel
    QPolygonF boardOutline;          // board corners in the photo as taken: TL, TR, BR, BL
    double semicircleXCm = 0.0;      // half-disc size measured along the top and bottom edges
    double semicircleYCm = 0.0;      // the same along the left and right edges
    QString message;                 // board detection's message for the user
    std::vector<QPolygonF> outlines; // closed, >= 3 points, first not repeated
    std::vector<std::vector<Notch>> notches; // per outline
    int dropped = 0; // regions over 100 cm² left out because they touch the photo's edge
};

} // namespace digitize
