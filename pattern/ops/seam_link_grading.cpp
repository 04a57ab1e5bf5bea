// Grading of a seam link's destination: in every size other than the base size the run is
// brought to that size's target by grading offsets of the destination piece alone. A stretch
// moves the vertices beyond its cut line along the stretch; a curve shifts the run's inner
// vertices across that size's chord.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "pattern/edge_lineage.h"
#include "pattern/limits.h"
#include "pattern/ops/internal/seam_link_steps.h"
#include "pattern/ops/piece_frame.h"
#include "pattern/piece_geometry.h"

namespace pattern {

using core::Vec2;

namespace {

// How one size moves its vertices: the bracket of the amount and the direction it is taken
// along. `reachable` false: the size cannot change the run's length at all.
struct SizeMove
{
    bool reachable = true;
    double lo = 0.0;
    double hi = 0.0;
    Vec2 direction;
};

// (piece in the size, that size's target) -> the size's move.
using SizeMoveOf = std::function<SizeMove(const PatternPiece&, double)>;

struct GradingJob
{
    std::string pieceId;
    int first = 0;
    int count = 0;
    std::vector<bool> moving; // per vertex
    SizeMoveOf moveOf;
    std::string failurePrefix; // followed by the size's name and " não chega no comprimento pedido"
};

// The sizes to grade: every size of the draft other than the base size, in list order.
std::vector<std::string> gradedSizes(const Draft& draft)
{
    std::vector<std::string> sizes;
    for (const std::string& size : draft.sizes)
        if (size != draft.baseSize)
            sizes.push_back(size);
    return sizes;
}

// Gives every moving vertex without a grading entry one that holds it where it is in every
// size, so that interpolation no longer moves it.
void freezeMovingVertices(PatternPiece& piece, const std::vector<bool>& moving,
                          const std::vector<std::string>& sizes)
{
    std::vector<std::size_t> loose;
    for (std::size_t i = 0; i < piece.vertices.size(); ++i)
        if (moving[i] && !findVertexGrading(piece, piece.vertices[i].id))
            loose.push_back(i);
    if (loose.empty())
        return;
    std::map<std::string, PatternPiece> graded;
    for (const std::string& size : sizes)
        if (!graded.count(size))
            graded.emplace(size, pieceInSize(piece, size));
    for (const std::size_t i : loose) {
        VertexGrading entry{piece.vertices[i].id, {}};
        for (const auto& [size, copy] : graded)
            entry.deslocamentos[size] = copy.vertices[i].pos - piece.vertices[i].pos;
        piece.graduacao.push_back(std::move(entry));
    }
}

// Brings one size to its target; false when it needed a change that it could not get.
bool gradeSize(Draft& draft, const SeamLink& link, const GradingJob& job, const std::string& size,
               double tolerance, bool* changed)
{
    bool found = false;
    const double target =
        linkSourceLength(draft, link.origem, size, &found) * link.fator + link.folga;
    if (!found)
        return true; // the origin does not exist in this size: nothing to follow
    PatternPiece& piece = *draft.findPiece(job.pieceId);
    const PatternPiece inSize = pieceInSize(piece, size);
    if (std::abs(runLength(inSize, job.first, job.count) - target) < tolerance)
        return true;
    const SizeMove move = job.moveOf(inSize, target);
    if (!move.reachable || !std::isfinite(target))
        return false;
    const auto g = [&](double x) {
        PatternPiece copy = inSize;
        moveMarkedVertices(copy, job.moving, move.direction * x);
        return runLength(copy, job.first, job.count) - target;
    };
    double amount = 0.0;
    if (findLengthRoot(g, move.lo, move.hi, tolerance, &amount) != RootSearch::Found)
        return false;
    std::vector<std::pair<VertexGrading*, Vec2>> offsets;
    for (std::size_t i = 0; i < piece.vertices.size(); ++i) {
        if (!job.moving[i])
            continue;
        if (VertexGrading* entry = findVertexGrading(piece, piece.vertices[i].id)) {
            const Vec2 offset =
                (inSize.vertices[i].pos - piece.vertices[i].pos) + move.direction * amount;
            // A length only reached beyond what the pattern file holds is not reached.
            if (!gradingFits(piece.vertices[i].pos, offset))
                return false;
            offsets.emplace_back(entry, offset);
        }
    }
    for (const auto& [entry, offset] : offsets)
        entry->deslocamentos[size] = offset;
    *changed = true;
    return true;
}

// Up to three passes over the sizes (a change of one vertex moves the interpolated vertices
// around it, so a size may need another look); stops after a pass that changed nothing.
int runGradingPasses(Draft& draft, const SeamLink& link, const GradingJob& job, double tolerance,
                     std::string* message)
{
    const std::vector<std::string> sizes = gradedSizes(draft);
    if (sizes.empty())
        return 0;
    int passes = 0;
    for (int pass = 0; pass < 3; ++pass) {
        freezeMovingVertices(*draft.findPiece(job.pieceId), job.moving, sizes);
        bool changed = false;
        for (const std::string& size : sizes)
            if (!gradeSize(draft, link, job, size, tolerance, &changed) && message)
                *message = job.failurePrefix + size + " não chega no comprimento pedido";
        if (!changed)
            break;
        ++passes;
    }
    return passes;
}

// The destination piece and its run, when the draft can be graded at all.
PatternPiece* gradableDestination(Draft& draft, const SeamLink& link, int* first, int* count)
{
    if (draft.sizes.size() < 2 || draft.baseSize.empty())
        return nullptr;
    PatternPiece* dest = draft.findPiece(link.destinoMolde);
    if (!dest || !destinationRun(*dest, link.destinoLados, first, count))
        return nullptr;
    return dest;
}

// Puts a vertex at the top of the curve of a one-edge run of a free piece and names the two
// edges around it in the stored link's destination sides. False when the run cannot be found
// again after the split. The split renumbers the piece's edges: the draft's other links on them
// follow at once.
bool splitAtCurveTop(Draft& draft, PatternPiece& piece, int edge, SeamLink& stored)
{
    const std::size_t n = piece.vertices.size();
    const Vec2 start = piece.vertices[static_cast<std::size_t>(edge)].pos;
    const Vec2 end = piece.vertices[static_cast<std::size_t>(edge + 1) % n].pos;
    const double chord = (end - start).length();
    const Vec2 u = chord > 1e-9 ? (end - start) / chord : Vec2{1, 0};
    const std::vector<Vec2> line = edgePolyline(piece, edge, 0.05);
    double total = 0.0;
    for (std::size_t k = 1; k < line.size(); ++k)
        total += (line[k] - line[k - 1]).length();
    double fraction = 0.5;
    if (total > 0 && line.size() >= 3) {
        double walked = 0.0;
        double topWalked = 0.0;
        double topDistance = -1.0;
        for (std::size_t k = 1; k + 1 < line.size(); ++k) {
            walked += (line[k] - line[k - 1]).length();
            const double distance = std::abs(core::cross(line[k] - start, u));
            if (distance > topDistance) {
                topDistance = distance;
                topWalked = walked;
            }
        }
        fraction = topWalked / total;
    }
    fraction = std::clamp(fraction, 0.05, 0.95);
    // The split rebuilds the piece counter-clockwise; a clockwise piece comes back reversed, and
    // its run then leads from the old end to the old start.
    const bool reversed = pieceops::nodesArea(pieceops::toNodes(piece)) < 0.0;
    if (pieceops::splitEdgeAt(piece, static_cast<std::size_t>(edge), fraction) < 0)
        return false;
    followEdgeLineage(draft);
    const Vec2 from = reversed ? end : start;
    const Vec2 to = reversed ? start : end;
    const std::size_t m = piece.vertices.size();
    int at = -1;
    for (std::size_t i = 0; i < m; ++i)
        if ((piece.vertices[i].pos - from).length() < 1e-6)
            at = static_cast<int>(i);
    if (at < 0)
        return false;
    std::vector<std::string> sides;
    for (std::size_t k = 0; k < m; ++k) {
        const std::size_t e = (static_cast<std::size_t>(at) + k) % m;
        sides.push_back(piece.arestas[e].id);
        if ((piece.vertices[(e + 1) % m].pos - to).length() < 1e-6)
            break;
    }
    stored.destinoLados = std::move(sides);
    return true;
}

} // namespace

int gradeStretch(Draft& draft, const SeamLink& link, double tolerance, std::string* message)
{
    GradingJob job;
    const PatternPiece* dest = gradableDestination(draft, link, &job.first, &job.count);
    if (!dest)
        return 0;
    job.pieceId = dest->id;
    // The cut stays where the base geometry puts it in every size.
    const StretchCut cut = stretchCut(*dest, job.first, job.count, link);
    job.moving = cut.beyond;
    job.moveOf = [&cut](const PatternPiece&, double target) {
        return SizeMove{true, -0.9 * cut.nearestDistance, std::max(5 * target, 2000.0),
                        cut.direction};
    };
    job.failurePrefix = "o tamanho ";
    return runGradingPasses(draft, link, job, tolerance, message);
}

int gradeCurve(Draft& draft, const std::string& linkId, double tolerance, std::string* message)
{
    SeamLink* stored = draft.findLink(linkId);
    if (!stored)
        return 0;
    GradingJob job;
    PatternPiece* dest = gradableDestination(draft, *stored, &job.first, &job.count);
    if (!dest)
        return 0;
    if (job.count == 1) {
        if (followsDrawing(*dest)) {
            if (message)
                *message = "para graduar a curva, ponha um ponto no alto dela no desenho (Ponto "
                           "na linha)";
            return 0;
        }
        if (!splitAtCurveTop(draft, *dest, job.first, *stored) ||
            !destinationRun(*dest, stored->destinoLados, &job.first, &job.count))
            return 0;
    }
    const SeamLink link = *stored;
    job.pieceId = dest->id;
    const std::size_t n = dest->vertices.size();
    job.moving.assign(n, false);
    std::vector<std::size_t> inner;
    for (int k = 1; k < job.count; ++k) {
        inner.push_back(static_cast<std::size_t>(job.first + k) % n);
        job.moving[inner.back()] = true;
    }
    const int first = job.first;
    const int count = job.count;
    job.moveOf = [inner, first, count, n](const PatternPiece& inSize, double) {
        const Vec2 start = inSize.vertices[static_cast<std::size_t>(first)].pos;
        const Vec2 end = inSize.vertices[static_cast<std::size_t>(first + count) % n].pos;
        const double chord = (end - start).length();
        const Vec2 u = chord > 1e-9 ? (end - start) / chord : Vec2{1, 0};
        Vec2 normal{-u.y, u.x};
        double depth = 0.0;
        for (const std::size_t i : inner)
            depth += core::dot(inSize.vertices[i].pos - start, normal);
        if (depth < 0) { // towards the side where the inner vertices lie on the whole
            normal = -normal;
            depth = -depth;
        }
        SizeMove move;
        // A run left without an inner vertex (a split within 1e-6 of its end) has no depth and
        // cannot change its length.
        move.reachable = !inner.empty();
        const double meanDepth = inner.empty() ? 0.0 : depth / static_cast<double>(inner.size());
        move.lo = -0.9 * std::max(meanDepth, 1.0);
        move.hi = 2 * chord;
        move.direction = normal;
        return move;
    };
    job.failurePrefix = "a curva do tamanho ";
    return runGradingPasses(draft, link, job, tolerance, message);
}

} // namespace pattern
