// Fingerprint and geometry hash of a draft. All hash arithmetic is unsigned 64-bit, so every
// wrap is defined.
#include "pattern/draft.h"

#include <cmath>
#include <cstdint>

namespace pattern {

namespace {

class Hasher
{
  public:
    explicit Hasher(double scale) : scale_(scale) {}

    // Numbers are quantised to 1/scale; integers and flags go through double first.
    void num(double v)
    {
        const std::uint64_t q = static_cast<std::uint64_t>(quantise(v * scale_));
        std::uint64_t H = 0xcbf29ce484222325ULL;
        for (int i = 0; i < 8; ++i) {
            H ^= (q >> (8 * i)) & 0xffU;
            H *= 0x100000001b3ULL;
        }
        h_ ^= H + 0x9e3779b97f4a7c15ULL + (h_ << 6) + (h_ >> 2);
    }
    void flag(bool b) { num(b ? 1.0 : 0.0); }
    void vec(core::Vec2 v)
    {
        num(v.x);
        num(v.y);
    }
    // Each byte as a signed 8-bit number.
    void str(const std::string& s)
    {
        for (char c : s)
            num(static_cast<double>(static_cast<std::int8_t>(c)));
    }
    std::uint64_t value() const { return h_; }

  private:
    // llround, halves away from zero. Values that llround cannot represent (beyond ±2^63, NaN)
    // are pinned to fixed values instead of the unspecified result.
    static std::int64_t quantise(double x)
    {
        if (std::isnan(x))
            return 0;
        if (x >= 9223372036854775808.0)
            return INT64_MAX;
        if (x < -9223372036854775808.0)
            return INT64_MIN;
        return static_cast<std::int64_t>(std::llround(x));
    }

    double scale_;
    std::uint64_t h_ = 0x14650fb0739d0383ULL;
};

void hashPiece(Hasher& h, const PatternPiece& p)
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

void hashLink(Hasher& h, const SeamLink& l)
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
    Hasher h(100000.0);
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
    Hasher h(1000000.0);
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
