/*
 * Makes a pleat from two picks on a piece's contour. The first click hands its pick to the base
 * class, which holds the piece and the point between clicks; the second computes a new piece with
 * addPleat and swaps it in as one replacement. The preview calls addPleat with the same options,
 * so it shows what a click at that place would give.
 */
#include "ui/drafting/tools/pleat_tool.h"

#include "core/units/units.h"
#include "pattern/ops/piece_darts.h"
#include "ui/drafting/model/internal/canvas_tr.h"
#include "ui/drafting/tools/tool_list.h"

namespace drafting {

namespace {

using internal::tr;

QString pleatKind(bool box)
{
    return box ? tr("macho") : tr("faca");
}

} // namespace

// Both values are replaced together, and the repaint lets a preview on screen follow the panel at
// once.
void PleatTool::setOptions(double depth, bool boxPleat)
{
    options_ = {depth, boxPleat};
    boundHost().refresh();
}

QString PleatTool::pickCaption(bool) const
{
    return tr("prega: 1º ponto");
}

void PleatTool::click(ToolHost& host, core::Vec2, const pattern::SnapHit&)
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
    // The piece is looked up again on the second click, as the draft may have changed since the
    // first; without it the click ends here.
    const pattern::PatternPiece* piece = pieceOrCancel(host);
    if (!piece)
        return;
    const PiecePick pick = pickAt(host, host.mousePos());
    if (pick.piece.isEmpty()) {
        host.report(tr("Clique no contorno do mesmo molde."));
        return;
    }
    // The pleated piece is built in a separate object, so a refused pleat leaves the draft as it
    // was. The step is kept as well, and another second point can be tried.
    const PleatOptions pleat = options_;
    pattern::PatternPiece result;
    std::string error;
    if (!pattern::pieceops::addPleat(*piece, point_, pick.pos, pleat.depth, pleat.box, result,
                                     &error)) {
        host.report(QString::fromStdString(error));
        return;
    }
    // The id is copied because cancel resets the pick before the piece is selected again.
    const QString id = piece_;
    replacePiece(host, pleat.box ? "Prega macho" : "Prega faca", id.toStdString(),
                 std::move(result));
    cancel(); // the step ends here, the canvas's boxes as they are
    host.selectPiece(id, -1);
    // The opening is four depths for a box pleat and two for a knife pleat: a depth of 30 mm opens
    // 120 or 60.
    host.report(tr("Prega %1 de %2 de fundo (abre %3 no molde). As marcas de dobra ficam "
                   "dentro do molde.")
                    .arg(pleatKind(pleat.box), units::format(pleat.depth),
                         units::format((pleat.box ? 4 : 2) * pleat.depth)));
}

// Depth and kind come from the context, not from options_, so the text depends only on what the
// caller passes.
QString PleatTool::hint(const HintContext& context) const
{
    if (context.step == 0)
        return tr("Prega: clique no contorno onde ela começa (o lado que fica parado).");
    return tr("Prega: clique o outro ponto do contorno. A linha entre os dois cliques é a "
              "dobra; o lado de lá abre %1 (%2). Esc recomeça.")
        .arg(units::format((context.boxPleat ? 4 : 2) * context.pleatDepth),
             pleatKind(context.boxPleat));
}

// False means there is nothing to show, either off the contour or where addPleat refuses. No error
// text is asked for, since this is a preview and not a click.
bool PleatTool::previewResult(const ToolHost&, const pattern::PatternPiece& piece,
                              const PiecePick& pick, core::Vec2, pattern::PatternPiece& result,
                              QString& caption) const
{
    const PleatOptions pleat = options_;
    if (pick.piece.isEmpty() || !pattern::pieceops::addPleat(piece, point_, pick.pos, pleat.depth,
                                                             pleat.box, result, nullptr))
        return false;
    caption = tr("prega %1 · %2").arg(pleatKind(pleat.box), units::format(pleat.depth));
    return true;
}

std::unique_ptr<DraftingTool> makePleatTool()
{
    return std::make_unique<PleatTool>();
}

} // namespace drafting
