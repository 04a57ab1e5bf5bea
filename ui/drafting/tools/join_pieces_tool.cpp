// The JoinPieces tool: a click on a side of one piece and one on a side of another join them
// into one piece, the second brought against the first along those sides; the report gives
// the difference of their lengths. The two parts of a cut join back under the piece's name.
#include "core/units/units.h"
#include "pattern/ops/piece_cut.h"
#include "ui/drafting/model/internal/canvas_tr.h"
#include "ui/drafting/tools/contour_pick_tool.h"
#include "ui/drafting/tools/tool_list.h"

namespace drafting {

namespace {

using internal::tr;

class JoinPiecesTool final : public ContourPickTool
{
  public:
    DraftTool id() const override { return DraftTool::JoinPieces; }
    void cancel() override
    {
        ContourPickTool::cancel();
        side_ = -1;
    }

    // The side is the one under the unsnapped mouse, wherever the click was caught.
    void click(ToolHost& host, core::Vec2, const pattern::SnapHit&) override
    {
        const PiecePick pick = pickAt(host, host.mousePos());
        const pattern::PatternPiece* picked = host.draft().findPiece(pick.piece.toStdString());
        const int side = pick.side;
        if (step_ == 1 && !pieceOrCancel(host))
            return;
        if (!picked || side < 0) {
            host.report(step_ == 1 ? tr("Clique no lado do outro molde.")
                                   : tr("Clique no lado de um molde."));
            return;
        }
        if (step_ == 0) {
            start(pick);
            side_ = side;
            host.selectPiece(pick.piece, side);
            return;
        }
        if (pick.piece == piece_) {
            host.report(tr("Clique num lado do OUTRO molde."));
            return;
        }
        const pattern::PatternPiece& first = *host.draft().findPiece(piece_.toStdString());
        pattern::PatternPiece joined;
        double difference = 0;
        std::string error;
        if (!pattern::pieceops::join(first, static_cast<size_t>(side_), *picked,
                                     static_cast<size_t>(side), joined, &difference, &error)) {
            host.report(QString::fromStdString(error));
            return;
        }
        joined.nome = pattern::pieceops::joinedName(first.nome, picked->nome);
        const QString made =
            replacePieces(host, "Unir moldes", {first.id, picked->id}, {std::move(joined)});
        endStep(host);
        host.selectPiece(made, -1);
        host.report(QString::fromStdString(
            pattern::pieceops::joinReport(difference, units::format(difference).toStdString())));
    }

    QString hint(const HintContext& context) const override
    {
        if (context.step == 0)
            return tr("Unir moldes: clique o lado do primeiro molde.");
        return tr("Unir moldes: clique o lado do outro molde que encosta nele. O segundo molde vem "
                  "até o primeiro.");
    }

  protected:
    bool picksSides() const override { return true; }
    // The nearest side of any piece; on a line two pieces share, the piece not picked yet, and
    // else the one under the pointer (two halves of a cut lie on each other along the cut).
    PiecePick pickAt(const ToolHost& host, core::Vec2 position) const override
    {
        return pickPieceSide(host.draft(), position, host.pickRadius(),
                             step_ == 1 ? piece_ : QString());
    }
    QString pickCaption(bool later) const override
    {
        return later ? tr("lado do outro molde") : tr("lado do 1º molde");
    }

  private:
    int side_ = -1; // the side picked on the first piece
};

} // namespace

std::unique_ptr<DraftingTool> makeJoinPiecesTool()
{
    return std::make_unique<JoinPiecesTool>();
}

} // namespace drafting
