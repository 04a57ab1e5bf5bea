/*
 * Applies piece edits to a draft, finding the piece by id and reporting a missing piece or side
 * through the return value. Some functions swap whole pieces, some draw a shape and turn the
 * enclosed region into a piece, and the rest change one side, attach a text or notch, or place the
 * piece.
 */
#include "pattern/ops/piece_edits.h"

#include "pattern/ops/line_construction.h"
#include "pattern/ops/piece_cut.h"
#include "pattern/ops/piece_spread.h"
#include "pattern/piece_from_faces.h"

namespace pattern::pieceops {

namespace {

// The side of that index of the piece, null when either is missing.
PieceEdge* sideOf(Draft& draft, const std::string& pieceId, int side)
{
    // The returned pointer aims into the piece's own edge list, so use it before anything adds or
    // removes edges or pieces.
    PatternPiece* piece = draft.findPiece(pieceId);
    if (!piece || side < 0 || static_cast<std::size_t>(side) >= piece->arestas.size())
        return nullptr;
    return &piece->arestas[static_cast<std::size_t>(side)];
}

} // namespace

bool replacePiece(Draft& draft, const std::string& pieceId, PatternPiece result)
{
    PatternPiece* piece = draft.findPiece(pieceId);
    if (!piece)
        return false;
    // The result takes over the old id, whatever id it arrived with, so references to the piece by
    // id still hold.
    result.id = pieceId;
    *piece = std::move(result);
    return true;
}

std::string replacePieces(Draft& draft, const std::vector<std::string>& ids,
                          std::vector<PatternPiece> pieces)
{
    // The old pieces go first, and ids must therefore not be needed afterwards.
    for (const std::string& id : ids)
        draft.removePiece(id);
    std::string first;
    for (PatternPiece& piece : pieces) {
        // Cleared so the piece does not enter the draft under the id it came with; the id to use
        // is the one addPiece returns.
        piece.id.clear();
        const std::string id = draft.addPiece(std::move(piece));
        if (first.empty())
            first = id;
    }
    // Empty when no pieces were given.
    return first;
}

PatternPiece regionPiece(const Face& region, core::Vec2 inside, double allowance)
{
    PatternPiece piece = pieceFromFace(region, "", "", allowance);
    // Marks the piece as following the drawing, and keeps the point that identifies its region.
    piece.ligado = true;
    piece.pontoInterno = inside;
    return piece;
}

std::string addRegionPiece(Draft& draft, core::Vec2 inside, double allowance)
{
    const std::vector<Face> faces = extractFaces(draft, 0.01);
    const int face = faceAt(faces, inside);
    // No region encloses the point: no piece is added and the id is empty.
    if (face < 0)
        return {};
    return draft.addPiece(regionPiece(faces[static_cast<std::size_t>(face)], inside, allowance));
}

bool addRectangleShape(Draft& draft, core::Vec2 corner, double width, double height,
                       std::optional<double> pieceAllowance, std::string* pieceId)
{
    // The outline has to be drawn first, because the region search works on the draft's lines.
    if (addRectangle(draft, corner, width, height).empty())
        return false;
    if (pieceAllowance) {
        // The rectangle's middle picks the region: corner (10,20) with size 200 by 100 gives
        // (110,70). An empty id here does not change the result, which only tells whether the
        // shape was drawn.
        const std::string id =
            addRegionPiece(draft, corner + core::Vec2{width / 2, height / 2}, *pieceAllowance);
        if (pieceId)
            *pieceId = id;
    }
    return true;
}

bool addCircleShape(Draft& draft, core::Vec2 centre, double radius,
                    std::optional<double> pieceAllowance, std::string* pieceId)
{
    if (addCircle(draft, centre, radius).empty())
        return false;
    if (pieceAllowance) {
        const std::string id = addRegionPiece(draft, centre, *pieceAllowance);
        if (pieceId)
            *pieceId = id;
    }
    return true;
}

bool hasSide(const Draft& draft, const std::string& pieceId, int side)
{
    const PatternPiece* piece = draft.findPiece(pieceId);
    return piece && side >= 0 && static_cast<std::size_t>(side) < piece->arestas.size();
}

bool setSideAllowance(Draft& draft, const std::string& pieceId, int side, double allowance,
                      bool fold)
{
    PieceEdge* e = sideOf(draft, pieceId, side);
    if (!e)
        return false;
    // On a fold the given allowance is ignored and -1 stored. Either way the hem folds are reset.
    e->costura = !fold;
    e->barraDobras = 0;
    e->margem = fold ? -1 : allowance;
    return true;
}

bool setHem(Draft& draft, const std::string& pieceId, int side, double width, int folds,
            double turnUnder, bool notchAtFolds)
{
    PieceEdge* e = sideOf(draft, pieceId, side);
    if (!e)
        return false;
    // Undoes an earlier fold setting. The hem width shares the field of the plain allowance, so
    // the later call wins.
    e->costura = true;
    e->margem = width;
    e->barraDobras = folds;
    e->barraVirada = turnUnder;
    e->barraPiques = notchAtFolds;
    return true;
}

bool addTextOnSide(Draft& draft, const std::string& pieceId, int side, PieceText text)
{
    PieceEdge* e = sideOf(draft, pieceId, side);
    if (!e)
        return false;
    text.aresta = e->id;
    // The lookup cannot fail here, since sideOf has just found the same piece.
    draft.findPiece(pieceId)->textos.push_back(std::move(text));
    return true;
}

bool addNotchOnEdge(Draft& draft, const std::string& pieceId, std::size_t edge, double offset,
                    PieceNotch notch)
{
    PatternPiece* piece = draft.findPiece(pieceId);
    if (!piece)
        return false;
    // An index past the last edge is not refused: the notch is added with an empty edge id.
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
    // Turning comes before shifting, since the turn is about the origin and would swing the shift
    // as well. With a counter-clockwise quarter turn and shift (5,0), (10,0) goes to (0,10), then
    // (5,10); the other order gives (0,15).
    rotate(*piece, {0, 0}, move.angle);
    translate(*piece, {move.dx, move.dy});
    // The move is now part of the coordinates, so the separate displacement starts again from
    // zero.
    piece->deslocamento = {0, 0};
    return true;
}

} // namespace pattern::pieceops
