// The geometry steps of the seam-link solver: destination runs, the stretch cut, the chord
// frame of a curve, the drawing points behind a piece and the root finding of both modes.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <string>
#include <unordered_set>
#include <vector>

#include "pattern/ops/internal/seam_link_steps.h"
#include "pattern/piece_geometry.h"

namespace pattern {

using core::Vec2;

// Gives the index of the first edge with this id, or -1 when there is none; callers must test for
// -1 before using it as an index.
int edgeIndexById(const PatternPiece& piece, const std::string& edgeId)
{
    for (std::size_t i = 0; i < piece.arestas.size(); ++i)
        if (piece.arestas[i].id == edgeId)
            return static_cast<int>(i);
    return -1;
}

// Accepts the sides only if they follow each other in contour order, wrapping at the end. With
// edges a1 to a4, {a4, a1} gives first = 3 and count = 2, while {a3, a2} fails because a4 comes
// after a3. At least one edge stays outside, so the run starts and ends at different vertices. The
// outputs are written only on success.
bool destinationRun(const PatternPiece& piece, const std::vector<std::string>& sideIds, int* first,
                    int* count)
{
    const std::size_t edges = piece.arestas.size();
    // Every step indexes vertices by edge index, so a piece with other counts has no run.
    if (sideIds.empty() || edges < 3 || sideIds.size() >= edges || piece.vertices.size() != edges)
        return false;
    const int f = edgeIndexById(piece, sideIds.front());
    if (f < 0)
        return false;
    for (std::size_t k = 1; k < sideIds.size(); ++k)
        if (piece.arestas[(static_cast<std::size_t>(f) + k) % edges].id != sideIds[k])
            return false;
    *first = f;
    *count = static_cast<int>(sideIds.size());
    return true;
}

double runLength(const PatternPiece& piece, int first, int count)
{
    const int edges = static_cast<int>(piece.arestas.size());
    double sum = 0.0;
    for (int k = 0; k < count; ++k)
        sum += edgeLength(piece, (first + k) % edges);
    return sum;
}

namespace {

// Wraps the index, so callers may pass first + count for the run's end even past the last vertex.
// The index must not be negative and the piece must have vertices.
Vec2 vertexPos(const PatternPiece& piece, int i)
{
    return piece.vertices[static_cast<std::size_t>(i) % piece.vertices.size()].pos;
}

// (b - a) / |b - a|, or (1, 0) when the two are not more than 1e-9 apart.
Vec2 directionOrX(Vec2 a, Vec2 b)
{
    const double length = (b - a).length();
    // Ends that coincide would give a division by zero; the fixed axis keeps everything built on
    // the direction finite.
    return length > 1e-9 ? (b - a) / length : Vec2{1, 0};
}

} // namespace

// Splits the piece by a line across the run's chord and marks the vertices on the moving side,
// those outside the run included. With the chord from (0, 0) to (100, 0), corte 0.25 and anda_fim
// set, the cut stands at (25, 0) and vertices with x above 25 are marked.
StretchCut stretchCut(const PatternPiece& piece, int first, int count, const SeamLink& link)
{
    const Vec2 start = vertexPos(piece, first);
    const Vec2 end = vertexPos(piece, first + count);
    const Vec2 fixed = link.anda_fim ? start : end;
    const Vec2 moving = link.anda_fim ? end : start;
    // A cut that is not a number (never read from a file) stands at the middle of the chord.
    const double t = std::isnan(link.corte) ? 0.5 : std::clamp(link.corte, 0.02, 0.98);
    StretchCut cut;
    cut.direction = directionOrX(fixed, moving);
    cut.cut = fixed + (moving - fixed) * t;
    cut.beyond.assign(piece.vertices.size(), false);
    bool any = false;
    for (std::size_t i = 0; i < piece.vertices.size(); ++i) {
        const double past = core::dot(piece.vertices[i].pos - cut.cut, cut.direction);
        if (past > 1e-6) {
            cut.beyond[i] = true;
            // The first marked vertex sets the distance and later ones can only lower it. With no
            // vertex marked, nearestDistance keeps its initial value.
            cut.nearestDistance = any ? std::min(cut.nearestDistance, past) : past;
            any = true;
        }
    }
    return cut;
}

// Each control travels with its own end: c1 with the edge's start vertex, c2 with its end vertex.
// An edge with both ends marked moves without changing shape, and only edges that cross the cut
// change length. Vertices beyond the end of flags count as unmarked.
void moveMarkedVertices(PatternPiece& piece, const std::vector<bool>& flags, Vec2 offset)
{
    const std::size_t n = piece.vertices.size();
    for (std::size_t i = 0; i < n && i < flags.size(); ++i) {
        if (!flags[i])
            continue;
        piece.vertices[i].pos += offset;
        if (i < piece.arestas.size())
            piece.arestas[i].c1 += offset;
    }
    // The end of edge i is vertex i + 1, wrapped, so c2 needs a pass of its own; the n > 0 test
    // guards the modulo.
    for (std::size_t i = 0; i < piece.arestas.size() && n > 0; ++i) {
        const std::size_t end = (i + 1) % n;
        if (end < flags.size() && flags[end])
            piece.arestas[i].c2 += offset;
    }
}

// Keeps the part along the chord and multiplies the part across it by k. With origin (0, 0) and u
// = (1, 0), k = 2 takes (30, 10) to (30, 20); k = 1 leaves points in place and k = 0 flattens them
// onto the chord. This relies on u and v being perpendicular unit vectors.
Vec2 ChordFrame::scaled(Vec2 p, double k) const
{
    const Vec2 d = p - origin;
    return origin + u * core::dot(d, u) + v * (k * core::dot(d, v));
}

ChordFrame chordFrame(const PatternPiece& piece, int first, int count)
{
    ChordFrame frame;
    frame.origin = vertexPos(piece, first);
    frame.u = directionOrX(frame.origin, vertexPos(piece, first + count));
    frame.v = {-frame.u.y, frame.u.x};
    return frame;
}

void scaleRunDepth(PatternPiece& piece, int first, int count, const ChordFrame& frame, double k)
{
    const std::size_t n = piece.vertices.size();
    for (int j = 0; j < count; ++j) {
        const std::size_t e = static_cast<std::size_t>(first + j) % n;
        PieceEdge& edge = piece.arestas[e];
        edge.c1 = frame.scaled(edge.c1, k);
        edge.c2 = frame.scaled(edge.c2, k);
        // Vertex e starts edge e, so skipping j = 0 leaves the run's first vertex in place, and
        // its last one is never reached. The neighbouring edges therefore stay joined and
        // unchanged.
        if (j >= 1)
            piece.vertices[e].pos = frame.scaled(piece.vertices[e].pos, k);
    }
}

// Collects the points at the piece's vertices first, in contour order, then those inside its
// outline, each id once. Positions are compared in the drawing's frame, so the piece's
// deslocamento is taken off the outline and the vertices.
std::vector<int> drawingPointsOfPiece(const Draft& draft, const PatternPiece& piece,
                                      double tolerance)
{
    std::vector<Vec2> outline = pieceOutline(piece, tolerance);
    for (Vec2& p : outline)
        p -= piece.deslocamento;
    std::vector<int> ids;
    std::unordered_set<int> taken;
    const auto take = [&](int id) {
        if (taken.insert(id).second)
            ids.push_back(id);
    };
    for (const PieceVertex& v : piece.vertices) {
        const int id = draft.nearestPoint(v.pos - piece.deslocamento, tolerance);
        if (id >= 0)
            take(id);
    }
    for (const DraftPoint& p : draft.points)
        if (insidePolygon(outline, p.pos))
            take(p.id);
    return ids;
}

// Checks all lines of the run before moving anything, so a refusal leaves the draft untouched.
bool reshapeDrawingRun(Draft& draft, const PatternPiece& piece, int first, int count,
                       const ChordFrame& frame, double k, std::string* message)
{
    const Vec2 shift = piece.deslocamento;
    std::vector<Vec2> run; // the run's vertices in the drawing's frame
    for (int j = 0; j <= count; ++j)
        run.push_back(vertexPos(piece, first + j) - shift);
    const auto onRun = [&](Vec2 p) {
        return std::any_of(run.begin(), run.end(),
                           [p](Vec2 q) { return (p - q).length() <= 0.05; });
    };
    struct Curve
    {
        int id;
        Vec2 c1, c2;
    };
    std::vector<Curve> curves;
    std::vector<int> seen;
    const std::size_t n = piece.vertices.size();
    for (int j = 0; j < count; ++j) {
        // Edges without a source line are passed over, and a line shared by several edges is
        // handled once.
        const int lineId = piece.arestas[static_cast<std::size_t>(first + j) % n].origem;
        if (lineId < 0 || std::find(seen.begin(), seen.end(), lineId) != seen.end())
            continue;
        seen.push_back(lineId);
        const DraftLine* line = draft.findLine(lineId);
        if (!line)
            continue;
        // A line that ends away from the run's vertices also shapes something outside it, so
        // bending it would change more than the linked side.
        if (!onRun(draft.pointPos(line->a)) || !onRun(draft.pointPos(line->b))) {
            if (message)
                *message = "a linha do desenho continua além do lado vinculado (divida a linha "
                           "no ponto)";
            return false;
        }
        // The controls are copied before any point moves, so the values written at the end derive
        // from the old shape alone.
        if (line->tipo == LineKind::Curva)
            curves.push_back({line->id, line->c1, line->c2});
    }
    // The frame is in the piece's coordinates, hence the shift in and out again. With shift (10,
    // 0), frame origin (10, 0), u = (1, 0) and k = 2, the drawing point (30, 5) becomes (40, 5),
    // then (40, 10), and returns as (30, 10).
    const auto image = [&](Vec2 drawingPos) { return frame.scaled(drawingPos + shift, k) - shift; };
    for (int j = 1; j < count; ++j) {
        const Vec2 q = run[static_cast<std::size_t>(j)];
        const int id = draft.nearestPoint(q, 0.05);
        if (id >= 0)
            draft.movePoint(id, image(q));
    }
    for (const Curve& c : curves)
        draft.setControls(c.id, image(c.c1), image(c.c2));
    return true;
}

// Searches from the back, so the last entry wins when a vertex has several. The pointer goes into
// piece.graduacao and is no longer valid once that vector grows.
VertexGrading* findVertexGrading(PatternPiece& piece, const std::string& vertexId)
{
    for (auto it = piece.graduacao.rbegin(); it != piece.graduacao.rend(); ++it)
        if (it->vertice == vertexId)
            return &*it;
    return nullptr;
}

bool followsDrawing(const PatternPiece& piece)
{
    return piece.ligado && !piece.detached;
}

// Bisection for a function that goes from at most 0 at lo to at least 0 at hi. For g(x) = x - 3 on
// 0 to 8 the midpoints are 4, 2 and 3, where it stops. The root is written only when the result is
// Found.
RootSearch findLengthRoot(const std::function<double(double)>& g, double lo, double hi,
                          double tolerance, double* root)
{
    if (!std::isfinite(lo) || !std::isfinite(hi))
        return RootSearch::NotFinite;
    const double atLo = g(lo);
    const double atHi = g(hi);
    if (!std::isfinite(atLo) || !std::isfinite(atHi))
        return RootSearch::NotFinite;
    if (atLo > 0 || atHi < 0)
        return RootSearch::NoRoot;
    // The count bounds the loop when the values never come within a fifth of the tolerance, as
    // with a jump across zero; the middle of the last interval is then the result.
    for (int i = 0; i < 100; ++i) {
        const double m = (lo + hi) / 2;
        const double v = g(m);
        if (std::abs(v) < 0.2 * tolerance) {
            *root = m;
            return RootSearch::Found;
        }
        if (v < 0) // a value that is not a number moves the upper end down
            lo = m;
        else
            hi = m;
    }
    *root = (lo + hi) / 2;
    return RootSearch::Found;
}

} // namespace pattern
