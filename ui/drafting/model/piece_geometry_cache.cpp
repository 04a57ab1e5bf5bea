/*
 * Flattens a piece into the outlines, strokes and polylines the canvas needs, and keeps the result
 * per piece id. get hashes the piece on every call and rebuilds its entry in place when the hash
 * has changed. innerLines goes through get first, so lines computed for an older shape are dropped
 * before their key is compared.
 */
#include "ui/drafting/model/piece_geometry_cache.h"

#include <QElapsedTimer>

#include "pattern/grain_line.h"
#include "pattern/ops/notch_strokes.h"
#include "pattern/ops/seam_allowance.h"
#include "pattern/ops/stroke_font.h"
#include "pattern/piece_geometry.h"
#include "pattern/piece_hash.h"

namespace drafting {

namespace {

constexpr double kTolerance = 0.05;

void growBox(PieceGeometry& g, const std::vector<core::Vec2>& points)
{
    for (core::Vec2 p : points) {
        // The first point sets both corners; growing from the default box would pull in its corner
        // at 0.
        if (g.emptyBox()) {
            g.minX = g.maxX = p.x;
            g.minY = g.maxY = p.y;
            continue;
        }
        g.minX = std::min(g.minX, p.x);
        g.minY = std::min(g.minY, p.y);
        g.maxX = std::max(g.maxX, p.x);
        g.maxY = std::max(g.maxY, p.y);
    }
}

} // namespace

PieceGeometry buildPieceGeometry(const pattern::PatternPiece& piece)
{
    PieceGeometry g;
    g.hash = pattern::pieceGeometryHash(piece);
    g.seam = pattern::pieceOutline(piece, kTolerance);
    // The cut line comes before the marks because notchStrokes takes it as input.
    pattern::CutOutline cut = pattern::seamAllowanceOutline(piece, kTolerance);
    g.cut = std::move(cut.outline);
    g.marks = pattern::notchStrokes(piece, g.cut, kTolerance);
    for (auto& mark : cut.hemMarks)
        g.marks.push_back(std::move(mark));
    for (const pattern::PieceText& text : piece.textos)
        for (auto& stroke : pattern::textAlongEdge(piece, text, kTolerance))
            g.marks.push_back(std::move(stroke));
    const int edgeCount = static_cast<int>(piece.arestas.size());
    g.edges.reserve(piece.arestas.size());
    for (int i = 0; i < edgeCount; ++i)
        g.edges.push_back(pattern::edgePolyline(piece, i, kTolerance));
    growBox(g, g.cut);
    growBox(g, g.seam);
    if (!g.seam.empty())
        g.labelAt = pattern::innermostPoint(g.seam);
    return g;
}

const PieceGeometry& PieceGeometryCache::get(const pattern::PatternPiece& piece)
{
    // A new id gets a default entry, whose empty seam forces the first build. References into an
    // unordered_map survive later insertions, so callers may hold one while other pieces are
    // added, though a rebuild changes what it shows.
    PieceGeometry& entry = entries_[piece.id];
    const std::uint64_t hash = pattern::pieceGeometryHash(piece);
    if (hash != entry.hash || entry.seam.empty()) {
        QElapsedTimer clock;
        clock.start();
        entry = buildPieceGeometry(piece);
        lastBuildMs_ = static_cast<double>(clock.nsecsElapsed()) / 1e6;
    }
    return entry;
}

const std::vector<std::vector<core::Vec2>>&
PieceGeometryCache::innerLines(const pattern::PatternPiece& piece, std::uint64_t key,
                               const std::function<std::vector<std::vector<core::Vec2>>()>& compute)
{
    get(piece);
    // Looked up again because get returns a const reference. A rebuild has set the stored key back
    // to 0, so any other key runs compute.
    PieceGeometry& entry = entries_[piece.id];
    if (entry.innerLinesKey != key) {
        entry.innerLines = compute();
        entry.innerLinesKey = key;
    }
    return entry.innerLines;
}

} // namespace drafting
