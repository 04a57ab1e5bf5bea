/*
 * Takes a drawing's contours through the steps that leave piece outlines and the lines nested in
 * them. sortContours only hands out pointers into the drawing, which must stay alive and unchanged
 * while they are used; scaledCandidates then copies what it keeps. largestExtent works on the
 * unscaled contours, so a scale can be chosen before that step. sortedByArea must run before
 * markNested, which relies on the size order and on box index ids being positions in the candidate
 * list.
 */
#include "io/import/internal/build_candidates.h"

#include <set>

namespace core::importer {
namespace {

constexpr double kCloseMm = 0.01;

// The ASTM dialect draws the boundary again, with its curve points, on layer 84: beside the
// layer-1 boundary it is the same outline, not a line on the piece.
constexpr const char* kBoundaryCopyLayer = "84";

// An outline of a graded nest lies inside the next size: much like it, not a pocket or a
// facing inside a piece.
constexpr double kStackedSizeArea = 0.55;

} // namespace

// A candidate without a block name is never in another block, so it can still contain or lie
// inside a block's outline.
bool otherBlocks(const PieceCandidate& a, const PieceCandidate& b)
{
    return !a.source.block.empty() && !b.source.block.empty() && a.source.block != b.source.block;
}

SortedContours sortContours(const dxf::File& drawing)
{
    SortedContours out;
    std::set<std::string> bounded; // blocks with their layer-1 boundary
    for (const dxf::Contour& c : drawing.contours)
        if (!c.block.empty() && c.layer == "1" && c.closed)
            bounded.insert(c.block);
    // Loose contours count as frames only if some block has a closed boundary; otherwise they are
    // the only possible candidates left in an AAMA drawing.
    const bool pieceBlocks = drawing.aama && !bounded.empty();
    for (const dxf::Contour& c : drawing.contours) {
        if (!c.closed || c.points.size() < 3)
            continue;
        if (drawing.aama && !c.block.empty() && c.layer != "1") {
            // Without a layer-1 boundary in its block, a layer-84 contour is kept as an internal
            // line.
            if (c.layer == kBoundaryCopyLayer && bounded.count(c.block)) {
                ++out.boundaryCopies;
                continue;
            }
            out.blockInternals[c.block].push_back(&c);
            ++out.blockInternalCount;
        } else if (!pieceBlocks || !c.block.empty()) {
            out.candidates.push_back(&c);
        } else {
            ++out.frames;
        }
    }
    for (const dxf::Contour& line : drawing.openLines) {
        if (!drawing.aama || line.block.empty())
            continue;
        // Open lines join the same per-block lists but leave blockInternalCount alone, which
        // counts closed contours.
        if (line.layer == "8" || line.layer == "11" || line.layer == "4")
            out.blockInternals[line.block].push_back(&line);
        else if (line.layer == "6")
            out.mirrorLines[line.block].push_back(&line);
    }
    return out;
}

double largestExtent(const std::vector<const dxf::Contour*>& contours)
{
    double largest = 0.0;
    for (const dxf::Contour* c : contours)
        largest = std::max(largest, extent(geom::bbox(c->points)));
    return largest;
}

std::vector<PieceCandidate> scaledCandidates(const std::vector<const dxf::Contour*>& contours,
                                             Scale scale, double noiseMm, int& noise)
{
    std::vector<PieceCandidate> candidates;
    for (const dxf::Contour* c : contours) {
        std::vector<Vec2> pts;
        pts.reserve(c->points.size());
        for (const Vec2& p : c->points)
            pts.push_back(scaled(p, scale.mmPerUnit, scale.flipY));
        pts = dropClosePoints(pts, kCloseMm);
        if (pts.size() < 3)
            continue;
        PieceCandidate cand;
        cand.bounds = geom::bbox(pts);
        cand.area = std::abs(geom::signedArea(pts));
        // A contour exactly at the threshold stays: with noiseMm 20, a 20 mm side is kept and 19.9
        // mm is dropped.
        if (noiseMm > extent(cand.bounds) || cand.area < 1e-6) {
            ++noise;
            continue;
        }
        cand.points = std::move(pts);
        cand.source = *c;
        candidates.push_back(std::move(cand));
    }
    return candidates;
}

BoxIndex sortedByArea(std::vector<PieceCandidate>& candidates, bool reference)
{
    std::stable_sort(
        candidates.begin(), candidates.end(),
        [](const PieceCandidate& a, const PieceCandidate& b) { return a.area > b.area; });
    std::vector<geom::Bounds> boxes;
    for (const PieceCandidate& c : candidates)
        boxes.push_back(c.bounds);
    BoxIndex index(lookupCell(boxes), reference);
    // The ids are positions after the sort, so reordering or erasing candidates later would make
    // the index point at the wrong ones.
    for (std::size_t i = 0; i < candidates.size(); ++i)
        index.add(static_cast<int>(i), candidates[i].bounds);
    return index;
}

int markNested(std::vector<PieceCandidate>& candidates, BoxIndex& index, int& stacked)
{
    int nested = 0;
    // Starts at 1 because the largest candidate has nothing larger to lie in.
    for (std::size_t i = 1; i < candidates.size(); ++i) {
        for (const int jj : index.near(candidates[i].bounds)) {
            const auto j = static_cast<std::size_t>(jj);
            // Only earlier, larger candidates can be containers; stopping here instead of skipping
            // needs the ids in ascending order.
            if (j >= i)
                break;
            const PieceCandidate& outer = candidates[j];
            // A nested outline is passed over as container, so a contour inside it is tested
            // against the outer piece instead.
            if ((outer.source.gradeIndex >= 0 && candidates[i].source.gradeIndex >= 0) ||
                outer.nested || otherBlocks(outer, candidates[i]))
                continue;
            if (boxesOverlap(outer.bounds, candidates[i].bounds) &&
                liesInside(outer.points, outer.bounds, candidates[i].points)) {
                candidates[i].nested = true;
                ++nested;
                // With a container of 1000 mm², an inner outline of 600 counts as stacked and one
                // of 500 does not; both are marked nested.
                if (outer.source.block.empty() &&
                    candidates[i].area >= kStackedSizeArea * outer.area)
                    ++stacked;
                break;
            }
        }
    }
    return nested;
}

} // namespace core::importer
