/*
 * Previews a diamond dart under the mouse and, on a click, adds it to the piece there. Both the
 * preview and the click find the piece with pieceAt and take the dart from options_, so they agree
 * on its place and size. The click edits a copy of the piece and hands it to the draft only once
 * the dart was accepted.
 */
#include "ui/drafting/tools/inner_dart_tool.h"

#include <QPainter>

#include <cmath>
#include <numbers>

#include "core/units/units.h"
#include "pattern/ops/piece_darts.h"
#include "ui/drafting/internal/paint_helpers.h"
#include "ui/drafting/model/internal/canvas_tr.h"
#include "ui/drafting/tools/contour_pick_tool.h"
#include "ui/drafting/tools/tool_list.h"

namespace drafting {

namespace {

using internal::tr;

} // namespace

void InnerDartTool::setOptions(double width, double length, double degrees)
{
    options_ = {width, length, degrees};
    // The diamond is drawn from these options, so it has to be repainted even when the mouse stays
    // still.
    boundHost().refresh();
}

void InnerDartTool::click(ToolHost& host, core::Vec2, const pattern::SnapHit&)
{
    const core::Vec2 at = host.mousePos();
    const QString id = pieceAt(host.draft(), host.geometry(), at);
    const pattern::PatternPiece* piece = host.draft().findPiece(id.toStdString());
    if (!piece) {
        host.report(tr("Clique dentro de um molde, onde fica o meio da pence."));
        return;
    }
    const InnerDartOptions& dart = options_;
    // addInnerDart works on this copy, so a refused dart leaves the piece in the draft untouched.
    pattern::PatternPiece copy = *piece;
    std::string error;
    if (!pattern::pieceops::addInnerDart(copy, at, dart.width, dart.length, dart.angle, &error)) {
        host.report(QString::fromStdString(error));
        return;
    }
    replacePiece(host, "Pence interna", id.toStdString(), std::move(copy));
    host.selectPiece(id, -1);
    host.report(tr("Pence interna de %1 × %2 (com os furos). Ctrl+Z desfaz.")
                    .arg(units::format(dart.width), units::format(dart.length)));
}

void InnerDartTool::paintLayer(const ToolHost& host, QPainter& painter, Layer layer, QString*) const
{
    const core::Vec2 m = host.mousePos();
    // The diamond belongs to one layer only; without this test it would be drawn again for every
    // layer painted.
    if (layer != Layer::OverDimensions || !host.pointerInside() ||
        pieceAt(host.draft(), host.geometry(), m).isEmpty())
        return;
    const InnerDartOptions& dart = options_;
    const double theta = dart.angle * std::numbers::pi / 180;
    // These are unit vectors at right angles, along the dart's length and across its width. At 90
    // degrees along is (0, 1) and across is (-1, 0).
    const core::Vec2 along{std::cos(theta), std::sin(theta)};
    const core::Vec2 across{-std::sin(theta), std::cos(theta)};
    const double h = dart.length / 2, k = dart.width / 2;
    painter.setBrush(Qt::NoBrush);
    painter.setPen(paint::pen(theme::DraftInkOrange, 1.6, Qt::DashLine));
    // The corners alternate between the length's ends and the width's, which keeps the outline
    // from crossing itself. With length 100, width 20 and 90 degrees around (0, 0) they are (0,
    // 50), (-10, 0), (0, -50) and (10, 0).
    painter.drawPolygon(
        screenPolygon(host, {m + along * h, m + across * k, m - along * h, m - across * k}));
}

QString InnerDartTool::hint(const HintContext&) const
{
    return tr("Pence interna: clique dentro do molde, no meio da pence. Largura, comprimento e "
              "ângulo no painel.");
}

std::unique_ptr<DraftingTool> makeInnerDartTool()
{
    return std::make_unique<InnerDartTool>();
}

} // namespace drafting
