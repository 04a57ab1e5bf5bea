// Half pieces of AAMA/ASTM files. Fronts, backs and cuffs are often stored as one half with a
// mirror line (layer 6) lying on the boundary and the whole piece on one side of it; the piece is
// cut whole, opened about that line. These helpers decide whether a line is such a mirror line
// of an outline and give the whole outline.
//
// Millimetres; outlines closed implicitly, either orientation. Pure functions, any thread.
#pragma once

#include "core/geometry/vec2.h"
#include "io/import/import_records.h"

#include <vector>

namespace core::importer {

// How far (mm) a point may lie from the mirror line and still count as on it.
inline constexpr double kMirrorToleranceMm = 0.3;

// The image of p in the straight line through a and b (a and b apart).
Vec2 mirroredIn(Vec2 p, Vec2 a, Vec2 b);

// The whole outline when the segment a-b lies along the half's boundary (within the tolerance)
// with every vertex of the half on one side of the line: the boundary off the line, then its
// image in the line walked back, so the two halves meet on the line and the vertices that lay
// on it are gone. Empty when the segment is not on the boundary in that way: too short, the
// piece on both sides, the segment off the outline, or the outline meeting the line in more
// than one stretch (the whole piece would not be one outline).
std::vector<Vec2> openedAbout(const std::vector<Vec2>& half, Vec2 a, Vec2 b);

// Every point of the polyline lies on the line through a and b (within the tolerance).
bool liesOnLine(const std::vector<Vec2>& polyline, Vec2 a, Vec2 b);

// What the mirror lines of one piece did. A line drawn again (either way round) counts once
// and in none of these.
struct HalfOpening
{
    int opened = 0; // lines about which the piece was opened: 0, 1 or 2 (a quarter)
    int off = 0;    // lines not on the boundary of the piece as the file gives it
    // Lines on that boundary, but neither square to the one line the piece was already opened
    // about nor along it: the whole piece could not be symmetric about both.
    int crossing = 0;
};

// Opens the piece (outline and internal lines in mm, in the file's frame) about the mirror lines
// (mm; their first and last points), in order, that lie on the boundary of the piece as it is
// given: a half about its one line, a quarter about its two lines square to each other. The
// outline becomes the whole piece, every internal line not lying on the mirror line gets its
// image (same kind), and each mirror line is kept, with its images, as the piece's fold line. A
// line along one the piece was opened about (the fold drawn in pieces) is kept as a fold line.
// Lines off the boundary change nothing; the outline grows at most four times.
HalfOpening openHalfPiece(ImportedPiece& piece, const std::vector<std::vector<Vec2>>& mirrorLines);

} // namespace core::importer
