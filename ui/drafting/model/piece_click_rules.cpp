/*
 * Matches a closed region to an existing piece, and turns a curve parameter into millimetres along
 * a piece's side. pieceOfRegion compares area and box centre instead of contours, reading seams
 * through the geometry callback. distanceAlongSide needs no flattened geometry and works on the
 * piece's vertices and controls.
 */
#include "ui/drafting/model/piece_click_rules.h"

#include <cmath>

#include "core/geometry/geom.h"
#include "pattern/curve.h"

namespace drafting {

int pieceOfRegion(const pattern::Draft& draft, const GeometryOf& geometry,
                  const pattern::Face& region)
{
    const core::Vec2 centre{(region.bounds.minX + region.bounds.maxX) / 2,
                            (region.bounds.minY + region.bounds.maxY) / 2};
    for (size_t i = 0; i < draft.pieces.size(); ++i) {
        const PieceGeometry& g = geometry(draft.pieces[i]);
        if (g.seam.empty())
            continue;
        const core::geom::Bounds box = core::geom::bbox(g.seam);
        const core::Vec2 c{(box.minX + box.maxX) / 2, (box.minY + box.maxY) / 2};
        // The area's sign depends on the contour's direction, hence the absolute value. Equal
        // pieces side by side share the area, so the centre tells them apart.
        if (std::abs(std::abs(core::geom::signedArea(g.seam)) - region.area) < 0.5 &&
            (c - centre).length() <= 0.5)
            return static_cast<int>(i);
    }
    return -1;
}

double distanceAlongSide(const pattern::PatternPiece& piece, int side, double t)
{
    const size_t n = piece.vertices.size();
    if (side < 0 || static_cast<size_t>(side) >= piece.arestas.size() || n < 2)
        return 0;
    const pattern::PieceEdge& e = piece.arestas[static_cast<size_t>(side)];
    const core::Vec2 a = piece.vertices[static_cast<size_t>(side) % n].pos;
    // The modulo closes the contour: side 2 of a triangle ends at vertex 0.
    const core::Vec2 b = piece.vertices[(static_cast<size_t>(side) + 1) % n].pos;
    if (e.tipo != pattern::LineKind::Curva)
        return t * (b - a).length();
    double length = 0;
    core::Vec2 previous = a;
    for (int i = 1; i <= 200; ++i) {
        // The steps divide 0..t, so t = 0.5 advances by 0.0025 a chord.
        const core::Vec2 p = pattern::bezierPoint(a, e.c1, e.c2, b, t * i / 200.0);
        length += (p - previous).length();
        previous = p;
    }
    return length;
}

} // namespace drafting
