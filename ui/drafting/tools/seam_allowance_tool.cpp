// The SeamAllowance tool: a click on a piece's side gives it the piece box's allowance, or makes
// it a fold; the box also turns the allowance into the contour.
#include "core/units/units.h"
#include "pattern/ops/piece_edits.h"
#include "ui/drafting/model/internal/canvas_tr.h"
#include "ui/drafting/tools/side_tool.h"
#include "ui/drafting/tools/tool_list.h"

namespace drafting {

namespace {

using internal::tr;

class SeamAllowanceTool final : public SideTool
{
  public:
    DraftTool id() const override { return DraftTool::SeamAllowance; }

    std::optional<PieceBoxView> pieceBox(const ToolHost& host) const override
    {
        PieceBoxView view;
        view.show(PieceBoxPart::Margin, !host.finishOptions().fold)
            .show(PieceBoxPart::Fold)
            .show(PieceBoxPart::Convert);
        view.header = tr("<b>Margem de costura</b><br><span style='color:#7f8a96'>clique nos lados "
                         "dos moldes que recebem esta margem (ou viram dobra).</span>");
        return view;
    }

    QString hint(const HintContext&) const override
    {
        return tr("Margem: clique nos lados que recebem a margem da caixa (ou viram dobra). O "
                  "botão da caixa converte a margem em contorno.");
    }

  protected:
    void apply(ToolHost& host, const SidePick& pick) override
    {
        const FinishOptions& finish = host.finishOptions();
        const bool fold = finish.fold;
        const double margin = finish.margin;
        const std::string id = pick.id.toStdString();
        host.runInPlace(fold ? "Lado em dobra" : "Margem do lado", [&](pattern::Draft& d) {
            pattern::pieceops::setSideAllowance(d, id, pick.side, margin, fold);
        });
        host.selectPiece(pick.id, pick.side);
    }
    void paintSide(const ToolHost& host, QPainter&, const SidePick&,
                   QString* caption) const override
    {
        const FinishOptions& finish = host.finishOptions();
        *caption =
            finish.fold ? tr("vira dobra") : tr("margem %1").arg(units::format(finish.margin));
    }
};

} // namespace

std::unique_ptr<DraftingTool> makeSeamAllowanceTool()
{
    return std::make_unique<SeamAllowanceTool>();
}

} // namespace drafting
