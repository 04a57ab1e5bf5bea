// The piece candidates of a build: the drawing's closed contours sorted into candidates, the
// lines of each AAMA piece block and the frames outside the blocks; the largest of them, which
// decides the unit; the candidates in millimetres without noise; and, largest first, those that
// lie inside another and become its internal lines.
//
// Millimetres once scaled (drawing units before). Pure functions, any thread.
#pragma once

#include "core/geometry/geom.h"
#include "io/import/internal/drawing_index.h"
#include "io/import/piece_builder.h"
#include "io/import/raw_drawing.h"

#include <algorithm>
#include <map>
#include <string>
#include <vector>

namespace core::importer {

// Millimetres per drawing unit and whether y is negated: how every point of the drawing is
// taken into the pieces.
struct Scale
{
    double mmPerUnit = 1.0;
    bool flipY = true;
};

// A drawing's point in millimetres, y negated when flipY.
inline Vec2 scaled(Vec2 p, double mmPerUnit, bool flipY)
{
    Vec2 q = p * mmPerUnit;
    if (flipY)
        q.y = -q.y;
    return q;
}

// The larger side of a box.
inline double extent(const geom::Bounds& b)
{
    return std::max(b.maxX - b.minX, b.maxY - b.minY);
}

// p lies in the candidate: in its box, then in its outline.
inline bool insidePiece(const PieceCandidate& piece, Vec2 p)
{
    return boxContains(piece.bounds, p) && geom::contains(piece.points, p);
}

// Outlines of two different block instances are pieces of their own even where
// they are drawn over each other (an AAMA export inserts every size's block at
// the same place).
bool otherBlocks(const PieceCandidate& a, const PieceCandidate& b);

// The drawing's closed contours sorted into piece candidates, the internal lines and mirror
// lines of each AAMA piece block (by block path) and the frames outside the blocks.
struct SortedContours
{
    std::vector<const dxf::Contour*> candidates;
    std::map<std::string, std::vector<const dxf::Contour*>> blockInternals;
    std::map<std::string, std::vector<const dxf::Contour*>> mirrorLines; // layer 6
    int blockInternalCount = 0; // closed contours among the block internals
    int frames = 0;
    int boundaryCopies = 0; // layer-84 copies of a block's boundary, not taken as lines
};

SortedContours sortContours(const dxf::File& drawing);

// The largest box side of the candidates, in drawing units; 0 without any.
double largestExtent(const std::vector<const dxf::Contour*>& contours);

// The candidates in millimetres without repeated points; those below the noise
// threshold or without area are counted in `noise` and dropped, those left with fewer than
// three points vanish.
std::vector<PieceCandidate> scaledCandidates(const std::vector<const dxf::Contour*>& contours,
                                             Scale scale, double noiseMm, int& noise);

// The candidates largest first (equal areas keep the drawing's order), and their index by box.
BoxIndex sortedByArea(std::vector<PieceCandidate>& candidates, bool reference);

// Marks the candidates (largest first) lying inside a larger one (not between two sizes of a
// detected grade, nor across block instances); returns how many, and counts in `stacked` those
// outside blocks whose area is near their container's.
int markNested(std::vector<PieceCandidate>& candidates, BoxIndex& index, int& stacked);

} // namespace core::importer
