// Fingerprint and geometry hash of a draft. All hash arithmetic is unsigned 64-bit, so every
// wrap is defined.
#include "pattern/content_hash.h"
#include "pattern/draft.h"
#include "pattern/piece_hash.h"

#include <cstdint>

namespace pattern {

namespace {

// The order of these calls is part of the hash value. Moving, adding or dropping one changes the
// fingerprint of drafts that have links, and the expected values in the KnownValues test with it.
void hashLink(ContentHasher& h, const SeamLink& l)
{
    h.str(l.id + "|" + l.nome + "|" + l.destinoMolde);
    // A link v5 named Lado from edge a1 of m4, reversed, to side a3 of m4 is fed as "v5|Lado|m4",
    // then "m4:a1<|", then "a3|".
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

// The id counter nextId is not hashed, so two drafts that differ only in it share a fingerprint.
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
        hashPieceFields(h, p, PieceHashFields::Fingerprint);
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
        // Controls count for curves only; values left in c1 and c2 of a straight line do not alter
        // the hash.
        if (l.tipo == LineKind::Curva) {
            h.vec(l.c1);
            h.vec(l.c2);
        }
    }
    return h.value();
}

// Reads points and lines alone, so renaming a piece or a size leaves the result as it was.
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
