/*
 * Gives the clicked side of a piece an allowance or makes it a fold, on top of the picking and
 * highlighting inherited from SideTool. The base class calls apply() only for a side that exists,
 * and paintSide() while the mouse is near one. Both read the same options, so the caption
 * announces what the click will do.
 */
#include "ui/drafting/tools/seam_allowance_tool.h"

#include "core/units/units.h"
#include "pattern/ops/piece_edits.h"
#include "ui/drafting/model/internal/canvas_tr.h"
#include "ui/drafting/tools/tool_list.h"

namespace drafting {

namespace {

using internal::tr;

// The tool's steps over the options it keeps.
class SeamAllowanceSteps final : public SeamAllowanceTool
{
  public:
    std::optional<PieceBoxView> pieceBox(const ToolHost&) const override
    {
        PieceBoxView view;
        // The margin row is hidden in fold mode, where the clicked side becomes a fold instead of
        // taking the margin.
        view.show(PieceBoxPart::Margin, !options_.fold)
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
        const bool fold = options_.fold;
        const double margin = options_.margin;
        const std::string id = pick.id.toStdString();
        host.runInPlace(fold ? "Lado em dobra" : "Margem do lado", [&](pattern::Draft& d) {
            pattern::pieceops::setSideAllowance(d, id, pick.side, margin, fold);
        });
        // The side is selected after the edit, so the selection refers to the updated piece.
        host.selectPiece(pick.id, pick.side);
    }
    void paintSide(const ToolHost&, QPainter&, const SidePick&, QString* caption) const override
    {
        *caption =
            options_.fold ? tr("vira dobra") : tr("margem %1").arg(units::format(options_.margin));
    }
};

} // namespace

void SeamAllowanceTool::setAllowance(double mm)
{
    // setOptions() replaces both values together, so each setter passes the other one through
    // unchanged.
    setOptions({mm, options_.fold});
}

void SeamAllowanceTool::setFold(bool fold)
{
    setOptions({options_.margin, fold});
}

std::unique_ptr<DraftingTool> makeSeamAllowanceTool()
{
    return std::make_unique<SeamAllowanceSteps>();
}

} // namespace drafting
