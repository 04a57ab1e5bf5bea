// The click handler of the tools that reshape pieces by clicks on their contours, with the
// SplitPiece, JoinPieces and Fan tools; the Dart branch is in draft_canvas_marking.cpp.
// Nothing is recorded before a second click succeeds.
#include "ui/drafting/draft_canvas.h"

#include <QLocale>

#include <numbers>

#include "core/units/units.h"
#include "pattern/ops/piece_cut.h"
#include "pattern/ops/piece_frame.h"
#include "pattern/ops/piece_spread.h"
#include "ui/drafting/internal/floating_boxes.h"

void DraftCanvas::pieceToolClick(core::Vec2 p)
{
    // At the second click of a split, fan or dart only the contour of the first click's piece may
    // be picked, so a click on a neighbour comes back empty. A join needs a different piece there
    // and searches without that limit.
    const bool restricted = step_ == 1 && tool_ != Tool::JoinPieces;
    const PiecePick pick = pickPiecePoint(p, restricted ? toolPiece_ : QString());
    switch (tool_) {
    case Tool::SplitPiece:
    case Tool::Fan:
        splitOrFanClick(pick);
        break;
    case Tool::JoinPieces:
        joinClick(p, pick);
        break;
    case Tool::Dart:
        dartClick(pick);
        break;
    default:
        break;
    }
}

double DraftCanvas::fanAngle(core::Vec2 fixed, core::Vec2 at) const
{
    return drafting::fanAngle(fanDart_, fixed, at);
}

void DraftCanvas::splitOrFanClick(const PiecePick& pick)
{
    // At step 1 the first click's piece is looked up anew, as it may have gone since. At step 0
    // there is none yet, so null is an error only at step 1.
    const pattern::PatternPiece* piece = step_ == 1 ? toolPieceOrCancel() : nullptr;
    if (step_ == 1 && !piece)
        return;
    if (pick.piece.isEmpty()) {
        emit measured(step_ == 1 ? tr("Clique no contorno do mesmo molde.")
                                 : tr("Clique no contorno de um molde."));
        return;
    }
    if (step_ == 0) {
        toolPiece_ = pick.piece;
        toolPiecePoint_ = pick.pos;
        step_ = 1;
        selectPiece(pick.piece, -1);
        if (tool_ == Tool::Fan) {
            refreshPieceBox();
            focusFanDartField(fanDart_.byMeasure ? Boxes::FanOpening : Boxes::FanAngle);
        }
        update();
        return;
    }
    // The id is copied while the piece is still in the draft; the fan needs it after the
    // replacement, when this pointer must no longer be used.
    const std::string id = piece->id;
    std::string error;
    if (tool_ == Tool::SplitPiece) {
        pattern::PatternPiece first, second;
        // A refused cut returns with step_ still 1 and the first point kept, so the user only has
        // to repeat the second click.
        if (!pattern::pieceops::cut(*piece, toolPiecePoint_, pick.pos, first, second, &error)) {
            emit measured(QString::fromStdString(error));
            return;
        }
        second.nome = piece->nome + " (2)";
        QString made;
        // Both halves go in as one recorded replacement of the old piece. The step is cancelled
        // before the selection moves to the new id in made, as toolPiece_ names a piece that has
        // just been replaced.
        replacePieces("Dividir molde", {id}, {std::move(first), std::move(second)}, &made);
        cancelStep();
        selectPiece(made, -1);
        emit measured(tr("Molde dividido em dois."));
        update();
        return;
    }
    // The angle is in radians here and becomes degrees only in the message: π/18 is shown as 10.0.
    const double angle = fanAngle(toolPiecePoint_, pick.pos);
    pattern::PatternPiece result;
    if (!pattern::pieceops::spread(*piece, toolPiecePoint_, pick.pos, angle, result, &error)) {
        emit measured(QString::fromStdString(error));
        return;
    }
    replacePiece("Abrir em leque", id, std::move(result));
    cancelStep();
    // Unlike a split, the fan leaves the piece under its old id, so the same id selects the
    // result.
    selectPiece(QString::fromStdString(id), -1);
    emit measured(tr("Aberto %1° no corte. Para abrir mais, corte de novo (ou Ctrl+Z e mude a "
                     "abertura).")
                      .arg(QLocale().toString(angle * 180 / std::numbers::pi, 'f', 1)));
    update();
}

void DraftCanvas::joinClick(core::Vec2 p, const PiecePick& pick)
{
    const pattern::PatternPiece* picked = draft_.findPiece(pick.piece.toStdString());
    int side = pick.side;
    // A pick on a vertex belongs to two sides, so the side is taken afresh from the click position
    // itself. This needs the piece to have been found, hence the test of picked.
    if (picked && pick.vertex >= 0)
        side = pattern::pieceops::nearestOnContour(*picked, p);
    if (step_ == 1 && !toolPieceOrCancel())
        return;
    // Catches a click off every piece as well as one that gave no side; the casts to size_t below
    // rely on both sides being zero or more.
    if (!picked || side < 0) {
        emit measured(step_ == 1 ? tr("Clique no lado do outro molde.")
                                 : tr("Clique no lado de um molde."));
        return;
    }
    if (step_ == 0) {
        toolPiece_ = pick.piece;
        toolPieceSide_ = side;
        step_ = 1;
        selectPiece(pick.piece, side);
        update();
        return;
    }
    // The first side stays chosen after this refusal, and the next click can still finish the
    // join.
    if (pick.piece == toolPiece_) {
        emit measured(tr("Clique num lado do OUTRO molde."));
        return;
    }
    // The lookup can be dereferenced because toolPieceOrCancel has already ended the click if the
    // first piece was gone.
    const pattern::PatternPiece& first = *draft_.findPiece(toolPiece_.toStdString());
    pattern::PatternPiece joined;
    // Filled by join with the difference between the two side lengths. A difference does not
    // prevent the join; it only changes the report, as with sides of 300 and 302 mm, which are
    // joined and reported as 2.0 mm apart.
    double difference = 0;
    std::string error;
    if (!pattern::pieceops::join(first, static_cast<size_t>(toolPieceSide_), *picked,
                                 static_cast<size_t>(side), joined, &difference, &error)) {
        emit measured(QString::fromStdString(error));
        return;
    }
    QString made;
    replacePieces("Unir moldes", {first.id, picked->id}, {std::move(joined)}, &made);
    cancelStep();
    selectPiece(made, -1);
    emit measured(QString::fromStdString(
        pattern::pieceops::joinReport(difference, units::format(difference).toStdString())));
    update();
}
