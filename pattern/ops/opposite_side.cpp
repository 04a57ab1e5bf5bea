/*
 * Creates a mirrored copy of a piece and keeps it in step with its source. The copy records the
 * source's id, the mirror axis and a fingerprint, a flat list of its own numbers. At each sync the
 * current fingerprint is compared with the recorded one: an untouched copy is rebuilt from the
 * source, and an edited one is released and stands on its own from then on.
 */
#include "pattern/ops/opposite_side.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

#include "core/geometry/vec2.h"
#include "pattern/ops/piece_cut.h"
#include "pattern/ops/piece_spread.h"
#include "pattern/piece_geometry.h"

namespace pattern {

using core::Vec2;

namespace {

// Reflects the piece in the vertical line x = axis. The mirror is a new piece beside its source,
// so no seam link moves to its edges.
void mirrorAcross(PatternPiece& piece, double axis)
{
    pieceops::mirror(piece, {axis, 0.0}, {axis, 1.0});
    piece.edgeSources.clear();
}

bool differs(const std::vector<double>& a, const std::vector<double>& b)
{
    if (a.size() != b.size())
        return true;
    // The negated comparison makes a NaN count as a difference.
    for (std::size_t i = 0; i < a.size(); ++i)
        if (!(std::fabs(a[i] - b[i]) <= 1e-6))
            return true;
    return false;
}

} // namespace

PatternPiece makeOppositePiece(const PatternPiece& source)
{
    // An empty piece has no right-most point; its axis stands at x = 20.
    double right = source.vertices.empty() ? 0.0 : source.vertices.front().pos.x;
    for (const PieceVertex& v : source.vertices)
        right = std::max(right, v.pos.x);
    for (const Vec2& p : pieceOutline(source, 0.05)) // a curve may bulge past its vertices
        right = std::max(right, p.x);
    // The axis stands 20 mm right of the source, so the gap to the mirror is 40: with a right edge
    // at 100 the axis is 120 and the mirror begins at 140.
    const double axis = right + 20.0;

    PatternPiece out = source;
    mirrorAcross(out, axis);
    out.deslocamento = {0.0, 0.0};
    out.id.clear();
    out.ladoOpostoDe = source.id;
    out.eixoLadoOposto = axis;
    out.ligado = false;
    out.detached = false;
    out.par = false;
    // Taken after the mirroring and the reset of the displacement, as both enter the values. An
    // earlier fingerprint would make the first sync see an edit.
    out.oppositeFingerprint = oppositeFingerprint(out);
    return out;
}

// Positions are taken relative to the piece's displacement, so moving it whole is no edit: x = 130
// with a displacement of 10 gives 120. The order of the values matters, because they are compared
// index by index. Adding a value here makes fingerprints already recorded differ in length, which
// releases those pieces at the next sync.
std::vector<double> oppositeFingerprint(const PatternPiece& piece)
{
    const Vec2 d = piece.deslocamento;
    std::vector<double> out;
    const auto point = [&out, d](Vec2 p) {
        out.push_back(p.x - d.x);
        out.push_back(p.y - d.y);
    };
    for (const PieceVertex& v : piece.vertices)
        point(v.pos);
    for (const PieceEdge& e : piece.arestas) {
        out.push_back(static_cast<double>(e.tipo));
        point(e.c1);
        point(e.c2);
        out.push_back(e.margem);
        out.push_back(static_cast<double>(e.canto));
        out.push_back(static_cast<double>(e.barraDobras));
        out.push_back(e.barraVirada);
    }
    for (const PieceNotch& n : piece.piques) {
        out.push_back(n.pos);
        out.push_back(n.profundidade);
        out.push_back(static_cast<double>(n.tipo));
    }
    for (const PieceText& t : piece.textos)
        out.push_back(t.pos);
    for (const VertexGrading& g : piece.graduacao) {
        for (const auto& [size, offset] : g.deslocamentos) {
            out.push_back(offset.x);
            out.push_back(offset.y);
        }
    }
    out.push_back(piece.margem);
    point(piece.fio.a);
    point(piece.fio.b);
    return out;
}

std::vector<std::string> syncOppositePieces(Draft& draft)
{
    std::vector<std::string> ids;
    for (const PatternPiece& p : draft.pieces)
        if (!p.ladoOpostoDe.empty())
            ids.push_back(p.id);

    std::vector<std::string> released;
    for (const std::string& id : ids) {
        PatternPiece* p = draft.findPiece(id);
        if (!p || p->ladoOpostoDe.empty())
            continue;
        const PatternPiece* s = draft.findPiece(p->ladoOpostoDe);
        // A piece is released when its source is gone, is the piece itself or is an opposite piece
        // too, or when it was edited. If two pieces name each other, the first in the draft is
        // released and the second then has a valid source. An empty fingerprint skips the edit
        // check, and the rebuild records one.
        const bool release = !s || s->id == p->id || !s->ladoOpostoDe.empty() ||
                             (!p->oppositeFingerprint.empty() &&
                              differs(oppositeFingerprint(*p), p->oppositeFingerprint));
        if (release) {
            p->ladoOpostoDe.clear();
            p->oppositeFingerprint.clear();
            released.push_back(p->nome);
            continue;
        }

        PatternPiece r = *s;
        // The recorded axis is used, not one derived from the source's present width. If the
        // source grows from 100 to 110 with the axis at 120, the mirror begins at 130.
        mirrorAcross(r, p->eixoLadoOposto);
        r.deslocamento = {0.0, 0.0};
        pieceops::translate(r, p->deslocamento); // an opposite piece that was moved stays put
        // Whatever is not put back from the old piece here comes from the source, so a field the
        // opposite piece should keep for itself has to be added to this list.
        r.id = p->id;
        r.nome = p->nome;
        r.quantidade = p->quantidade;
        r.tecido = p->tecido;
        r.pontoInterno = p->pontoInterno;
        r.ladoOpostoDe = p->ladoOpostoDe;
        r.eixoLadoOposto = p->eixoLadoOposto;
        r.par = false;
        r.ligado = false;
        r.detached = false;
        // The new state becomes the reference. With the old fingerprint, a change that came from
        // the source would look like an edit at the next sync.
        r.oppositeFingerprint = oppositeFingerprint(r);
        *p = std::move(r);
    }
    return released;
}

} // namespace pattern
