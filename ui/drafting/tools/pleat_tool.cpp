// The Pleat tool: two clicks on a piece's contour give the fold line of a knife or box pleat of
// the panel's depth; the side beyond the fold opens twice (knife) or four times (box) the
// depth, with fold marks inside the piece. The preview shows the piece opened.
#include "core/units/units.h"
#include "pattern/ops/piece_darts.h"
#include "ui/drafting/model/internal/canvas_tr.h"
#include "ui/drafting/tools/contour_pick_tool.h"
#include "ui/drafting/tools/tool_list.h"

namespace drafting {

namespace {

using internal::tr;

QString pleatKind(bool box)
{
    return box ? tr("macho") : tr("faca");
}

class PleatTool final : public ContourPickTool
{
  public:
    DraftTool id() const override { return DraftTool::Pleat; }

    // The picks are the ones under the unsnapped mouse, wherever the click was caught.
    void click(ToolHost& host, core::Vec2, const pattern::SnapHit&) override
    {
        if (step_ == 0) {
            const PiecePick pick = pickAt(host, host.mousePos());
            if (pick.piece.isEmpty()) {
                host.report(tr("Clique no contorno de um molde."));
                return;
            }
            start(pick);
            host.selectPiece(pick.piece, -1);
            return;
        }
        const pattern::PatternPiece* piece = pieceOrCancel(host);
        if (!piece)
            return;
        const PiecePick pick = pickAt(host, host.mousePos());
        if (pick.piece.isEmpty()) {
            host.report(tr("Clique no contorno do mesmo molde."));
            return;
        }
        const PleatOptions pleat = host.pleatOptions();
        pattern::PatternPiece result;
        std::string error;
        if (!pattern::pieceops::addPleat(*piece, point_, pick.pos, pleat.depth, pleat.box, result,
                                         &error)) {
            host.report(QString::fromStdString(error));
            return;
        }
        const QString id = piece_;
        host.replacePiece(pleat.box ? "Prega macho" : "Prega faca", id.toStdString(),
                          std::move(result));
        cancel(); // the step ends here, the canvas's boxes as they are
        host.selectPiece(id, -1);
        host.report(tr("Prega %1 de %2 de fundo (abre %3 no molde). As marcas de dobra ficam "
                       "dentro do molde.")
                        .arg(pleatKind(pleat.box), units::format(pleat.depth),
                             units::format((pleat.box ? 4 : 2) * pleat.depth)));
    }
    // A typed point clicks where the mouse is, as the tool takes no typed value of its own.
    bool typed(ToolHost& host, const QString& text, QString* error) override
    {
        return typedPoint(host, text, error);
    }

    QString hint(const HintContext& context) const override
    {
        if (context.step == 0)
            return tr("Prega: clique no contorno onde ela começa (o lado que fica parado).");
        return tr("Prega: clique o outro ponto do contorno. A linha entre os dois cliques é a "
                  "dobra; o lado de lá abre %1 (%2). Esc recomeça.")
            .arg(units::format((context.boxPleat ? 4 : 2) * context.pleatDepth),
                 pleatKind(context.boxPleat));
    }

  protected:
    QString pickCaption(bool) const override { return tr("prega: 1º ponto"); }
    bool previewsResult() const override { return true; }
    bool previewResult(const ToolHost& host, const pattern::PatternPiece& piece,
                       const PiecePick& pick, core::Vec2, pattern::PatternPiece& result,
                       QString& caption) const override
    {
        const PleatOptions pleat = host.pleatOptions();
        if (pick.piece.isEmpty() ||
            !pattern::pieceops::addPleat(piece, point_, pick.pos, pleat.depth, pleat.box, result,
                                         nullptr))
            return false;
        caption = tr("prega %1 · %2").arg(pleatKind(pleat.box), units::format(pleat.depth));
        return true;
    }
};

} // namespace

std::unique_ptr<DraftingTool> makePleatTool()
{
    return std::make_unique<PleatTool>();
}

} // namespace drafting
