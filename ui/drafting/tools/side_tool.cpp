/*
 * Finds the piece side nearest the mouse and shares that result between clicking and painting.
 * Both start from sideAtMouse(), so the highlighted side is the one a click acts on, and the
 * derived tool supplies the effect through apply() and the caption through paintSide().
 */
#include "ui/drafting/tools/side_tool.h"

#include <QPainter>

#include "pattern/ops/piece_edits.h"
#include "pattern/ops/piece_frame.h"
#include "pattern/piece_geometry.h"
#include "ui/drafting/internal/paint_helpers.h"
#include "ui/drafting/model/internal/canvas_tr.h"

namespace drafting {

SideTool::SidePick SideTool::sideAtMouse(const ToolHost& host)
{
    const core::Vec2 p = host.mousePos();
    SidePick pick;
    pick.id = host.pickPiecePoint(p, QString()).piece;
    pick.piece = host.draft().findPiece(pick.id.toStdString());
    // With no piece found, side keeps its default of -1, which callers can test without looking at
    // the pointer.
    if (pick.piece)
        pick.side = pattern::pieceops::nearestOnContour(*pick.piece, p, &pick.t);
    return pick;
}

void SideTool::click(ToolHost& host, core::Vec2, const pattern::SnapHit&)
{
    const SidePick pick = sideAtMouse(host);
    // A missing piece gets a message, whereas a piece without a valid side is passed over
    // silently, so apply() is never given side -1.
    if (!pick.piece)
        host.report(internal::tr("Clique num lado de um molde."));
    else if (pattern::pieceops::hasSide(host.draft(), pick.id.toStdString(), pick.side))
        apply(host, pick);
}

void SideTool::paintLayer(const ToolHost& host, QPainter& painter, Layer layer,
                          QString* caption) const
{
    if (layer != Layer::OverPoints || !host.pointerInside())
        return;
    const SidePick pick = sideAtMouse(host);
    // This also covers the case of no piece, so dereferencing pick.piece below is valid.
    if (pick.side < 0)
        return;
    painter.setBrush(Qt::NoBrush);
    painter.setPen(paint::pen(theme::DraftInkOrange, 3));
    painter.drawPolyline(screenPolyline(host, pattern::edgePolyline(*pick.piece, pick.side, 0.05)));
    paintSide(host, painter, pick, caption);
}

QPolygonF SideTool::screenPolyline(const ToolHost& host, const std::vector<core::Vec2>& polyline)
{
    QPolygonF out;
    out.reserve(static_cast<qsizetype>(polyline.size()));
    for (core::Vec2 p : polyline)
        out.append(host.toScreen(p));
    return out;
}

} // namespace drafting
