// Fingerprint and geometry hash of a draft. All hash arithmetic is unsigned 64-bit, so every
// wrap is defined.
#include "pattern/content_hash.h"
#include "pattern/draft.h"

#include <cstdint>

namespace pattern {

namespace {

void hashPiece(ContentHasher& h, const PatternPiece& p)
{
    h.str(p.id + "|" + p.nome);
    h.num(p.margem);
    h.flag(p.ligado);
    h.vec(p.deslocamento);
    h.num(static_cast<int>(p.fio.modo));
    h.vec(p.fio.a);
    h.vec(p.fio.b);
    for (const PieceVertex& v : p.vertices)
        h.vec(v.pos);
    for (const PieceEdge& e : p.arestas) {
        h.num(static_cast<int>(e.tipo));
        h.vec(e.c1);
        h.vec(e.c2);
        h.num(e.margem);
        h.num(static_cast<int>(e.canto));
        h.flag(e.costura);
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
    for (const PieceEdge& e : p.arestas)
        h.flag(e.barraPiques);
    for (const PieceNotch& n : p.piques)
        h.num(n.dentro);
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

void hashLink(ContentHasher& h, const SeamLink& l)
{
    h.str(l.id + "|" + l.nome + "|" + l.destinoMolde);
    for (const LinkSide& s : l.origem)
        h.str(s.molde + ":" + s.lado + (s.inverte ? "<" : ">") + "|");
    for (const std::string& d : l.destinoLados)
        h.str(d + "|");
    h.num(l.fator);
    h.num(l.folga);
    h.num(static_cast<int>(l.modo));
    h.flag(l.anda_fim);
    h.num(l.corte);
    h.flag(l.gradua);
    h.flag(l.ativo);
    h.flag(l.piques);
    h.flag(l.piques_emendas);
}

} // namespace

std::uint64_t Draft::fingerprint() const
{
    ContentHasher h(100000.0);
    for (const DraftPoint& p : points) {
        h.num(p.id);
        h.vec(p.pos);
    }
    for (const Dimension& d : dimensions) {
        h.num(d.pa);
        h.num(d.pb);
        h.vec(d.a);
        h.vec(d.b);
        h.num(d.afastamento);
    }
    for (const auto& [key, value] : model) {
        h.str(key);
        h.str(value);
    }
    for (const PatternPiece& p : pieces)
        hashPiece(h, p);
    for (const SeamLink& l : links)
        hashLink(h, l);
    for (const std::string& s : sizes)
        h.str(s + "|");
    h.str(baseSize);
    for (const DraftLine& l : lines) {
        h.num(l.id);
        h.num(l.auxiliar ? 7 : 3);
        h.num(static_cast<int>(l.tipo));
        h.num(l.a);
        h.num(l.b);
        if (l.tipo == LineKind::Curva) {
            h.vec(l.c1);
            h.vec(l.c2);
        }
    }
    return h.value();
}

std::uint64_t Draft::geometryHash() const
{
    ContentHasher h(1000000.0);
    for (const DraftPoint& p : points) {
        h.num(p.id);
        h.vec(p.pos);
    }
    for (const DraftLine& l : lines) {
        h.num(l.id);
        h.num(static_cast<int>(l.tipo));
        h.num(l.a);
        h.num(l.b);
        h.flag(l.auxiliar);
        if (l.tipo == LineKind::Curva) {
            h.vec(l.c1);
            h.vec(l.c2);
        }
    }
    return h.value();
}

} // namespace pattern
