/*
 * Turns the notch points of a drawing into short marks running inwards from piece outlines. The
 * constructor groups the scaled points by block, sorts them by x and ties coinciding ones to one
 * representative, its place. addTo relies on that order to search a block's points near a
 * candidate's outline, and flags the representatives it used. tally reads those flags, so it is
 * meaningful only after the addTo calls.
 */
#include "io/import/internal/notch_points.h"

#include "core/geometry/geom.h"
#include "core/geometry/line_kind.h"
#include "core/geometry/outline_distance.h"
#include "io/import/internal/half_pieces.h"
#include "pattern/records.h"

#include <algorithm>

namespace core::importer {
namespace {

// A notch point this close to a vertex is at the vertex, and this close to another point at
// the same place.
constexpr double kSamePlaceMm = 0.01;

} // namespace

// The mark starts at the outline point nearest to p, not at p itself, and is `depth` long. Empty
// for an outline of fewer than three vertices.
std::vector<Vec2> notchMarkAt(const std::vector<Vec2>& outline, Vec2 p, double depth,
                              const std::vector<std::vector<Vec2>>& mirrorLines)
{
    const std::size_t n = outline.size();
    if (n < 3)
        return {};
    std::size_t segment = 0;
    double t = 0;
    distanceToOutline(outline, p, &segment, &t);
    const std::size_t next = (segment + 1) % n;
    Vec2 foot = outline[segment] + (outline[next] - outline[segment]) * t;
    for (const std::vector<Vec2>& line : mirrorLines) {
        if (line.size() < 2 ||
            geom::segmentDistance(foot, line.front(), line.back()) > kMirrorToleranceMm)
            continue;
        // On a mirror line the mark runs along it towards the farther end, so it stays on the
        // line: openHalfPiece makes no image of such a line, and the mark stays single.
        const Vec2 far = (line.front() - foot).length() > (line.back() - foot).length()
                             ? line.front()
                             : line.back();
        if ((far - foot).length() > kMirrorToleranceMm)
            return {foot, foot + unit(far - foot) * depth};
    }
    const bool ccw = geom::signedArea(outline) > 0;
    const auto inwards = [&](std::size_t k) {
        const Vec2 side = unit(outline[(k + 1) % n] - outline[k]);
        // The interior lies left of the edges of a counter-clockwise outline: an edge from (0,0)
        // to (10,0) gives (0,1).
        return ccw ? Vec2{-side.y, side.x} : Vec2{side.y, -side.x};
    };
    Vec2 u = inwards(segment);
    // At a vertex the two sides meeting there share the mark; on a curve traced by its vertices
    // the bisector is square to the curve.
    std::size_t vertex = n;
    if ((foot - outline[segment]).length() <= kSamePlaceMm)
        vertex = segment;
    else if ((foot - outline[next]).length() <= kSamePlaceMm)
        vertex = next;
    if (vertex < n) {
        foot = outline[vertex];
        const Vec2 both = unit(inwards((vertex + n - 1) % n) + inwards(vertex));
        // Opposite normals cancel out, as at a spike folded back on itself; the normal of the
        // nearest segment is then kept.
        if (both.length() > 0)
            u = both;
    }
    return {foot, foot + u * depth};
}

NotchPoints::NotchPoints(const dxf::File& drawing, Scale scale)
{
    for (const dxf::PointMark& p : drawing.notchPoints)
        byBlock_[p.block].push_back({scaled(p.position, scale.mmPerUnit, scale.flipY)});
    for (auto& [block, spots] : byBlock_) {
        std::sort(spots.begin(), spots.end(),
                  [](const Spot& a, const Spot& b) { return a.at.x < b.at.x; });
        for (std::size_t i = 0; i < spots.size(); ++i) {
            spots[i].place = i;
            // Walks back while x is close enough, joining only a spot that is its own place, so
            // places do not chain: with equal y, x = 0, 0.008 and 0.016 give places 0, 0 and 2.
            for (std::size_t j = i; j-- > 0 && spots[i].at.x - spots[j].at.x <= kSamePlaceMm;)
                if (spots[j].place == j && (spots[i].at - spots[j].at).length() <= kSamePlaceMm) {
                    spots[i].place = j;
                    break;
                }
        }
    }
}

void NotchPoints::addTo(ImportedPiece& piece, const PieceCandidate& cand,
                        const std::vector<std::vector<Vec2>>& mirrorLines)
{
    const auto it = byBlock_.find(cand.source.block);
    if (it == byBlock_.end())
        return;
    constexpr double tol = kNotchPointToleranceMm;
    const double depth = pattern::PieceNotch{}.profundidade;
    std::vector<Spot>& spots = it->second;
    const auto first = std::lower_bound(spots.begin(), spots.end(), cand.bounds.minX - tol,
                                        [](const Spot& s, double x) { return s.at.x < x; });
    for (auto spot = first; spot != spots.end() && spot->at.x <= cand.bounds.maxX + tol; ++spot) {
        // Only the representative draws, so points drawn twice give one mark. A spot already taken
        // is not skipped: another candidate of the same block may use it too.
        if (spot->place != static_cast<std::size_t>(spot - spots.begin()) ||
            spot->at.y < cand.bounds.minY - tol || spot->at.y > cand.bounds.maxY + tol ||
            distanceToOutline(cand.points, spot->at, nullptr, nullptr) > tol)
            continue;
        addLine(piece.internals, piece.internalKinds,
                notchMarkAt(cand.points, spot->at, depth, mirrorLines), LineKind::Notch);
        spot->taken = true;
    }
}

NotchPoints::Tally NotchPoints::tally() const
{
    Tally t;
    for (const auto& [block, spots] : byBlock_) {
        for (std::size_t i = 0; i < spots.size(); ++i) {
            // A duplicate follows its representative's flag. Two coinciding points that were used
            // and one unused point give read 2, places 1, left 1.
            if (!spots[spots[i].place].taken) {
                ++t.left;
            } else {
                ++t.read;
                t.places += spots[i].place == i ? 1 : 0;
            }
        }
    }
    return t;
}

} // namespace core::importer
