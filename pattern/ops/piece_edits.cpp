#include "pattern/ops/piece_edits.h"

#include "pattern/ops/piece_cut.h"
#include "pattern/ops/piece_spread.h"

namespace pattern::pieceops {

bool addNotchOnEdge(Draft& draft, const std::string& pieceId, std::size_t edge, double offset,
                    PieceNotch notch)
{
    PatternPiece* piece = draft.findPiece(pieceId);
    if (!piece)
        return false;
    notch.aresta = edge < piece->arestas.size() ? piece->arestas[edge].id : std::string();
    notch.pos = offset;
    piece->piques.push_back(std::move(notch));
    return true;
}

bool placePiece(Draft& draft, const std::string& pieceId, const RigidMove& move)
{
    PatternPiece* piece = draft.findPiece(pieceId);
    if (!piece)
        return false;
    rotate(*piece, {0, 0}, move.angle);
    translate(*piece, {move.dx, move.dy});
    piece->deslocamento = {0, 0};
    return true;
}

} // namespace pattern::pieceops
