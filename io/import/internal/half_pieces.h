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

// What the mirror lines of one piece did.
struct HalfOpening
{
    int opened = 0; // lines about which the piece was opened
    int off = 0;    // lines that do not lie on its boundary: the piece stays as it was
};

// Opens the piece (outline and internal lines in mm, in the file's frame) about each mirror
// line (mm; its first and last points) that lies on its boundary: the outline becomes the whole
// piece, every internal line not lying on the mirror line gets its image (same kind), and the
// mirror line is kept as the piece's fold line. Lines off the boundary change nothing.
HalfOpening openHalfPiece(ImportedPiece& piece, const std::vector<std::vector<Vec2>>& mirrorLines);

} // namespace core::importer
