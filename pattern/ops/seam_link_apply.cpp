// One application of a seam link: the base-size adjustment in both modes, on the piece or on
// the drawing behind it, the grading, the notch transfer and the final length check.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <string>
#include <vector>

#include "pattern/ops/internal/seam_link_steps.h"
#include "pattern/piece_geometry.h"
#include "pattern/relink.h"

namespace pattern {

using core::Vec2;

namespace {

bool fail(std::string& message, const char* text)
{
    message = text;
    return false;
}

// Stretches the destination across its cut line until the run has length `target`.
bool stretchBaseSize(Draft& draft, const PatternPiece& dest, int first, int count,
                     const SeamLink& link, double target, double tolerance, std::string& message)
{
    const StretchCut cut = stretchCut(dest, first, count, link);
    const auto g = [&](double x) {
        PatternPiece copy = dest;
        moveMarkedVertices(copy, cut.beyond, cut.direction * x);
        return runLength(copy, first, count) - target;
    };
    double amount = 0.0;
    switch (findLengthRoot(g, -0.9 * cut.nearestDistance, std::max(5 * target, 2000.0), tolerance,
                           &amount)) {
    case RootSearch::Found:
        break;
    case RootSearch::NoRoot:
        return fail(message, "não dá para encurtar tanto (o lado ficaria do avesso)");
    case RootSearch::NotFinite:
        return fail(message, kTargetOutOfReach);
    }
    const Vec2 offset = cut.direction * amount;
    if (followsDrawing(dest)) {
        const Vec2 cutInDrawing = cut.cut - dest.deslocamento;
        int moved = 0;
        for (const int id : drawingPointsOfPiece(draft, dest, 0.05)) {
            const Vec2 q = draft.pointPos(id);
            if (core::dot(q - cutInDrawing, cut.direction) > 1e-6) {
                draft.movePoint(id, q + offset);
                ++moved;
            }
        }
        if (moved == 0)
            return fail(message, "nenhum ponto do desenho para mover");
        relinkPieces(draft);
        return true;
    }
    PatternPiece& piece = *draft.findPiece(dest.id);
    moveMarkedVertices(piece, cut.beyond, offset);
    for (PieceMark& mark : piece.marcasInternas) {
        const bool past = std::any_of(mark.pontos.begin(), mark.pontos.end(), [&](Vec2 p) {
            return core::dot(p - cut.cut, cut.direction) > 0;
        });
        if (past)
            for (Vec2& p : mark.pontos)
                p += offset;
    }
    return true;
}

// Deepens or flattens the run about its chord until it has length `target`.
bool curveBaseSize(Draft& draft, const PatternPiece& dest, int first, int count, double target,
                   double tolerance, std::string& message)
{
    const ChordFrame frame = chordFrame(dest, first, count);
    const std::size_t n = dest.vertices.size();
    const double chord =
        (dest.vertices[static_cast<std::size_t>(first + count) % n].pos - frame.origin).length();
    if (target < chord - tolerance)
        return fail(message, "o comprimento pedido é menor que a distância reta entre as pontas");
    const auto g = [&](double k) {
        PatternPiece copy = dest;
        scaleRunDepth(copy, first, count, frame, k);
        return runLength(copy, first, count) - target;
    };
    double k = 1.0;
    if (findLengthRoot(g, 0.0, 25.0, tolerance, &k) != RootSearch::Found)
        return fail(message, "a curva não chega no comprimento pedido");
    if (followsDrawing(dest)) {
        if (!reshapeDrawingRun(draft, dest, first, count, frame, k, &message))
            return false;
        relinkPieces(draft);
        return true;
    }
    scaleRunDepth(*draft.findPiece(dest.id), first, count, frame, k);
    return true;
}

// Marks closer than this along the destination run (mm) are one place and give one notch.
constexpr double kOnePlace = 1.0;

// The notches the link wants on the destination run, in the order of the origin's marks: each
// with the kind and attributes of the origin notch it comes from (a join of two origin sides has
// none, so it gets the default single notch), on its edge of the run at its position along it.
// Marks within 1 mm of an end of the run are dropped; of two marks at one place only one
// notch is placed, the origin's notch rather than a join's.
std::vector<PieceNotch> wantedNotches(const Draft& draft, const SeamLink& link,
                                      const PatternPiece& dest, int first, int count)
{
    struct Wanted
    {
        double along; // along the run
        bool fromSeam;
        PieceNotch notch;
    };
    std::vector<Wanted> wanted;
    const LinkLayout layout = linkLayout(draft, link);
    const std::size_t edges = dest.arestas.size();
    for (std::size_t j = 0; j < layout.destMarks.size(); ++j) {
        const double x = layout.destMarks[j];
        if (!(x >= 1 && x <= layout.destLength - 1)) // too near an end of the run
            continue;
        const bool fromSeam = layout.isSeam[j];
        const auto same = std::find_if(wanted.begin(), wanted.end(), [&](const Wanted& w) {
            return std::abs(w.along - x) < kOnePlace;
        });
        if (same != wanted.end() && !(same->fromSeam && !fromSeam))
            continue;
        PieceNotch notch = layout.markNotches[j];
        double walked = 0.0;
        for (int k = 1; k <= count; ++k) {
            const std::size_t e = static_cast<std::size_t>(first + k - 1) % edges;
            const double length = edgeLength(dest, static_cast<int>(e));
            if (x <= walked + length + 1e-9 || k == count) {
                notch.aresta = dest.arestas[e].id;
                notch.pos = std::clamp(x - walked, 0.0, length);
                break;
            }
            walked += length;
        }
        notch.vinculo = link.id;
        if (same != wanted.end())
            *same = {x, fromSeam, std::move(notch)}; // the origin's notch over a join's
        else
            wanted.push_back({x, fromSeam, std::move(notch)});
    }
    std::vector<PieceNotch> out;
    out.reserve(wanted.size());
    for (Wanted& w : wanted)
        out.push_back(std::move(w.notch));
    return out;
}

// Whether a notch the link placed is still the wanted one: same edge, the position within
// 0.05 mm, and the same kind and attributes.
bool sameNotch(const PieceNotch& placed, const PieceNotch& wanted)
{
    return placed.aresta == wanted.aresta && std::abs(placed.pos - wanted.pos) < 0.05 &&
           placed.tipo == wanted.tipo && placed.largura == wanted.largura &&
           placed.profundidade == wanted.profundidade && placed.duplo == wanted.duplo &&
           placed.distancia == wanted.distancia && placed.dentro == wanted.dentro;
}

} // namespace

bool transferLinkNotches(Draft& draft, const SeamLink& link)
{
    PatternPiece* dest = draft.findPiece(link.destinoMolde);
    int first = 0;
    int count = 0;
    if (!dest || !destinationRun(*dest, link.destinoLados, &first, &count))
        return false;
    const std::vector<PieceNotch> wanted =
        link.piques ? wantedNotches(draft, link, *dest, first, count) : std::vector<PieceNotch>{};
    std::vector<const PieceNotch*> existing;
    for (const PieceNotch& n : dest->piques)
        if (n.vinculo == link.id)
            existing.push_back(&n);
    if (existing.size() == wanted.size() &&
        std::equal(existing.begin(), existing.end(), wanted.begin(),
                   [](const PieceNotch* n, const PieceNotch& w) { return sameNotch(*n, w); }))
        return false;
    std::erase_if(dest->piques, [&](const PieceNotch& n) { return n.vinculo == link.id; });
    dest->piques.insert(dest->piques.end(), wanted.begin(), wanted.end());
    return true;
}

int applyOne(Draft& draft, const SeamLink& link, double tolerance, std::string& message)
{
    if (!validateLink(draft, link, &message))
        return -1;
    bool found = false;
    const double target = linkTargetLength(draft, link, "", &found);
    if (!found || !(target > 0)) {
        message = "a origem não tem comprimento";
        return -1;
    }
    if (!std::isfinite(target)) {
        message = kTargetOutOfReach;
        return -1;
    }
    const PatternPiece dest = *draft.findPiece(link.destinoMolde);
    int first = 0;
    int count = 0;
    destinationRun(dest, link.destinoLados, &first, &count); // validation found the run
    bool changed = false;
    if (std::abs(runLength(dest, first, count) - target) >= tolerance) {
        const bool adjusted =
            link.modo == LinkMode::Alongar
                ? stretchBaseSize(draft, dest, first, count, link, target, tolerance, message)
                : curveBaseSize(draft, dest, first, count, target, tolerance, message);
        if (!adjusted)
            return -1;
        changed = true;
    }
    if (link.gradua) {
        std::string gradingMessage;
        int passes = 0;
        if (link.modo == LinkMode::Alongar)
            passes = gradeStretch(draft, link, tolerance, &gradingMessage);
        else if (link.modo == LinkMode::Curva)
            passes = gradeCurve(draft, link.id, tolerance, &gradingMessage);
        changed = changed || passes > 0;
        if (!gradingMessage.empty())
            message = gradingMessage;
    }
    // The curve grading may have given the stored link new destination sides.
    const SeamLink* stored = draft.findLink(link.id);
    const SeamLink current = stored ? *stored : link;
    if (transferLinkNotches(draft, current))
        changed = true;
    const PatternPiece* after = draft.findPiece(current.destinoMolde);
    if (after && destinationRun(*after, current.destinoLados, &first, &count) &&
        std::abs(runLength(*after, first, count) - target) > std::max(4 * tolerance, 0.5)) {
        message = "o molde não ficou com o comprimento pedido (confira se as linhas do desenho "
                  "são só deste molde)";
        return -1;
    }
    return changed ? 1 : 0;
}

} // namespace pattern
