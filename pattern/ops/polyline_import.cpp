#include "pattern/ops/polyline_import.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <limits>

#include "core/geometry/geom.h"
#include "pattern/faces.h"
#include "pattern/ops/piece_frame.h"
#include "pattern/piece_from_faces.h"
#include "pattern/polyline_fit.h"

namespace pattern {

using core::Vec2;
using Polyline = std::vector<Vec2>;

namespace {

// A short stroke from the outline inwards, to become a notch.
struct NotchMark
{
    Vec2 pos; // the end on the outline
    double depth = 0.0;
};

bool allFinite(const Polyline& points)
{
    return std::all_of(points.begin(), points.end(),
                       [](Vec2 p) { return std::isfinite(p.x) && std::isfinite(p.y); });
}

double polylineLength(const Polyline& points)
{
    double len = 0.0;
    for (std::size_t i = 1; i < points.size(); ++i)
        len += (points[i] - points[i - 1]).length();
    return len;
}

// The stroke as a notch mark: at most three points, at most 15 mm long, one end on the outline
// (within 0.6) and the other off it (beyond 1).
bool asNotchMark(const Polyline& stroke, const Polyline& outline, NotchMark* mark)
{
    if (stroke.size() > 3 || !(polylineLength(stroke) <= 15.0))
        return false;
    const double dA = boundaryDistance(outline, stroke.front());
    const double dB = boundaryDistance(outline, stroke.back());
    if (!(std::min(dA, dB) < 0.6 && std::max(dA, dB) > 1.0))
        return false;
    mark->pos = dB > dA ? stroke.front() : stroke.back();
    mark->depth = std::clamp(std::max(dA, dB), 2.0, 15.0);
    return true;
}

// Draws the fitted segments; returns the ids of the lines added.
std::vector<int> drawSegments(Draft& draft, const std::vector<FitSeg>& segments, ImportStats& stats)
{
    std::vector<int> added;
    for (const FitSeg& s : segments) {
        if ((s.b - s.a).length() < 1e-4)
            continue;
        const int a = draft.findOrAddPoint(s.a, 0.01);
        const int b = draft.findOrAddPoint(s.b, 0.01);
        if (a == b)
            continue;
        const int id = s.curve ? draft.addCurve(a, b, s.c1, s.c2) : draft.addLine(a, b);
        if (id < 0)
            continue;
        ++(s.curve ? stats.curves : stats.straightLines);
        added.push_back(id);
    }
    return added;
}

// The face holding p whose area is nearest `area` (the first on ties), or null.
const Face* matchingFace(const std::vector<Face>& faces, Vec2 p, double area)
{
    const Face* best = nullptr;
    double bestDifference = std::numeric_limits<double>::infinity();
    for (const Face& f : faces) {
        if (!core::geom::contains(f.outline, p))
            continue;
        const double difference = std::fabs(f.area - area);
        if (difference < bestDifference) {
            best = &f;
            bestDifference = difference;
        }
    }
    return best && bestDifference <= 0.05 * area ? best : nullptr;
}

// How far a notch mark, found on the plotted outline, may lie from the fitted contour of its
// piece: the fit keeps the outline within its 1 mm tolerance only at the points it checks, and
// its curves over long, nearly straight runs leave the plotted corners by a little more.
constexpr double kNotchToFit = 3.0;

void placeNotches(PatternPiece& piece, const std::vector<NotchMark>& marks, ImportStats& stats)
{
    const pieceops::ContourPath path = pieceops::contourPath(piece);
    for (const NotchMark& mark : marks) {
        double distance = 0.0;
        const double s = path.project(mark.pos, &distance);
        if (!(distance <= kNotchToFit))
            continue;
        std::size_t edge = 0;
        double offset = 0.0;
        path.edgeAt(s, &edge, &offset);
        if (edge >= piece.arestas.size())
            continue;
        PieceNotch notch;
        notch.aresta = piece.arestas[edge].id;
        notch.pos = offset;
        notch.tipo = NotchKind::I;
        notch.largura = 2.0;
        notch.profundidade = mark.depth;
        notch.duplo = false;
        notch.distancia = 5.0;
        notch.dentro = 15.0;
        piece.piques.push_back(notch);
        ++stats.notches;
    }
}

} // namespace

std::vector<std::string> importPolylines(Draft& draft, const std::vector<PieceOutline>& outlines,
                                         Vec2 origin, ImportStats* statsOut)
{
    ImportStats ignored;
    ImportStats& stats = statsOut ? *statsOut : ignored;
    std::vector<std::string> made;
    double cursor = origin.x;
    for (const PieceOutline& source : outlines) {
        if (source.points.size() < 3 || !allFinite(source.points)) {
            stats.notClosed.push_back(source.name);
            continue;
        }
        const core::geom::Bounds box = core::geom::bbox(source.points);
        const Vec2 shift{cursor - box.minX, origin.y - box.minY};
        Polyline outline = source.points;
        for (Vec2& p : outline)
            p += shift;
        if (!allFinite(outline)) { // a box too large to be moved
            stats.notClosed.push_back(source.name);
            continue;
        }

        drawSegments(draft, fitPolyline(outline, true, 1.0, 28.0), stats);

        std::vector<NotchMark> marks;
        for (const Polyline& inner : source.innerLines) {
            if (inner.size() < 2)
                continue;
            Polyline line = inner;
            for (Vec2& p : line)
                p += shift;
            if (!allFinite(line))
                continue; // nothing that is not a number goes into the drawing
            NotchMark mark;
            if (asNotchMark(line, outline, &mark)) {
                marks.push_back(mark);
                continue;
            }
            const bool closed = line.size() >= 4 && (line.front() - line.back()).length() < 0.05;
            for (const int id : drawSegments(draft, fitPolyline(line, closed, 1.0, 28.0), stats))
                draft.setAuxiliary(id, true);
            ++stats.innerLines;
        }

        const Vec2 inside = interiorPoint(outline);
        const double area = std::fabs(core::geom::signedArea(outline));
        const std::vector<Face> faces = extractFaces(draft, 0.01);
        if (const Face* face = matchingFace(faces, inside, area)) {
            PatternPiece piece = pieceFromFace(*face, "", source.name, 0.0);
            piece.ligado = true;
            piece.pontoInterno = inside;
            piece.quantidade = std::max(1, source.quantity);
            piece.par = source.pair;
            if (piece.par)
                stats.paired.push_back(source.name);
            placeNotches(piece, marks, stats);
            made.push_back(draft.addPiece(std::move(piece)));
            ++stats.pieces;
        } else {
            stats.notClosed.push_back(source.name);
        }
        cursor += (box.maxX - box.minX) + 40.0;
    }
    return made;
}

} // namespace pattern
