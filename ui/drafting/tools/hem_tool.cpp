// The Hem tool: a click on a piece's side makes it the hem of the piece box's width, folds and
// notches; the sides beside it come out mirrored in the folds.
#include "core/units/units.h"
#include "pattern/ops/piece_edits.h"
#include "ui/drafting/model/internal/canvas_tr.h"
#include "ui/drafting/tools/side_tool.h"
#include "ui/drafting/tools/tool_list.h"

namespace drafting {

namespace {

using internal::tr;

class HemTool final : public SideTool
{
  public:
    DraftTool id() const override { return DraftTool::Hem; }

    std::optional<PieceBoxView> pieceBox(const ToolHost& host) const override
    {
        PieceBoxView view;
        view.show(PieceBoxPart::HemFolds)
            .show(PieceBoxPart::HemWidth)
            .show(PieceBoxPart::HemTurn, host.finishOptions().hemFolds >= 2)
            .show(PieceBoxPart::HemNotches);
        view.header = tr("<b>Barra</b><br><span style='color:#7f8a96'>clique no lado da barra. As "
                         "laterais saem espelhadas nas dobras.</span>");
        return view;
    }

    QString hint(const HintContext&) const override
    {
        return tr("Barra: clique no lado da barra; largura, dobras e piques na caixa.");
    }

  protected:
    void apply(ToolHost& host, const SidePick& pick) override
    {
        const FinishOptions& finish = host.finishOptions();
        const int folds = clampedHemFolds(finish.hemFolds);
        const double width = finish.hemWidth, turnUnder = finish.hemTurn;
        const bool notches = finish.hemNotches;
        const std::string id = pick.id.toStdString();
        host.runInPlace("Barra", [&](pattern::Draft& d) {
            pattern::pieceops::setHem(d, id, pick.side, width, folds, turnUnder, notches);
        });
        host.selectPiece(pick.id, pick.side);
        host.report(tr("Barra de %1 com %2 dobra(s).").arg(units::format(width)).arg(folds));
    }
    void paintSide(const ToolHost& host, QPainter&, const SidePick&,
                   QString* caption) const override
    {
        const FinishOptions& finish = host.finishOptions();
        *caption =
            tr("barra %1 · %2 dobra(s)").arg(units::format(finish.hemWidth)).arg(finish.hemFolds);
    }
};

} // namespace

std::unique_ptr<DraftingTool> makeHemTool()
{
    return std::make_unique<HemTool>();
}

} // namespace drafting
