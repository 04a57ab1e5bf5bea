/*
 * Builds, measures and edits pattern drafts for scripted runs. Callers name points by coordinates,
 * and the helpers match them to the draft's own points or vertices within a tolerance. Lengths and
 * areas of curves are taken from polylines, so they are approximations whose fineness each
 * function fixes for itself. Functions that return a PieceEdit change nothing when called; the
 * closure they return alters the piece it is given later. Lookups answer a missing piece or edge
 * with null, 0 or -1 instead of stopping, so callers have to tell these from real results.
 */
#include "app/harness/draft_helpers.h"

#include "app/harness/report.h"
#include "pattern/curve.h"
#include "pattern/ops/seam_link.h"
#include "pattern/piece_geometry.h"
#include "ui/drafting/draft_canvas.h"

#include <QJsonArray>
#include <QPainter>
#include <QPainterPath>

#include <cmath>
#include <cstdio>
#include <numbers>

namespace harness {

namespace {

// Ends a walk that circles in a closed loop of curves without meeting the end point.
constexpr int kMaxWalkedLines = 50;

double polylineLength(const std::vector<core::Vec2>& points)
{
    double total = 0;
    for (size_t i = 1; i < points.size(); ++i)
        total += std::hypot(points[i].x - points[i - 1].x, points[i].y - points[i - 1].y);
    return total;
}

// The curve walk from the point nearest start towards the point nearest end: calls `walked`
// with each line and whether it runs backwards (from b to a). True when the end was reached.
bool walkCurves(const pattern::Draft& draft, core::Vec2 start, core::Vec2 end,
                const std::function<void(const pattern::DraftLine&, bool)>& walked)
{
    // A negative start index skips the loop. A negative end index can never equal a, so the walk
    // goes on until it runs out of curves or hits the limit; both cases give false.
    int a = draft.nearestPoint(start, 0.5);
    const int b = draft.nearestPoint(end, 0.5);
    int previous = -1;
    int count = 0;
    while (a >= 0) {
        if (a == b)
            return true;
        // Tested after the arrival check, so a path of exactly 50 lines still counts as reached.
        if (count == kMaxWalkedLines)
            return false;
        const pattern::DraftLine* next = nullptr;
        for (const pattern::DraftLine& l : draft.lines) {
            // Leaving out the line just walked keeps the walk from turning straight back. Where
            // several curves meet, the first in the draft's order is taken, with no search for the
            // branch that leads to the end.
            if (l.tipo == pattern::LineKind::Curva && l.id != previous && (l.a == a || l.b == a)) {
                next = &l;
                break;
            }
        }
        if (!next)
            return false;
        // Example: at point 4, a line stored from 7 to 4 has a = 7, so it runs backwards and the
        // walk goes on at 7.
        const bool backwards = next->a != a;
        // Called before it is known whether the end will be reached, so a callback may have
        // gathered lines from a walk that then fails.
        walked(*next, backwards);
        a = backwards ? next->a : next->b;
        previous = next->id;
        ++count;
    }
    return false;
}

int resolve(pattern::Draft& draft, core::Vec2 p)
{
    // Reuses a point within 0.01 of p, so lines drawn to the same spot share it and stay
    // connected.
    return draft.findOrAddPoint(p, 0.01);
}

// Keeps the sign, which depends on the direction the outline runs in. A missing piece gives 0, the
// same as an outline without area.
double outlineArea(const pattern::Draft& draft, const QString& id, double tolerance)
{
    const pattern::PatternPiece* p = findDraftPiece(draft, id);
    return p ? core::geom::signedArea(pattern::pieceOutline(*p, tolerance)) : 0.0;
}

} // namespace

int lineBetween(pattern::Draft& draft, core::Vec2 start, core::Vec2 end)
{
    // The end is resolved before the start; swapping the two changes the order in which new points
    // enter the draft.
    const int b = resolve(draft, end);
    const int a = resolve(draft, start);
    return draft.addLine(a, b);
}

int curveBetween(pattern::Draft& draft, core::Vec2 start, core::Vec2 middle, core::Vec2 end)
{
    core::Vec2 c1;
    core::Vec2 c2;
    // The control points come from the coordinates as given, while the ends may snap to existing
    // points up to 0.01 away.
    pattern::cubicThrough(start, middle, end, c1, c2);
    const int b = resolve(draft, end);
    const int a = resolve(draft, start);
    return draft.addCurve(a, b, c1, c2);
}

// Adds the edges from `from` up to but not including `to`, going round past the last one. With 4
// edges, 3 to 1 measures edges 3 and 0. Indexes that are equal after the wrap, such as 0 and 4,
// give 0 and not the whole outline.
double outlineLength(const pattern::PatternPiece& piece, int from, int to)
{
    const int n = static_cast<int>(piece.arestas.size());
    if (from < 0 || to < 0 || n == 0)
        return 0;
    from %= n;
    to %= n;
    double total = 0;
    for (int i = from; i != to; i = (i + 1) % n)
        total += polylineLength(pattern::edgePolyline(piece, i, 0.05));
    return total;
}

// Gives -1 when the walk does not reach the end, dropping what was summed on the way. Two
// positions that match the same point give 0.
double curvePathLength(const pattern::Draft& draft, core::Vec2 start, core::Vec2 end)
{
    double total = 0;
    std::vector<core::Vec2> points;
    const bool reached = walkCurves(draft, start, end, [&](const pattern::DraftLine& l, bool) {
        draft.lineToPolyline(l, points, 0.02);
        total += polylineLength(points);
    });
    return reached ? total : -1;
}

// The fraction applies to the path walked, also when the walk stops short of the end. With no path
// to follow, the start comes back unchanged.
core::Vec2 pointAlongCurves(const pattern::Draft& draft, core::Vec2 start, core::Vec2 end,
                            double fraction)
{
    std::vector<core::Vec2> path;
    std::vector<core::Vec2> points;
    walkCurves(draft, start, end, [&](const pattern::DraftLine& l, bool backwards) {
        draft.lineToPolyline(l, points, 0.02);
        // Turning round the points of a backward line keeps the path running one way; otherwise
        // the jumps between lines would add length that is not there.
        if (backwards)
            path.insert(path.end(), points.rbegin(), points.rend());
        else
            path.insert(path.end(), points.begin(), points.end());
    });
    if (path.size() < 2)
        return start;
    // The result is a point of the polyline, not an interpolated one. With points at 0, 4, 8 and
    // 10 along the path, a fraction of 0.5 has the goal 5 and returns the point at 8.
    const double goal = fraction * polylineLength(path);
    double run = 0;
    for (size_t k = 1; k < path.size(); ++k) {
        run += std::hypot(path[k].x - path[k - 1].x, path[k].y - path[k - 1].y);
        if (run >= goal)
            return path[k];
    }
    // Reached when the goal lies beyond the summed length, as with a fraction above 1.
    return path.back();
}

const pattern::PatternPiece* findDraftPiece(const pattern::Draft& draft, const QString& id)
{
    return draft.findPiece(id.toStdString());
}

double pieceSignedArea(const pattern::Draft& draft, const QString& id)
{
    return outlineArea(draft, id, 0.01);
}

// Uses a coarser outline than pieceAreaFine (0.05 against 0.001), so the two can differ slightly
// for a curved piece; compare figures from the same function.
double pieceArea(const pattern::Draft& draft, const QString& id)
{
    return std::abs(outlineArea(draft, id, 0.05));
}

double pieceAreaFine(const pattern::Draft& draft, const QString& id)
{
    return std::abs(outlineArea(draft, id, 0.001));
}

// Edge i runs from vertex i to the next, and the last one back to vertex 0. The direction matters:
// an edge running from b to a does not match. A missing piece and a missing edge both give -1.
int edgeIndexBetween(const pattern::Draft& draft, const QString& id, core::Vec2 a, core::Vec2 b)
{
    const pattern::PatternPiece* p = findDraftPiece(draft, id);
    if (!p)
        return -1;
    const int n = static_cast<int>(p->vertices.size());
    for (int i = 0; i < n; ++i) {
        if (near(p->vertices[i].pos, a, 1e-6) && near(p->vertices[(i + 1) % n].pos, b, 1e-6))
            return i;
    }
    return -1;
}

// Returns the first edge with both end vertices at y. Its course between them is not looked at, so
// a curve that bows away from y also matches.
int horizontalEdgeAt(const pattern::Draft& draft, const QString& id, double y)
{
    const pattern::PatternPiece* p = findDraftPiece(draft, id);
    if (!p)
        return -1;
    const int n = static_cast<int>(p->vertices.size());
    for (int i = 0; i < n; ++i) {
        if (std::abs(p->vertices[i].pos.y - y) <= 1e-6 &&
            std::abs(p->vertices[(i + 1) % n].pos.y - y) <= 1e-6)
            return i;
    }
    return -1;
}

// An index out of range leaves the piece as it is, so the -1 of a failed edge search can be passed
// in directly. The notch refers to the edge by id, not by index.
void addMiddleNotch(pattern::PatternPiece& piece, int edge)
{
    if (edge < 0 || edge >= static_cast<int>(piece.arestas.size()))
        return;
    pattern::PieceNotch notch;
    notch.aresta = piece.arestas[edge].id;
    notch.pos = 50;
    notch.tipo = pattern::NotchKind::I;
    notch.largura = 2;
    notch.profundidade = 5;
    notch.duplo = false;
    notch.distancia = 5;
    notch.dentro = 15;
    piece.piques.push_back(notch);
}

double linkSideLength(const pattern::Draft& draft, const QString& pieceId, const QString& sideId)
{
    pattern::LinkSide side;
    side.molde = pieceId.toStdString();
    side.lado = sideId.toStdString();
    return pattern::linkSourceLength(draft, {side}, std::string());
}

// A distance equal to the tolerance still counts as near.
bool near(core::Vec2 p, core::Vec2 q, double tolerance)
{
    return std::hypot(p.x - q.x, p.y - q.y) <= tolerance;
}

core::geom::Bounds outlineBounds(const pattern::PieceOutline& outline)
{
    return core::geom::bbox(outline.points);
}

// r places the centres and d sets both their spacing and the arc's box, so d has to be 2 * r, and
// direction has to be of unit length. With r = 5 and d = 10 the centres lie 5, 15 and 25 from the
// origin. Every second half disc bulges to the opposite side.
void drawHalfDiscRow(QPainter& painter, core::Vec2 origin, core::Vec2 direction, core::Vec2 normal,
                     int count, double r, double d)
{
    for (int i = 0; i < count; ++i) {
        const core::Vec2 centre = origin + direction * (i * d + r);
        const core::Vec2 n = i % 2 == 1 ? core::Vec2{-normal.x, -normal.y} : normal;
        // arcTo counts angles counter-clockwise while y grows downwards, hence the minus before
        // n.y. A normal of (0, -1), up on the screen, gives 90 - 90 = 0 as the start, and the 180
        // degree sweep then passes over the top.
        const double startDeg = std::atan2(-n.y, n.x) * 180.0 / std::numbers::pi - 90.0;
        QPainterPath path;
        // Starting at the centre makes arcTo add a line to the arc's start, and closing the path
        // returns from its end; both lie on the diameter, which gives the flat side.
        path.moveTo(centre.x, centre.y);
        path.arcTo(QRectF(centre.x - r, centre.y - r, d, d), startDeg, 180.0);
        path.closeSubpath();
        painter.drawPath(path);
    }
}

// P gets the step negated and GG gets it doubled: dx = 5, dy = 2 gives P (-5, -2), G (5, 2) and GG
// (10, 4). A rule already stored under the name is replaced.
void addGradingRule(QJsonObject& rules, const QString& name, double dx, double dy)
{
    rules[name] = QJsonObject{{QStringLiteral("P"), QJsonArray{-dx, -dy}},
                              {QStringLiteral("G"), QJsonArray{dx, dy}},
                              {QStringLiteral("GG"), QJsonArray{2 * dx, 2 * dy}}};
}

// Returns the piece's id even when some points could not be graded, and an empty string when no
// piece has the name.
QString gradePiecePoints(int& failures, DraftCanvas* canvas, const QString& name,
                         const std::vector<GradingRule>& rules)
{
    const pattern::PatternPiece* piece = nullptr;
    // The loop does not stop at a match, so the last piece of that name is used.
    for (const pattern::PatternPiece& p : canvas->draft().pieces) {
        if (p.nome == name.toStdString())
            piece = &p;
    }
    if (!piece) {
        reportCheck(failures, false, QStringLiteral("molde ") + name);
        return QString();
    }
    // Copied while the pointer still holds: the gradings below change the draft, and the id is
    // what finds the piece again.
    const QString id = QString::fromStdString(piece->id);
    int graded = 0;
    for (const GradingRule& rule : rules) {
        // The draft changes with every grading: look the piece up again.
        const pattern::PatternPiece* p = findDraftPiece(canvas->draft(), id);
        int vertex = -1;
        // A piece that is no longer found leaves vertex at -1 and is reported like a missing
        // point. Of several vertices within 0.6, the last one wins.
        for (int i = 0; p && i < static_cast<int>(p->vertices.size()); ++i) {
            if (near(p->vertices[i].pos, rule.point, 0.6))
                vertex = i;
        }
        if (vertex < 0) {
            reportCheck(failures, false,
                        QStringLiteral("%1: ponto %2;%3")
                            .arg(name)
                            .arg(rule.point.x / 10, 0, 'g')
                            .arg(rule.point.y / 10, 0, 'g'));
            continue;
        }
        const PointGrading grading{{"P", rule.increment * -1.0},
                                   {"G", rule.increment},
                                   {"GG", rule.increment * 2.0}};
        if (canvas->setPointGrading(id, vertex, grading, QString()))
            ++graded;
    }
    // A point that was not found has been reported above and makes this count fall short as well;
    // a grading the canvas refused shows up here alone.
    reportCheck(failures, graded == static_cast<int>(rules.size()),
                QStringLiteral("%1: %2 pontos graduados").arg(name).arg(graded));
    return id;
}

// --- piece edits ------------------------------------------------------------------------

namespace {

void eachEdge(pattern::PatternPiece& p, const std::function<void(pattern::PieceEdge&)>& f)
{
    for (pattern::PieceEdge& e : p.arestas)
        f(e);
}

// Null for an index out of range, so the edits built on it leave the piece unchanged. The pointer
// goes into p.arestas and holds until that list is resized.
pattern::PieceEdge* edgeAt(pattern::PatternPiece& p, int i)
{
    return i >= 0 && i < static_cast<int>(p.arestas.size()) ? &p.arestas[i] : nullptr;
}

} // namespace

PieceEdit setEdgeAllowance(int edge, double mm)
{
    return [edge, mm](pattern::PatternPiece& p) {
        if (pattern::PieceEdge* e = edgeAt(p, edge))
            e->margem = mm;
    };
}

PieceEdit mirrorPreviousCorner(int edge)
{
    return [edge](pattern::PatternPiece& p) {
        // Counts on a piece of four edges. The + 4 is needed because -1 % 4 is -1 in C++: edge 0
        // becomes -1, then 3.
        if (pattern::PieceEdge* e = edgeAt(p, ((edge - 1) % 4 + 4) % 4))
            e->canto = pattern::CornerKind::Espelhado;
    };
}

PieceEdit unsewNextEdge(int edge)
{
    // Also wraps at four edges, so edge 3 leads to edge 0.
    return [edge](pattern::PatternPiece& p) {
        if (pattern::PieceEdge* e = edgeAt(p, (edge + 1) % 4))
            e->costura = false;
    };
}

PieceEdit biasGrain()
{
    return [](pattern::PatternPiece& p) {
        // Both ends are set from the old middle, so the grain line stays in place while its former
        // length and direction are dropped.
        const core::Vec2 middle = (p.fio.a + p.fio.b) * 0.5;
        const core::Vec2 half = pattern::polarPoint({0, 0}, 60, 45);
        p.fio.a = middle - half;
        p.fio.b = middle + half;
        p.fio.modo = pattern::GrainMode::Vies45;
    };
}

PieceEdit clearNotches()
{
    return [](pattern::PatternPiece& p) { p.piques.clear(); };
}

// Changes the piece's own allowance and leaves the values stored on its edges, unlike
// allowanceTwelve, which sets both.
PieceEdit zeroAllowance()
{
    return [](pattern::PatternPiece& p) { p.margem = 0; };
}

PieceEdit setPairFlag()
{
    return [](pattern::PatternPiece& p) { p.par = true; };
}

PieceEdit setQuantityTwo()
{
    return [](pattern::PatternPiece& p) { p.quantidade = 2; };
}

PieceEdit shiftRight800()
{
    // These positions are absolute and have to move together. Leaving out c1 and c2 would bend the
    // curved edges, and leaving out fio would part the grain line from its piece.
    return [](pattern::PatternPiece& p) {
        const core::Vec2 d{800, 0};
        for (pattern::PieceVertex& v : p.vertices)
            v.pos = v.pos + d;
        eachEdge(p, [&](pattern::PieceEdge& e) {
            e.c1 = e.c1 + d;
            e.c2 = e.c2 + d;
        });
        p.fio.a = p.fio.a + d;
        p.fio.b = p.fio.b + d;
        p.deslocamento = p.deslocamento + d;
    };
}

PieceEdit notchEdgeMiddle(int edge)
{
    return [edge](pattern::PatternPiece& p) { addMiddleNotch(p, edge); };
}

PieceEdit setPairSingle()
{
    return [](pattern::PatternPiece& p) {
        p.par = true;
        p.quantidade = 1;
    };
}

PieceEdit allowanceTwelve()
{
    return [](pattern::PatternPiece& p) {
        p.margem = 12;
        eachEdge(p, [](pattern::PieceEdge& e) { e.margem = 12; });
    };
}

// Sets the edges alone; the piece's own margem keeps its value.
PieceEdit edgeAllowanceFive()
{
    return [](pattern::PatternPiece& p) { eachEdge(p, [](pattern::PieceEdge& e) { e.margem = 5; }); };
}

PieceEdit hemAllowanceThirty()
{
    return [](pattern::PatternPiece& p) {
        for (int i = 0; i < static_cast<int>(p.arestas.size()); ++i) {
            const std::vector<core::Vec2> line = pattern::edgePolyline(p, i, 0.05);
            // Both ends of the edge must lie on y = 0, which picks the hem of a piece drawn from
            // that line; the points between are not tested.
            if (!line.empty() && std::abs(line.front().y) <= 1e-9 && std::abs(line.back().y) <= 1e-9)
                p.arestas[i].margem = 30;
        }
    };
}

// Position 2 also sets the quantity to 2; other positions leave it alone. The name is converted
// once and kept inside the closure.
PieceEdit setPieceName(const QString& name, int position)
{
    return [name = name.toStdString(), position](pattern::PatternPiece& p) {
        p.nome = name;
        if (position == 2)
            p.quantidade = 2;
    };
}

PieceEdit hemFold()
{
    return [](pattern::PatternPiece& p) {
        const int n = static_cast<int>(p.vertices.size());
        // The second bound protects the access to arestas should there be fewer edges than
        // vertices.
        for (int i = 0; i < n && i < static_cast<int>(p.arestas.size()); ++i) {
            // Looser than hemAllowanceThirty (0.5 against 1e-9) and based on the vertices, so a
            // hem slightly off y = 0 still matches. Each edge that qualifies is changed, not just
            // the first.
            if (std::abs(p.vertices[i].pos.y) < 0.5 && std::abs(p.vertices[(i + 1) % n].pos.y) < 0.5) {
                p.arestas[i].margem = 20;
                p.arestas[i].barraDobras = 1;
            }
        }
    };
}

} // namespace harness
