// The marking tools: the side edits of SeamAllowance, Hem and TextNotch (their side pick is in
// tools/side_tool.cpp), the options of Pleat and InnerDart and the Enter of the piece box's fan
// and dart rows, which the current tool takes. Each result replaces the piece as one undo step;
// a refusal only reports.
#include "ui/drafting/draft_canvas.h"

#include "core/units/units.h"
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

int DraftCanvas::dimensionAt(core::Vec2 p) const
{
    return drafting::dimensionIndexAt(draft_, p, pickRadius());
}

void DraftCanvas::applyFanDartBox()
{
    currentTool_->applyPieceBox(*this);
    update();
}

void DraftCanvas::readPieceBoxFields()
{
    if (boxes_)
        for (QDoubleSpinBox* field : boxes_->fanDartField)
            field->interpretText();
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
