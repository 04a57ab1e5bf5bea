/*
 * Runs the two-pick step shared by tools that work on a piece's contour. start stores the first
 * pick and sets step_ to 1, pointOnContour takes both clicks through it, and pieceOrCancel ends
 * the step once the stored piece has left the draft. paintLayer draws the same state and asks the
 * derived tool, through its virtual methods, whether sides are picked and what the result would
 * be. The piece is kept by id and looked up at each use, so no pointer is held between clicks.
 */
#include "ui/drafting/tools/contour_pick_tool.h"

#include <QPainter>

#include "pattern/ops/piece_frame.h"
#include "pattern/piece_geometry.h"
#include "ui/drafting/internal/paint_helpers.h"
#include "ui/drafting/model/internal/canvas_tr.h"

namespace drafting {

using internal::tr;
using paint::colour;
using paint::pen;

QPolygonF screenPolygon(const ToolHost& host, const std::vector<core::Vec2>& polyline)
{
    QPolygonF out;
    out.reserve(static_cast<qsizetype>(polyline.size()));
    for (core::Vec2 p : polyline)
        out.append(host.toScreen(p));
    return out;
}

void ContourPickTool::cancel()
{
    // point_ keeps its old value; painting reads it only while step_ is 1.
    step_ = 0;
    piece_.clear();
}

PiecePick ContourPickTool::pickAt(const ToolHost& host, core::Vec2 position) const
{
    // An empty id leaves the search open to all pieces, which a first pick and a tool joining two
    // pieces both need.
    return host.pickPiecePoint(position, step_ == 1 && !picksSides() ? piece_ : QString());
}

void ContourPickTool::start(const PiecePick& pick)
{
    piece_ = pick.piece;
    point_ = pick.pos;
    step_ = 1;
}

const pattern::PatternPiece* ContourPickTool::pieceOrCancel(ToolHost& host)
{
    // When this gives null, endStep has already run, so callers should return without using the
    // step's fields.
    const pattern::PatternPiece* piece = host.draft().findPiece(piece_.toStdString());
    if (!piece)
        endStep(host);
    return piece;
}

const pattern::PatternPiece* ContourPickTool::pointOnContour(ToolHost& host, const PiecePick& pick)
{
    // No lookup at step 0, where there is no stored piece and so no step to end.
    const pattern::PatternPiece* piece = step_ == 1 ? pieceOrCancel(host) : nullptr;
    // step_ is read again because pieceOrCancel may have ended the step. Past this test, step_ 1
    // guarantees a piece.
    if (step_ == 1 && !piece)
        return nullptr;
    // A step whose piece was gone has ended: the click is refused as a first one.
    if (pick.piece.isEmpty()) {
        host.report(step_ == 1 ? tr("Clique no contorno do mesmo molde.")
                               : tr("Clique no contorno de um molde."));
        return nullptr;
    }
    if (step_ == 0) {
        // The step is set before the selection and started(), so whatever they trigger already
        // sees step 1 and its piece.
        start(pick);
        host.selectPiece(pick.piece, -1);
        started(host);
        return nullptr;
    }
    return piece;
}

QString ContourPickTool::refusedCaption() const
{
    return tr("2/2 · leve até o contorno");
}

void ContourPickTool::paintLayer(const ToolHost& host, QPainter& painter, Layer layer,
                                 QString* caption) const
{
    if (layer != Layer::OverPoints)
        return;
    const bool sides = picksSides();
    const bool inside = host.pointerInside();
    const core::Vec2 mouse = host.mousePos();
    painter.setBrush(Qt::NoBrush);
    // With the pointer outside, the default pick names no piece, so no side or point is
    // highlighted below.
    const PiecePick pick = inside ? pickAt(host, mouse) : PiecePick{};
    if (step_ == 1 && !sides) {
        painter.setPen(pen(colour(theme::DraftInk, 200), 1.6, Qt::DashLine));
        // The cut ends on the contour where the pick landed, or follows the cursor while there is
        // no pick.
        painter.drawLine(host.toScreen(point_), pick.piece.isEmpty()
                                                    ? host.toScreen(host.cursorPos())
                                                    : host.toScreen(pick.pos));
        painter.setPen(pen(theme::DraftPointMark, 2));
        painter.drawEllipse(host.toScreen(point_), 4.5, 4.5);
    }
    if (const pattern::PatternPiece* piece = host.draft().findPiece(pick.piece.toStdString())) {
        painter.setPen(pen(colour(theme::DraftInk, 200), 2));
        const int side =
            pick.vertex < 0 ? pick.side : pattern::pieceops::nearestOnContour(*piece, mouse);
        // Without a valid side index, or for a tool that picks points, the picked point is ringed
        // instead.
        if (sides && side >= 0 && static_cast<size_t>(side) < piece->arestas.size())
            painter.drawPolyline(screenPolygon(host, pattern::edgePolyline(*piece, side, 0.05)));
        else
            painter.drawEllipse(host.toScreen(pick.pos), 4.5, 4.5);
    }
    const bool later = step_ == 1;
    *caption = pickCaption(later);
    // The caption set above stands for a first pick, for tools without a preview and while the
    // pointer is outside.
    if (!later || !previewsResult() || !inside)
        return;
    const pattern::PatternPiece* piece = host.draft().findPiece(piece_.toStdString());
    pattern::PatternPiece result;
    QString text;
    // piece is tested first because it is dereferenced in the call. result and text are used only
    // when previewResult returns true.
    if (piece && previewResult(host, *piece, pickAt(host, mouse), mouse, result, text)) {
        painter.setPen(pen(theme::DraftInkOrange, 1.6, Qt::DashLine));
        painter.setBrush(colour(theme::DraftInkOrange, 25));
        painter.drawPolygon(screenPolygon(host, pattern::pieceOutline(result, 0.05)));
        // The fill is taken off again so that shapes a derived tool paints afterwards stay hollow.
        painter.setBrush(Qt::NoBrush);
        *caption = tr("2/2 · ") + text;
    } else {
        *caption = refusedCaption();
    }
}

} // namespace drafting
