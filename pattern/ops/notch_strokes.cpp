/*
 * Turns a piece's notches and its unsewn straight edges into polylines for drawing and cutting.
 * Both paths rest on `edgeFrameAt`, which gives a point on an edge with its tangent and outward
 * normal; strokes are then laid out in that frame, so they follow the edge at any angle. For a
 * notch, the normal is followed out to the cut line before the strokes are built. A mark whose
 * frame cannot be found is skipped, and the piece itself is only read.
 */
#include "pattern/ops/notch_strokes.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "core/geometry/geom.h"
#include "pattern/ops/internal/vec_ops.h"
#include "pattern/ops/seam_allowance.h"
#include "pattern/ops/stroke_font.h"
#include "pattern/piece_geometry.h"

namespace pattern {
namespace {

// Where the normal from the seam line at p first meets the cut line; p itself when it does
// not (or there is no cut line). Equally near hits keep the first one found.
core::Vec2 cutPoint(core::Vec2 p, core::Vec2 nrm, const std::vector<core::Vec2>& cut)
{
    // The search reaches 1000 mm outwards. A cut line farther away counts as not met, and p is
    // returned.
    const core::Vec2 far = p + nrm * 1000.0;
    core::Vec2 best = p;
    double bestDist = 1e18;
    const size_t n = cut.size();
    for (size_t i = 0; i < n; ++i) {
        // The modulo joins the last point to the first, so the outline is treated as closed. With
        // an empty outline the loop does not run and nothing is divided by zero.
        auto [found, x] = intersectSegments(p, far, cut[i], cut[(i + 1) % n]);
        if (!found)
            continue;
        const double d = (x - p).length();
        if (d < bestDist) {
            bestDist = d;
            best = x;
        }
    }
    return best;
}

void appendNotch(const PieceNotch& notch, core::Vec2 q, core::Vec2 p, core::Vec2 t, core::Vec2 nrm,
                 std::vector<std::vector<core::Vec2>>& out)
{
    const core::Vec2 d = q - nrm * notch.profundidade;
    const core::Vec2 m = p - nrm * notch.dentro;
    const double w = notch.largura / 2;
    const core::Vec2 wt = t * w;
    switch (notch.tipo) {
    case NotchKind::V:
        out.push_back({q + wt, d, q - wt});
        break;
    case NotchKind::T:
        out.push_back({q, d});
        out.push_back({d - wt, d + wt});
        break;
    case NotchKind::I:
        out.push_back({q, d});
        break;
    case NotchKind::X: {
        // Tangent plus or minus normal gives the diagonals. Each reaches w along both axes, so the
        // cross fills a square with sides of `largura`.
        const core::Vec2 a = (t + nrm) * w;
        const core::Vec2 b = (t - nrm) * w;
        out.push_back({m + a, m - a});
        out.push_back({m + b, m - b});
        break;
    }
    case NotchKind::Botao: { // circle of 32 steps, closed by repeating the first point
        std::vector<core::Vec2> circle;
        circle.reserve(33);
        for (int k = 0; k <= 32; ++k) {
            const double ang = k * std::numbers::pi / 16;
            circle.push_back(m + (t * std::cos(ang) + nrm * std::sin(ang)) * w);
        }
        out.push_back(std::move(circle));
        // The bar is 0.7 w long, centred in the circle: for a width of 2 it runs from -0.35 to
        // +0.35 along the tangent.
        out.push_back({m - t * (0.35 * w), m + t * (0.35 * w)});
        break;
    }
    default:
        break;
    }
}

} // namespace

bool edgeFrameAt(const PatternPiece& piece, size_t edge, double distance, core::Vec2& point,
                 core::Vec2& tangent, core::Vec2& normal, double tolerance)
{
    // `notchStrokes` relies on this test: it passes the number of edges as the index when a notch
    // names an unknown edge.
    if (edge >= piece.arestas.size())
        return false;
    const std::vector<core::Vec2> line = edgePolyline(piece, static_cast<int>(edge), tolerance);
    if (line.size() < 2)
        return false;
    // The sign of the outline's area tells which way the piece is wound, so the normal points
    // outwards for either order of the vertices.
    const double s = core::geom::signedArea(pieceOutline(piece, tolerance)) > 0 ? 1.0 : -1.0;
    // e is the distance still to go, reduced by each segment passed. The walk stops at the segment
    // that holds it, or at the last one. On a single segment of 100, a distance of 150 gives f =
    // min(1, 1.5) = 1, the end point. A distance falling exactly on a joint takes the tangent of
    // the earlier segment.
    double e = std::max(distance, 0.0);
    size_t seg = 0;
    for (; seg + 1 < line.size(); ++seg) {
        const double l = (line[seg + 1] - line[seg]).length();
        if (l >= e || seg + 2 == line.size())
            break;
        e -= l;
    }
    const core::Vec2 a = line[seg];
    const core::Vec2 b = line[seg + 1];
    const double l = (b - a).length();
    const double f = l > 0 ? std::min(1.0, e / l) : 0.0;
    point = a + (b - a) * f;
    tangent = detail::unit(b - a);
    normal = detail::outwardNormal(tangent, s);
    return true;
}

std::vector<std::vector<core::Vec2>>
notchStrokes(const PatternPiece& piece, const std::vector<core::Vec2>& cutOutline, double tolerance)
{
    std::vector<std::vector<core::Vec2>> out;
    for (const PieceNotch& notch : piece.piques) {
        // The number of edges stands for "not found". The search runs to the end, so the last edge
        // with a matching id counts.
        size_t index = piece.arestas.size();
        for (size_t i = 0; i < piece.arestas.size(); ++i)
            if (piece.arestas[i].id == notch.aresta)
                index = i;
        double positions[2] = {notch.pos, notch.pos};
        int count = 1;
        if (notch.duplo) {
            // The pair lies half the spacing to each side: pos 50 with spacing 5 gives 47.5 and
            // 52.5. Each is clamped to the edge on its own.
            positions[0] = notch.pos - notch.distancia / 2;
            positions[1] = notch.pos + notch.distancia / 2;
            count = 2;
        }
        for (int k = 0; k < count; ++k) {
            core::Vec2 p, t, nrm;
            if (!edgeFrameAt(piece, index, positions[k], p, t, nrm, tolerance))
                continue;
            appendNotch(notch, cutPoint(p, nrm, cutOutline), p, t, nrm, out);
        }
    }
    return out;
}

std::vector<std::vector<core::Vec2>> foldMarks(const PatternPiece& piece, double tolerance)
{
    std::vector<std::vector<core::Vec2>> out;
    for (size_t i = 0; i < piece.arestas.size() && i < piece.vertices.size(); ++i) {
        const PieceEdge& edge = piece.arestas[i];
        if (edge.costura || edge.tipo != LineKind::Reta)
            continue;
        const double length = edgeLength(piece, static_cast<int>(i));
        core::Vec2 a, b, t, nrm;
        // Written as a negation so that a NaN length is skipped as well. The second call
        // overwrites t and nrm, which is harmless because the edge is straight and its frame is
        // the same at both places.
        if (!(length > 1.0) || !edgeFrameAt(piece, i, 0.25 * length, a, t, nrm, tolerance) ||
            !edgeFrameAt(piece, i, 0.75 * length, b, t, nrm, tolerance))
            continue;
        // The inset grows with the edge up to 15 mm, reached at a length of 60. An edge of 40 gets
        // an inset of 10 and a head of 2.
        const double inset = std::min(15.0, 0.25 * length);
        const double head = 0.2 * inset;
        out.push_back({a, a - nrm * inset, b - nrm * inset, b});
        for (const core::Vec2 tip : {a, b}) {
            // Each barb starts 2 heads inside the piece and 1 head to the side, and ends on the
            // edge. With a head of 3, that is 6 in and 3 across.
            out.push_back({tip - nrm * (2 * head) + t * head, tip});
            out.push_back({tip - nrm * (2 * head) - t * head, tip});
        }
        PieceText word;
        word.aresta = edge.id;
        word.pos = 0.5 * length;
        word.texto = "DOBRA";
        word.altura = std::min(8.0, 0.5 * inset);
        // Half a letter height is added beyond the parallel line. On an edge of 100 the height is
        // 7.5 and `dentro` is 15 + 3.75 = 18.75.
        word.dentro = inset + 0.5 * word.altura;
        for (std::vector<core::Vec2>& stroke : textAlongEdge(piece, word, tolerance))
            out.push_back(std::move(stroke));
    }
    return out;
}

} // namespace pattern
