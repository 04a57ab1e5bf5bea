// The marking tools: the side edits of SeamAllowance, Hem and TextNotch (their side pick is in
// tools/side_tool.cpp), the clicks of Pleat, InnerDart and Dimension, the Dart tool's
// clicks and the Enter of the piece box's fan and dart rows. Each result replaces the piece as
// one undo step; a refusal only reports.
#include "ui/drafting/draft_canvas.h"

#include "core/units/units.h"
#include "pattern/ops/piece_darts.h"
#include "pattern/ops/piece_frame.h"
#include "ui/drafting/internal/floating_boxes.h"
#include "ui/drafting/model/marking_rules.h"

namespace {

bool validSide(const pattern::PatternPiece* piece, int side)
{
    return piece && side >= 0 && static_cast<size_t>(side) < piece->arestas.size();
}

} // namespace

bool DraftCanvas::setSideAllowance(const QString& pieceId, int side)
{
    const std::string id = pieceId.toStdString();
    if (!validSide(draft_.findPiece(id), side))
        return false;
    const bool fold = finish_.fold;
    const double margin = finish_.margin;
    runNamed(fold ? "Lado em dobra" : "Margem do lado", [&](pattern::Draft& d) {
        pattern::PieceEdge& e = d.findPiece(id)->arestas[static_cast<size_t>(side)];
        e.costura = !fold;
        e.barraDobras = 0;
        e.margem = fold ? -1 : margin;
    });
    selectPiece(pieceId, side);
    return true;
}

bool DraftCanvas::setHem(const QString& pieceId, int side)
{
    const std::string id = pieceId.toStdString();
    if (!validSide(draft_.findPiece(id), side))
        return false;
    const int folds = drafting::clampedHemFolds(finish_.hemFolds);
    runNamed("Barra", [&](pattern::Draft& d) {
        pattern::PieceEdge& e = d.findPiece(id)->arestas[static_cast<size_t>(side)];
        e.costura = true;
        e.margem = finish_.hemWidth;
        e.barraDobras = folds;
        e.barraVirada = finish_.hemTurn;
        e.barraPiques = finish_.hemNotches;
    });
    selectPiece(pieceId, side);
    emit measured(
        tr("Barra de %1 com %2 dobra(s).").arg(units::format(finish_.hemWidth)).arg(folds));
    return true;
}

bool DraftCanvas::addTextNotch(const QString& pieceId, int side, double position)
{
    const std::string id = pieceId.toStdString();
    const pattern::PatternPiece* piece = draft_.findPiece(id);
    if (!validSide(piece, side))
        return false;
    const QString text = finish_.text.trimmed();
    if (text.isEmpty()) {
        emit measured(tr("Escreva o texto na caixa primeiro."));
        return false;
    }
    pattern::PieceText mark;
    mark.aresta = piece->arestas[static_cast<size_t>(side)].id;
    mark.pos = position;
    mark.texto = text.toStdString();
    mark.altura = finish_.textHeight;
    mark.dentro = finish_.textInset;
    runNamed("Pique texto", [&](pattern::Draft& d) { d.findPiece(id)->textos.push_back(mark); });
    selectPiece(pieceId, -1);
    return true;
}

const pattern::PatternPiece* DraftCanvas::toolPieceOrCancel()
{
    const pattern::PatternPiece* piece = draft_.findPiece(toolPiece_.toStdString());
    if (!piece)
        cancelStep();
    return piece;
}

void DraftCanvas::placeMarking(core::Vec2 position, const pattern::SnapHit& hit)
{
    if (tool_ == Tool::Pleat)
        placePleat();
    else if (tool_ == Tool::InnerDart)
        placeInnerDart();
    else if (tool_ == Tool::Dimension)
        placeDimension(position, hit);
}

void DraftCanvas::placePleat()
{
    if (step_ == 0) {
        const PiecePick pick = pickPiecePoint(mousePos_);
        if (pick.piece.isEmpty()) {
            emit measured(tr("Clique no contorno de um molde."));
            return;
        }
        toolPiece_ = pick.piece;
        toolPiecePoint_ = pick.pos;
        step_ = 1;
        selectPiece(pick.piece, -1);
        update();
        return;
    }
    const pattern::PatternPiece* piece = toolPieceOrCancel();
    if (!piece)
        return;
    const PiecePick pick = pickPiecePoint(mousePos_, toolPiece_);
    if (pick.piece.isEmpty()) {
        emit measured(tr("Clique no contorno do mesmo molde."));
        return;
    }
    pattern::PatternPiece result;
    std::string error;
    if (!pattern::pieceops::addPleat(*piece, toolPiecePoint_, pick.pos, pleatDepth_, pleatBox_,
                                     result, &error)) {
        emit measured(QString::fromStdString(error));
        return;
    }
    const QString id = toolPiece_;
    replacePiece(pleatBox_ ? "Prega macho" : "Prega faca", id.toStdString(), std::move(result));
    step_ = 0;
    toolPiece_.clear();
    selectPiece(id, -1);
    emit measured(tr("Prega %1 de %2 de fundo (abre %3 no molde). As marcas de dobra ficam dentro "
                     "do molde.")
                      .arg(pleatBox_ ? tr("macho") : tr("faca"), units::format(pleatDepth_),
                           units::format((pleatBox_ ? 4 : 2) * pleatDepth_)));
}

void DraftCanvas::placeInnerDart()
{
    const QString id = pieceAt(mousePos_);
    const pattern::PatternPiece* piece = draft_.findPiece(id.toStdString());
    if (!piece) {
        emit measured(tr("Clique dentro de um molde, onde fica o meio da pence."));
        return;
    }
    pattern::PatternPiece copy = *piece;
    std::string error;
    if (!pattern::pieceops::addInnerDart(copy, mousePos_, innerDart_.width, innerDart_.length,
                                         innerDart_.angle, &error)) {
        emit measured(QString::fromStdString(error));
        return;
    }
    replacePiece("Pence interna", id.toStdString(), std::move(copy));
    selectPiece(id, -1);
    emit measured(tr("Pence interna de %1 × %2 (com os furos). Ctrl+Z desfaz.")
                      .arg(units::format(innerDart_.width), units::format(innerDart_.length)));
}

void DraftCanvas::placeDimension(core::Vec2 position, const pattern::SnapHit& hit)
{
    if (step_ == 0) {
        if (const int index = dimensionAt(mousePos_); index >= 0) {
            runNamed("Apagar cota",
                     [&](pattern::Draft& d) { d.removeDimension(static_cast<size_t>(index)); });
            emit measured(tr("Cota apagada."));
            return;
        }
        anchor_ = position;
        dimensionStartId_ = hit.pointId;
        step_ = 1;
        return;
    }
    if (step_ == 1) {
        if ((position - anchor_).length() <= 0.05) {
            emit measured(tr("Clique outro ponto (diferente do primeiro)."));
            return;
        }
        secondPoint_ = position;
        dimensionEndId_ = hit.pointId;
        step_ = 2;
        return;
    }
    pattern::Dimension dimension;
    dimension.pa = dimensionStartId_;
    dimension.pb = dimensionEndId_;
    dimension.a = anchor_;
    dimension.b = secondPoint_;
    dimension.afastamento = drafting::dimensionOffset(anchor_, secondPoint_, mousePos_);
    runNamed("Cota", [&](pattern::Draft& d) { d.dimensions.push_back(dimension); });
    step_ = 0;
    emit measured(tr("Cota de %1. Clique numa cota para apagar.")
                      .arg(units::format((secondPoint_ - anchor_).length())));
}

int DraftCanvas::dimensionAt(core::Vec2 p) const
{
    return drafting::dimensionIndexAt(draft_, p, pickRadius());
}

void DraftCanvas::dartClick(const PiecePick& pick)
{
    if (step_ == 0) {
        if (pick.piece.isEmpty()) {
            emit measured(tr("Clique num bico de pence (laranja) ou no contorno de um molde."));
            return;
        }
        const pattern::PatternPiece* piece = draft_.findPiece(pick.piece.toStdString());
        if (!piece)
            return;
        toolPiece_ = pick.piece;
        toolPiecePoint_ = pick.pos;
        step_ = 1;
        if (pick.vertex >= 0) {
            if (!pattern::pieceops::isDartApex(*piece, static_cast<size_t>(pick.vertex))) {
                cancelStep();
                emit measured(tr("Isso é um canto: a pence precisa de espaço dos dois lados. "
                                 "Clique no meio de um lado (ou num bico laranja para mudar uma "
                                 "pence de lugar)."));
                return;
            }
            dartVertex_ = pick.vertex;
            dartMode_ = 1;
        } else {
            dartMode_ = 2;
            fanDart_.lengthTyped = false;
        }
        selectPiece(pick.piece, -1);
        refreshPieceBox();
        if (dartMode_ == 2)
            focusFanDartField(Boxes::DartWidth);
        update();
        return;
    }
    const pattern::PatternPiece* piece = toolPieceOrCancel();
    if (!piece)
        return;
    const QString id = toolPiece_;
    pattern::PatternPiece result;
    std::string error;
    if (dartMode_ == 2) {
        if (!pattern::pieceops::addDart(*piece, toolPiecePoint_, mousePos_, fanDart_.dartWidth,
                                        result, &error)) {
            emit measured(QString::fromStdString(error));
            return;
        }
        const double length = (mousePos_ - toolPiecePoint_).length();
        replacePiece("Criar pence", id.toStdString(), std::move(result));
        cancelStep();
        selectPiece(id, -1);
        emit measured(tr("Pence criada: %1 de abertura, %2 de comprimento. Para mudar de lugar, "
                         "clique no bico dela.")
                          .arg(units::format(fanDart_.dartWidth), units::format(length)));
        return;
    }
    if (pick.piece.isEmpty()) {
        emit measured(tr("Clique no contorno do mesmo molde, onde a pence nova vai sair."));
        return;
    }
    if (!pattern::pieceops::moveDart(*piece, static_cast<size_t>(dartVertex_), pick.pos, result,
                                     &error)) {
        emit measured(QString::fromStdString(error));
        return;
    }
    replacePiece("Transferir pence", id.toStdString(), std::move(result));
    cancelStep();
    selectPiece(id, -1);
    emit measured(tr("Pence transferida (mesmo ângulo, mesmo bico)."));
}

void DraftCanvas::applyFanDartBox()
{
    if (step_ != 1) {
        emit measured(tool_ == Tool::Fan ? tr("Primeiro clique o ponto fixo no molde.")
                                         : tr("Primeiro clique no molde."));
        return;
    }
    if (boxes_)
        for (QDoubleSpinBox* field : boxes_->fanDartField)
            field->interpretText();
    if (tool_ == Tool::Dart && dartMode_ == 2) {
        const pattern::PatternPiece* piece = toolPieceOrCancel();
        if (!piece)
            return;
        const core::Vec2 apex =
            drafting::dartApexByLength(*piece, toolPiecePoint_, fanDart_.dartLength);
        pattern::PatternPiece result;
        std::string error;
        if (!pattern::pieceops::addDart(*piece, toolPiecePoint_, apex, fanDart_.dartWidth, result,
                                        &error)) {
            emit measured(QString::fromStdString(error));
            return;
        }
        const QString id = toolPiece_;
        replacePiece("Criar pence", id.toStdString(), std::move(result));
        cancelStep();
        selectPiece(id, -1);
        emit measured(
            tr("Pence criada: %1 de abertura, %2 de comprimento.")
                .arg(units::format(fanDart_.dartWidth), units::format(fanDart_.dartLength)));
        setFocus(Qt::OtherFocusReason);
        update();
        return;
    }
    pieceToolClick(mousePos_);
    setFocus(Qt::OtherFocusReason);
}

void DraftCanvas::setPleatOptions(double depth, bool boxPleat)
{
    pleatDepth_ = depth;
    pleatBox_ = boxPleat;
    update();
}

void DraftCanvas::setInnerDartOptions(double width, double length, double degrees)
{
    innerDart_ = {width, length, degrees};
    update();
}
