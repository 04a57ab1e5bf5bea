// The derived geometry of the pattern pieces of a draft as the drafting canvas paints, hit-tests
// and hands it on: each piece's seam line, cut line, mark strokes and side polylines, its box and
// its label anchor, kept per piece id and rebuilt only when the piece's geometry hash
// (pattern/piece_hash.h) changes.
//
// Millimetres, y up, every outline flattened at 0.05 mm. GUI thread; the cache is not locked.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

#include "core/geometry/vec2.h"
#include "pattern/records.h"

namespace drafting {

struct PieceGeometry
{
    std::uint64_t hash = 0;                     // pattern::pieceGeometryHash when built
    std::vector<core::Vec2> seam;               // the piece's own contour
    std::vector<core::Vec2> cut;                // the cutting outline
    std::vector<std::vector<core::Vec2>> marks; // notch strokes, hem marks, then text strokes
    std::vector<std::vector<core::Vec2>> edges; // one polyline per edge, in edge order
    double minX = 0;                            // box of cut and seam; empty: max below min
    double minY = 0;
    double maxX = -1;
    double maxY = -1;
    core::Vec2 labelAt;                              // a point well inside the seam line
    std::uint64_t innerLinesKey = 0;                 // the painter's cache of the inner lines,
    std::vector<std::vector<core::Vec2>> innerLines; // reset by every rebuild

    bool emptyBox() const { return maxX < minX || maxY < minY; }
    // Whether p lies in the box grown by `grow` on every side.
    bool boxContains(core::Vec2 p, double grow = 0) const
    {
        return !emptyBox() && p.x >= minX - grow && p.x <= maxX + grow && p.y >= minY - grow &&
               p.y <= maxY + grow;
    }
};

// The geometry of one piece, computed afresh.
PieceGeometry buildPieceGeometry(const pattern::PatternPiece& piece);

// Where the hit tests read a piece's geometry: a cache's entries (PieceGeometryCache::lookup)
// or the canvas's, which a drafting tool reaches through its host.
using GeometryOf = std::function<const PieceGeometry&(const pattern::PatternPiece&)>;

class PieceGeometryCache
{
  public:
    // The entry of the piece's id, rebuilt first when the piece's hash differs from the entry's
    // or the entry has no seam line. The reference stays valid until clear().
    const PieceGeometry& get(const pattern::PatternPiece& piece);
    // The piece's inner lines, kept in its entry under `key`: `compute` runs when the key differs
    // from the stored one (a rebuild of the entry forgets the lines and their key).
    const std::vector<std::vector<core::Vec2>>&
    innerLines(const pattern::PatternPiece& piece, std::uint64_t key,
               const std::function<std::vector<std::vector<core::Vec2>>()>& compute);
    // get, as a GeometryOf; valid as long as the cache.
    GeometryOf lookup()
    {
        return [this](const pattern::PatternPiece& piece) -> const PieceGeometry& {
            return get(piece);
        };
    }
    // Forgets every entry (entries of removed pieces are kept until then).
    void clear() { entries_.clear(); }
    // Milliseconds the last rebuild took.
    double lastBuildMs() const { return lastBuildMs_; }
    std::size_t size() const { return entries_.size(); }

  private:
    std::unordered_map<std::string, PieceGeometry> entries_;
    double lastBuildMs_ = 0;
};

} // namespace drafting
