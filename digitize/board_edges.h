// Edges and corners of a digitizing board in a photo. A board edge is a straight line met at
// the same place on many parallel scan lines of a byte mask; each side is found by a seeded
// RANSAC over those scan lines, fitted robustly, and neighbouring sides are intersected.
//
// Two boards share this: the semicircle board, whose edges are rows of white half-discs that
// alternate sides of the edge line (strip mode, on the white mask: the line is entered from
// both sides), and the plain dark panel on a lighter surrounding (panel mode, on the bright
// mask: only dark-to-light transitions going outwards count, and the outermost strong line
// wins, so the straight edge of a light piece lying on the panel is never taken for the
// panel's own edge).
//
// Pixels of the mask, x to the right, y downwards. The generator is seeded from the side
// number on every call: equal masks give equal lines.
#pragma once

#include <QImage>
#include <QPointF>

#include <cstdint>
#include <vector>

namespace digitize {

// One byte per pixel, row-major, 1 for a pixel of the class and 0 otherwise.
struct ByteMask
{
    std::vector<std::uint8_t> data;
    int width = 0;
    int height = 0;

    std::uint8_t at(int x, int y) const { return data[static_cast<std::size_t>(width) * y + x]; }
};

// A line through a point with a unit direction, in pixels.
struct EdgeLine
{
    QPointF point;
    QPointF direction;
};

// Sides of a board.
enum BoardSide : int { Top = 0, Bottom = 1, Left = 2, Right = 3 };

// White: value above the Otsu threshold of the values and saturation below 90 (a RGB888 image).
ByteMask whiteMask(const QImage& rgb);
// Bright: value above the Otsu threshold of the values.
ByteMask brightMask(const QImage& rgb);

// The edge line of one side (BoardSide); false when it is not found.
[[nodiscard]] bool findBoardEdge(const ByteMask& mask, int side, EdgeLine& line, bool panel);

// Total-least-squares line with up to four rounds of dropping points beyond three median
// distances (at least 1.5 px); false below 10 points.
[[nodiscard]] bool fitLineRobust(std::vector<QPointF> points, EdgeLine& line);

// The four corners (top-left, top-right, bottom-right, bottom-left) as intersections of the
// four edge lines; false when a side is missing or two sides are parallel.
[[nodiscard]] bool findBoardCorners(const ByteMask& mask, QPointF corners[4], bool panel);

} // namespace digitize
