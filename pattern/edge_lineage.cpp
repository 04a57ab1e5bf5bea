#include "pattern/edge_lineage.h"

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <utility>

namespace pattern {

namespace {

// An edge made from a source edge: the piece's index in the draft, the edge's index, and whether
// it runs the other way round.
struct Made
{
    std::size_t piece = 0;
    std::size_t edge = 0;
    bool reversed = false;
};

using SourceKey = std::pair<std::string, std::string>; // input piece id, its edge id

struct Lineage
{
    std::set<std::string> replaced;              // pieces whose edge ids no longer hold
    std::map<SourceKey, std::vector<Made>> made; // in draft order, then edge order
};

Lineage collect(const Draft& draft)
{
    Lineage lineage;
    for (std::size_t p = 0; p < draft.pieces.size(); ++p) {
        const PatternPiece& piece = draft.pieces[p];
        if (piece.edgeSources.empty())
            continue;
        lineage.replaced.insert(piece.id);
        const std::size_t n = std::min(piece.edgeSources.size(), piece.arestas.size());
        for (std::size_t e = 0; e < n; ++e) {
            for (const EdgeSource& source : piece.edgeSources[e]) {
                if (source.molde != piece.id && draft.findPiece(source.molde))
                    continue; // a copy of a piece that is still there
                lineage.replaced.insert(source.molde);
                lineage.made[{source.molde, source.lado}].push_back({p, e, source.reversed});
            }
        }
    }
    return lineage;
}

bool hasEdge(const PatternPiece& piece, const std::string& id)
{
    return std::any_of(piece.arestas.begin(), piece.arestas.end(),
                       [&](const PieceEdge& e) { return e.id == id; });
}

// An id that names no edge of the piece, made from the old one so that it still reads as that
// side: a link on it no longer validates.
std::string lostEdgeId(const Draft& draft, const std::string& pieceId, std::string id)
{
    const PatternPiece* piece = draft.findPiece(pieceId);
    if (!piece)
        return id; // the whole piece is gone, which validation says already
    do
        id += '?';
    while (hasEdge(*piece, id));
    return id;
}

// Edge indices of one piece of n edges in contour order: ascending, starting after a gap, so a
// run through the last edge and the first stays in one piece.
std::vector<std::size_t> contourOrder(std::vector<std::size_t> edges, std::size_t n)
{
    std::sort(edges.begin(), edges.end());
    edges.erase(std::unique(edges.begin(), edges.end()), edges.end());
    if (edges.empty() || edges.size() >= n)
        return edges;
    const std::set<std::size_t> in(edges.begin(), edges.end());
    for (std::size_t k = 0; k < edges.size(); ++k) {
        if (!in.count((edges[k] + n - 1) % n)) {
            std::rotate(edges.begin(), edges.begin() + static_cast<std::ptrdiff_t>(k), edges.end());
            break;
        }
    }
    return edges;
}

void appendSide(std::vector<LinkSide>& sides, LinkSide side)
{
    const bool known = std::any_of(sides.begin(), sides.end(), [&](const LinkSide& s) {
        return s.molde == side.molde && s.lado == side.lado;
    });
    if (!known)
        sides.push_back(std::move(side));
}

// The sides an origin side becomes: per piece (in draft order) and per direction, the edges made
// from it in contour order, each run the way the old side ran.
void appendMadeFrom(const Draft& draft, const LinkSide& side, const std::vector<Made>& made,
                    std::vector<LinkSide>& sides)
{
    std::vector<std::size_t> pieces;
    for (const Made& m : made)
        if (std::find(pieces.begin(), pieces.end(), m.piece) == pieces.end())
            pieces.push_back(m.piece);
    std::sort(pieces.begin(), pieces.end());
    for (const std::size_t p : pieces) {
        const PatternPiece& piece = draft.pieces[p];
        for (const bool reversed : {false, true}) {
            std::vector<std::size_t> edges;
            for (const Made& m : made)
                if (m.piece == p && m.reversed == reversed)
                    edges.push_back(m.edge);
            std::vector<std::size_t> order = contourOrder(std::move(edges), piece.arestas.size());
            const bool backward = side.inverte != reversed;
            if (backward)
                std::reverse(order.begin(), order.end());
            for (const std::size_t e : order)
                appendSide(sides, {piece.id, piece.arestas[e].id, backward});
        }
    }
}

const std::vector<Made>* madeFrom(const Lineage& lineage, const std::string& piece,
                                  const std::string& edge)
{
    const auto it = lineage.made.find({piece, edge});
    return it == lineage.made.end() ? nullptr : &it->second;
}

void followOrigin(const Draft& draft, const Lineage& lineage, SeamLink& link)
{
    std::vector<LinkSide> sides;
    std::vector<LinkSide> lost;
    for (const LinkSide& side : link.origem) {
        if (!lineage.replaced.count(side.molde)) {
            appendSide(sides, side);
            continue;
        }
        const std::vector<Made>* made = madeFrom(lineage, side.molde, side.lado);
        if (made)
            appendMadeFrom(draft, side, *made, sides);
        else
            lost.push_back(side);
    }
    if (sides.empty())
        for (LinkSide& side : lost) {
            side.lado = lostEdgeId(draft, side.molde, side.lado);
            sides.push_back(std::move(side));
        }
    link.origem = std::move(sides);
}

void followDestination(const Draft& draft, const Lineage& lineage, SeamLink& link)
{
    if (!lineage.replaced.count(link.destinoMolde))
        return;
    std::vector<Made> made;
    for (const std::string& side : link.destinoLados)
        if (const std::vector<Made>* m = madeFrom(lineage, link.destinoMolde, side))
            made.insert(made.end(), m->begin(), m->end());
    const bool onePiece =
        !made.empty() && std::all_of(made.begin(), made.end(),
                                     [&](const Made& m) { return m.piece == made.front().piece; });
    if (!onePiece) {
        // Nothing left of the run, or the run cut into several pieces: no destination to follow.
        for (std::string& side : link.destinoLados)
            side = lostEdgeId(draft, link.destinoMolde, side);
        return;
    }
    const PatternPiece& piece = draft.pieces[made.front().piece];
    std::vector<std::size_t> edges;
    for (const Made& m : made)
        edges.push_back(m.edge);
    link.destinoMolde = piece.id;
    link.destinoLados.clear();
    for (const std::size_t e : contourOrder(std::move(edges), piece.arestas.size()))
        link.destinoLados.push_back(piece.arestas[e].id);
}

bool sameSides(const SeamLink& a, const SeamLink& b)
{
    if (a.destinoMolde != b.destinoMolde || a.destinoLados != b.destinoLados ||
        a.origem.size() != b.origem.size())
        return false;
    for (std::size_t i = 0; i < a.origem.size(); ++i) {
        const LinkSide& x = a.origem[i];
        const LinkSide& y = b.origem[i];
        if (x.molde != y.molde || x.lado != y.lado || x.inverte != y.inverte)
            return false;
    }
    return true;
}

} // namespace

std::vector<EdgeSource> edgeSourcesOf(const PatternPiece& piece, std::size_t edge)
{
    if (!piece.edgeSources.empty())
        return edge < piece.edgeSources.size() ? piece.edgeSources[edge]
                                               : std::vector<EdgeSource>{};
    if (edge >= piece.arestas.size())
        return {};
    return {EdgeSource{piece.id, piece.arestas[edge].id, false}};
}

void addEdgeSources(std::vector<EdgeSource>& to, const std::vector<EdgeSource>& from)
{
    for (const EdgeSource& s : from) {
        const bool known = std::any_of(to.begin(), to.end(), [&](const EdgeSource& t) {
            return t.molde == s.molde && t.lado == s.lado && t.reversed == s.reversed;
        });
        if (!known)
            to.push_back(s);
    }
}

bool followEdgeLineage(Draft& draft)
{
    const bool recorded = std::any_of(draft.pieces.begin(), draft.pieces.end(),
                                      [](const PatternPiece& p) { return !p.edgeSources.empty(); });
    if (!recorded)
        return false;
    const Lineage lineage = collect(draft);
    bool changed = false;
    for (SeamLink& link : draft.links) {
        const SeamLink before = link;
        followOrigin(draft, lineage, link);
        followDestination(draft, lineage, link);
        changed = changed || !sameSides(before, link);
    }
    for (PatternPiece& piece : draft.pieces)
        piece.edgeSources.clear();
    return changed;
}

} // namespace pattern
