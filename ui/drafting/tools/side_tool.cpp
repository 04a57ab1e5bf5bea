#include "ui/drafting/tools/side_tool.h"

#include <QPainter>

#include "pattern/ops/piece_frame.h"
#include "pattern/piece_geometry.h"
#include "ui/drafting/internal/paint_helpers.h"
#include "ui/drafting/model/internal/canvas_tr.h"

namespace drafting {

void SideTool::click(ToolHost& host, core::Vec2, const pattern::SnapHit&)
{
    const core::Vec2 p = host.mousePos();
    const PiecePick pick = host.pickPiecePoint(p, QString());
    const pattern::PatternPiece* piece = host.draft().findPiece(pick.piece.toStdString());
    if (!piece) {
        host.report(internal::tr("Clique num lado de um molde."));
        return;
    }
    double t = 0;
    const int side = pattern::pieceops::nearestOnContour(*piece, p, &t);
    if (side >= 0)
        apply(host, pick.piece, *piece, side, t);
}

bool SideTool::typed(ToolHost& host, const QString& text, QString* error)
{
    return typedPoint(host, text, error);
}

void SideTool::paintLayer(const ToolHost& host, QPainter& painter, Layer layer,
                          QString* caption) const
{
    if (layer != Layer::OverPoints || !host.pointerInside())
        return;
    const core::Vec2 p = host.mousePos();
    const PiecePick pick = host.pickPiecePoint(p, QString());
    const pattern::PatternPiece* piece = host.draft().findPiece(pick.piece.toStdString());
    if (!piece)
        return;
    double t = 0;
    const int side = pattern::pieceops::nearestOnContour(*piece, p, &t);
    if (side < 0)
        return;
    painter.setBrush(Qt::NoBrush);
    painter.setPen(paint::pen(theme::DraftInkOrange, 3));
    painter.drawPolyline(screenPolyline(host, pattern::edgePolyline(*piece, side, 0.05)));
    paintSide(host, painter, *piece, side, t, caption);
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
