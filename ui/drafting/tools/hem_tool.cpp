/*
 * Applies the tool's hem options to a clicked side and describes them in the piece box and the
 * caption. HemTool holds the options and their setter, while HemSteps, the class the factory
 * makes, adds the box, the hint and the edit. The options are read at the moment of the click, so
 * changing them later does not alter hems already made through this code.
 */
#include "ui/drafting/tools/hem_tool.h"

#include "core/units/units.h"
#include "pattern/ops/piece_edits.h"
#include "ui/drafting/model/internal/canvas_tr.h"
#include "ui/drafting/tools/tool_list.h"

namespace drafting {

namespace {

using internal::tr;

// The tool's steps over the options it keeps.
class HemSteps final : public HemTool
{
  public:
    std::optional<PieceBoxView> pieceBox(const ToolHost&) const override
    {
        PieceBoxView view;
        // The turn-under row is shown only from two folds on; the other rows are always there.
        view.show(PieceBoxPart::HemFolds)
            .show(PieceBoxPart::HemWidth)
            .show(PieceBoxPart::HemTurn, options_.hemFolds >= 2)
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
        const HemOptions& options = options_;
        // The folds are limited here as well as in setHem, so the edit and the report use the same
        // limited number.
        const int folds = clampedHemFolds(options.hemFolds);
        const double width = options.hemWidth, turnUnder = options.hemTurn;
        const bool notches = options.hemNotches;
        const std::string id = pick.id.toStdString();
        // The lambda captures locals by reference, so it must run before apply returns.
        host.runInPlace("Barra", [&](pattern::Draft& d) {
            pattern::pieceops::setHem(d, id, pick.side, width, folds, turnUnder, notches);
        });
        host.selectPiece(pick.id, pick.side);
        host.report(tr("Barra de %1 com %2 dobra(s).").arg(units::format(width)).arg(folds));
    }
    void paintSide(const ToolHost&, QPainter&, const SidePick&, QString* caption) const override
    {
        *caption = tr("barra %1 · %2 dobra(s)")
                       .arg(units::format(options_.hemWidth))
                       .arg(options_.hemFolds);
    }
};

} // namespace

void HemTool::setHem(double width, int folds, double turnUnder, bool notchAtFolds)
{
    // HemOptions takes the folds before the width, unlike the parameters: setHem(30, 5, 10, true)
    // stores 2, 30, 10, true, the folds being limited to 2.
    setOptions({clampedHemFolds(folds), width, turnUnder, notchAtFolds});
}

std::unique_ptr<DraftingTool> makeHemTool()
{
    return std::make_unique<HemSteps>();
}

} // namespace drafting
