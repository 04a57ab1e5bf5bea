/*
 * Gathers the lines drawn inside a piece and opens half pieces about their mirror lines.
 * internalLines takes nested candidates first and then either the block's lines or the loose ones,
 * which looseInternals marks in lookups.looseUsed. countUnusedRings reads those marks, so it has
 * to run after internalLines has been called for all the pieces. openHalves works on the lines
 * that blockMirrorLines returns and records the outcome in the tally.
 */
#include "io/import/internal/piece_lines.h"

#include "io/import/internal/block_lines.h"
#include "io/import/internal/half_pieces.h"

#include <algorithm>

namespace core::importer {
namespace {

constexpr double kNotchMaxMm = 15.0;
constexpr double kPlotterLineMinMm = 16.0;

// A plot's closed line: an open line that ends on its first point (a closed path drawn dashed).
bool isRing(const std::vector<Vec2>& m)
{
    // Exact comparison of the ends: a path whose last point misses the first by any amount counts
    // as open. Four points are a triangle with its first point repeated, the smallest closed shape
    // with an area.
    return m.size() >= 4 && m.front() == m.back();
}

// Open lines outside blocks that belong to the piece: notches touching the
// outline, and lines lying inside it (short strokes of a plotter drawing are
// lettering, not lines). A plot's closed line (its seam line, drawn dashed) may run on the
// outline where a side has no allowance. In the drawing's order.
void looseInternals(DrawingLookups& lookups, const PieceCandidate& piece, bool plotter,
                    std::vector<std::vector<Vec2>>& internals)
{
    for (const int i : lookups.looseIndex.near(piece.bounds)) {
        // A copy, because m is moved into internals below while lookups.loose must keep its points
        // for the next pieces and for countUnusedRings.
        std::vector<Vec2> m = lookups.loose[static_cast<std::size_t>(i)];
        char& used = lookups.looseUsed[static_cast<std::size_t>(i)];
        // One end near the outline is enough, whichever way the notch was drawn; the middle must
        // lie in the piece, which keeps out strokes that touch the outline from outside.
        if (m.size() == 2 && (m[1] - m[0]).length() <= kNotchMaxMm &&
            (nearOutline(piece.points, m[0]) || nearOutline(piece.points, m[1])) &&
            insidePiece(piece, (m[0] + m[1]) * 0.5)) {
            internals.push_back(std::move(m));
            used = 1;
            continue;
        }
        if (plotter && extent(geom::bbox(m)) < kPlotterLineMinMm)
            continue;
        const bool ring = plotter && isRing(m);
        // Tests the vertices, not the stretches between them. A ring's vertices may also lie near
        // the outline, where insidePiece alone could reject them.
        if (std::all_of(m.begin(), m.end(), [&](Vec2 p) {
                return insidePiece(piece, p) || (ring && nearOutline(piece.points, p));
            })) {
            internals.push_back(std::move(m));
            used = 1;
        }
    }
}

} // namespace

PieceLines
internalLines(DrawingLookups& lookups, const std::vector<PieceCandidate>& candidates,
              BoxIndex& candidateIndex, const PieceCandidate& cand,
              const std::map<std::string, std::vector<const dxf::Contour*>>& blockInternals,
              Scale scale, bool plotter)
{
    PieceLines out;
    for (const int k : candidateIndex.near(cand.bounds)) {
        const PieceCandidate& inner = candidates[static_cast<std::size_t>(k)];
        if (inner.nested && !otherBlocks(inner, cand) && boxesOverlap(inner.bounds, cand.bounds) &&
            liesInside(cand.points, cand.bounds, inner.points)) {
            // Candidates hold their outline without the repeated first point; as an internal line
            // it needs that point to be drawn closed.
            std::vector<Vec2> closed = inner.points;
            closed.push_back(closed.front());
            out.lines.push_back(std::move(closed));
        }
    }
    if (!cand.source.block.empty()) {
        const auto it = blockInternals.find(cand.source.block);
        if (it != blockInternals.end())
            out.copies +=
                blockLines(it->second, scale.mmPerUnit, scale.flipY, out.lines, out.kinds);
    } else {
        looseInternals(lookups, cand, plotter, out.lines);
    }
    // Keeps kinds as long as lines, index for index; loose lines bring no kind of their own and
    // get Unknown here.
    out.kinds.resize(out.lines.size(), LineKind::Unknown);
    return out;
}

void countUnusedRings(const DrawingLookups& lookups, BuildTally& tally)
{
    for (std::size_t i = 0; i < lookups.loose.size(); ++i) {
        const std::vector<Vec2>& m = lookups.loose[i];
        if (lookups.looseUsed[i] || !isRing(m))
            continue;
        // The same limit by which looseInternals drops strokes of a plot, so a small ring is
        // counted as lettering and not as a line that missed its piece.
        if (extent(geom::bbox(m)) < kPlotterLineMinMm)
            ++tally.smallRings;
        else
            ++tally.strayRings;
    }
}

std::vector<std::vector<Vec2>>
blockMirrorLines(const PieceCandidate& cand,
                 const std::map<std::string, std::vector<const dxf::Contour*>>& mirrorLines,
                 Scale scale)
{
    std::vector<std::vector<Vec2>> lines;
    const auto it =
        cand.source.block.empty() ? mirrorLines.end() : mirrorLines.find(cand.source.block);
    if (it != mirrorLines.end())
        for (const dxf::Contour* line : it->second)
            lines.push_back(scaledPolyline(*line, scale.mmPerUnit, scale.flipY));
    return lines;
}

void openHalves(ImportedPiece& piece, const std::vector<std::vector<Vec2>>& mirrorLines,
                BuildTally& tally)
{
    if (mirrorLines.empty())
        return;
    const HalfOpening opening = openHalfPiece(piece, mirrorLines);
    if (opening.opened == 1) {
        ++tally.opened;
        tally.openedNames.insert(piece.name);
    } else if (opening.opened == 2) {
        ++tally.quartered;
        tally.quarteredNames.insert(piece.name);
    }
    // Recorded whatever the opening gave, so mirror lines that were of no use are reported even
    // for a piece that stayed as it was.
    tally.mirrorsOff.add(piece.name, piece.size, opening.off);
    tally.mirrorsCrossing.add(piece.name, piece.size, opening.crossing);
}

} // namespace core::importer
