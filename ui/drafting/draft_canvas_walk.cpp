// Walking a piece along another's seam: the walk's commands, on the picks the walk tool
// (tools/walk_piece_tool.cpp) made: the walked distance with the report in the piece box, the
// other side, notches marked on both pieces, and leaving the walked piece where it came to be.
// Nothing is recorded before markWalkNotches or attachWalkedPiece.
#include "ui/drafting/draft_canvas.h"

#include <cmath>

#include "core/units/units.h"
#include "pattern/ops/piece_cut.h"
#include "pattern/ops/piece_spread.h"
#include "ui/drafting/internal/floating_boxes.h"
#include "ui/foundation/theme.h"

// Gives both pieces or two nulls, never just one, so callers test only the first. The pieces are
// looked up by id on each call, and a walk whose piece has left the draft counts as not started.
std::pair<const pattern::PatternPiece*, const pattern::PatternPiece*>
DraftCanvas::walkPieces() const
{
    const pattern::PatternPiece* fixed = draft_.findPiece(walk_.fixedPiece.toStdString());
    const pattern::PatternPiece* moving = draft_.findPiece(walk_.movingPiece.toStdString());
    if (!walkStarted() || !fixed || !moving)
        return {nullptr, nullptr};
    return {fixed, moving};
}

// Forgets the whole walk, but of fanDart_ only the mark that its length was typed; its other
// values stay.
void DraftCanvas::resetPieceToolState()
{
    fanDart_.lengthTyped = false;
    walk_ = WalkState{};
}

// Stores the distance even when no walk has started, but rewrites the report only during one. The
// box is refitted because the new text may need another size. Calling it with the current distance
// serves as a refresh.
void DraftCanvas::setWalkDistance(double mm)
{
    walk_.distance = mm;
    if (boxes_ && boxes_->info && walkStarted()) {
        boxes_->info->setText(theme::recolor(walkReport()));
        fitBoxToContents(boxes_->piece);
    }
    update();
}

void DraftCanvas::invertWalk()
{
    if (!walkStarted())
        return;
    // The distance stays and only the side changes. The sign is flipped first, because both the
    // report and the message below read the new direction.
    walk_.direction = -walk_.direction;
    setWalkDistance(walk_.distance);
    emit measured(walk_.direction < 0 ? tr("O outro molde anda do lado de fora.")
                                      : tr("Sentido invertido: o outro molde anda por cima."));
}

bool DraftCanvas::markWalkNotches()
{
    const auto [fixed, moving] = walkPieces();
    if (!fixed)
        return false;
    // Both places come from the same walk state, so the two notches mark the spot where the pieces
    // meet at the current distance.
    const drafting::WalkNotchPlace a =
        drafting::walkFixedPlace(pattern::pieceops::contourPath(*fixed), walk_);
    const drafting::WalkNotchPlace b =
        drafting::walkMovingPlace(pattern::pieceops::contourPath(*moving), walk_);
    // The style's shape and size; the rest as a new notch record has it.
    auto notchAt = [this](const pattern::PatternPiece& piece, drafting::WalkNotchPlace place) {
        pattern::PieceNotch n;
        // An edge index past the end gives an empty id instead of reading outside the list.
        n.aresta = place.edge < piece.arestas.size() ? piece.arestas[place.edge].id : std::string();
        n.pos = place.offset;
        n.tipo = static_cast<pattern::NotchKind>(notchStyle_.type);
        n.largura = notchStyle_.width;
        n.profundidade = notchStyle_.depth;
        return n;
    };
    const pattern::PieceNotch onFixed = notchAt(*fixed, a);
    const pattern::PieceNotch onMoving = notchAt(*moving, b);
    // The command gets its own Draft reference and finds the pieces there by id, since the
    // pointers from walkPieces are const. One command holds both notches, so they are undone
    // together.
    const std::string fixedId = fixed->id, movingId = moving->id;
    runNamed("Pique nos dois", [&](pattern::Draft& d) {
        d.findPiece(fixedId)->piques.push_back(onFixed);
        d.findPiece(movingId)->piques.push_back(onMoving);
    });
    emit measured(tr("Pique marcado nos dois moldes, a %1 do começo da costura.")
                      .arg(units::format(std::abs(walk_.distance))));
    // The distance is unchanged: this refreshes the report and repaints. The walk itself goes on,
    // so further notches can follow.
    setWalkDistance(walk_.distance);
    return true;
}

bool DraftCanvas::attachWalkedPiece()
{
    const auto [fixed, moving] = walkPieces();
    if (!fixed)
        return false;
    // Worked out before the command, from the contours as they are in the draft and the current
    // walk state.
    const pattern::pieceops::RigidMove m =
        pattern::pieceops::walkTransform(pattern::pieceops::contourPath(*fixed), walk_.fixedStart,
                                         pattern::pieceops::contourPath(*moving), walk_.movingStart,
                                         walk_.distance, walk_.direction);
    const std::string id = moving->id;
    runNamed("Encostar molde", [&](pattern::Draft& d) {
        pattern::PatternPiece& piece = *d.findPiece(id);
        // The turn about the origin comes before the shift. With a quarter turn to the left and a
        // shift of (5, 0), the point (10, 0) goes to (5, 10); in the other order it would end at
        // (0, 15).
        pattern::pieceops::rotate(piece, {0, 0}, m.angle);
        pattern::pieceops::translate(piece, {m.dx, m.dy});
        piece.deslocamento = {0, 0};
    });
    cancelStep();
    emit measured(tr("O molde ficou encostado nessa posição."));
    update();
    return true;
}

// Empty when no walk is under way or one of its pieces is gone.
QString DraftCanvas::walkReport() const
{
    const auto [fixed, moving] = walkPieces();
    if (!fixed)
        return {};
    return drafting::walkReportText(*fixed, pattern::pieceops::contourPath(*fixed), *moving,
                                    pattern::pieceops::contourPath(*moving), walk_);
}
