/*
 * Feeds the fields of a piece into a ContentHasher, either the set that its derived geometry
 * depends on or the set that counts as a user's change. Both sets go through one function: the
 * shared fields are read in the same sequence, and the flag all switches the extra ones on or off.
 * The order of the calls is part of the result, so moving a line changes the hash value of an
 * unchanged piece.
 */
#include "pattern/piece_hash.h"

namespace pattern {

void hashPieceFields(ContentHasher& h, const PatternPiece& p, PieceHashFields fields)
{
    const bool all = fields == PieceHashFields::Fingerprint;
    if (all)
        h.str(p.id + "|" + p.nome);
    h.num(p.margem);
    if (all) {
        h.flag(p.ligado);
        h.vec(p.deslocamento);
        h.num(static_cast<int>(p.fio.modo));
        h.vec(p.fio.a);
        h.vec(p.fio.b);
    }
    for (const PieceVertex& v : p.vertices)
        h.vec(v.pos);
    for (const PieceEdge& e : p.arestas) {
        h.num(static_cast<int>(e.tipo));
        h.vec(e.c1);
        h.vec(e.c2);
        h.num(e.margem);
        h.num(static_cast<int>(e.canto));
        h.flag(e.costura);
        // The drawing lines of its edges decide which drawing lines show inside the piece; a
        // relink that only renumbers them is no change of the piece's own.
        if (!all)
            h.num(e.origem);
        h.num(e.barraDobras);
        h.num(e.barraVirada);
    }
    for (const PieceNotch& n : p.piques) {
        h.str(n.aresta);
        h.num(n.pos);
        h.num(static_cast<int>(n.tipo));
        h.num(n.largura);
        h.num(n.profundidade);
        h.flag(n.duplo);
        h.num(n.distancia);
    }
    for (const PieceText& t : p.textos) {
        h.num(t.pos);
        h.num(t.altura);
        h.num(t.dentro);
        h.str(t.texto + t.aresta);
    }
    // These two fields come after the texts, in loops of their own, rather than with the other
    // edge and notch fields above; their place counts like any other.
    for (const PieceEdge& e : p.arestas)
        h.flag(e.barraPiques);
    for (const PieceNotch& n : p.piques)
        h.num(n.dentro);
    // Geometry ends here. A new field that the derived geometry depends on has to be fed before
    // this return, one that only marks a change after it.
    if (!all)
        return;
    h.num(p.quantidade);
    h.flag(p.par);
    h.flag(p.linhasInternas);
    h.flag(p.dobraAberta);
    h.str(p.ladoOpostoDe);
    h.num(p.eixoLadoOposto);
    for (const PieceMark& m : p.marcasInternas)
        for (core::Vec2 q : m.pontos)
            h.vec(q);
    for (const VertexGrading& g : p.graduacao) {
        h.str(g.vertice);
        for (const auto& [size, off] : g.deslocamentos) {
            h.str(size);
            h.vec(off);
        }
    }
}

std::uint64_t pieceGeometryHash(const PatternPiece& piece)
{
    // The scale is steps per millimetre: 1000000 gives the 1e-6 mm grid.
    ContentHasher h(1000000.0);
    hashPieceFields(h, piece, PieceHashFields::Geometry);
    return h.value();
}

} // namespace pattern
