// The SplitPiece tool: two clicks on a piece's contour cut it in two along the straight line
// between them; the second piece takes the name with " (2)".
#include "pattern/ops/piece_cut.h"
#include "ui/drafting/model/internal/canvas_tr.h"
#include "ui/drafting/tools/contour_pick_tool.h"
#include "ui/drafting/tools/tool_list.h"

namespace drafting {

namespace {

using internal::tr;

class SplitPieceTool final : public ContourPickTool
{
  public:
    DraftTool id() const override { return DraftTool::SplitPiece; }

    // The pick is the one under the unsnapped mouse, wherever the click was caught.
    void click(ToolHost& host, core::Vec2, const pattern::SnapHit&) override
    {
        const PiecePick pick = pickAt(host, host.mousePos());
        const pattern::PatternPiece* piece = pointOnContour(host, pick);
        if (!piece)
            return;
        const std::string id = piece->id;
        pattern::PatternPiece first, second;
        std::string error;
        if (!pattern::pieceops::cut(*piece, point_, pick.pos, first, second, &error)) {
            host.report(QString::fromStdString(error));
            return;
        }
        second.nome = pattern::pieceops::secondPartName(piece->nome);
        const QString made =
            replacePieces(host, "Dividir molde", {id}, {std::move(first), std::move(second)});
        endStep(host);
        host.selectPiece(made, -1);
        host.report(tr("Molde dividido em dois."));
    }

    QString hint(const HintContext& context) const override
    {
        if (context.step == 0)
            return tr("Dividir molde: clique um ponto no contorno do molde (ímã nos cantos e no "
                      "meio dos lados).");
        return tr("Dividir molde: clique o outro ponto do contorno. O corte é reto, por dentro do "
                  "molde. Esc recomeça.");
    }

  protected:
    QString pickCaption(bool later) const override
    {
        return later ? tr("até aqui") : tr("dividir: 1º ponto");
    }
};

} // namespace

std::unique_ptr<DraftingTool> makeSplitPieceTool()
{
    return std::make_unique<SplitPieceTool>();
}

} // namespace drafting
