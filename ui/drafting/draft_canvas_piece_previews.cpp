// The preview of the walk, the piece tool that is not an object of its own: the piece walking
// along another. It is computed from the current state each frame, on copies; the draft is never
// changed.
#include "ui/drafting/draft_canvas.h"

#include <QPainter>

#include <cmath>

#include "core/units/units.h"
#include "pattern/ops/piece_frame.h"
#include "pattern/ops/piece_spread.h"
#include "pattern/piece_geometry.h"
#include "ui/drafting/internal/paint_helpers.h"
#include "ui/drafting/model/piece_click_rules.h"

using drafting::paint::colour;
using drafting::paint::pen;

void DraftCanvas::paintWalk(QPainter& painter)
{
    if (tool_ != Tool::WalkPiece)
        return;
    painter.setBrush(Qt::NoBrush);
    const pattern::PatternPiece* fixed = draft_.findPiece(walk_.fixedPiece.toStdString());
    if (step_ > 0 && fixed) {
        const pattern::pieceops::ContourPath a = pattern::pieceops::contourPath(*fixed);
        painter.setPen(pen(theme::DraftInkTeal, 2));
        painter.drawEllipse(toScreen(a.pointAt(walk_.fixedStart)), 5, 5);
        const pattern::PatternPiece* moving = draft_.findPiece(walk_.movingPiece.toStdString());
        if (step_ == 2 && moving) {
            const pattern::pieceops::RigidMove m = pattern::pieceops::walkTransform(
                a, walk_.fixedStart, pattern::pieceops::contourPath(*moving), walk_.movingStart,
                walk_.distance, walk_.direction);
            const PieceGeometry& g = pieceGeometry(*moving);
            auto moved = [&](const std::vector<core::Vec2>& points) {
                QPolygonF out;
                out.reserve(static_cast<qsizetype>(points.size()));
                for (core::Vec2 p : points)
                    out.append(toScreen(m.apply(p)));
                return out;
            };
            painter.setPen(pen(theme::DraftInkCoral, 1.4, Qt::DashLine));
            painter.setBrush(colour(theme::DraftInkCoral, 35));
            painter.drawPolygon(moved(g.cut));
            painter.setBrush(Qt::NoBrush);
            painter.setPen(pen(theme::DraftInkCoral, 1.2));
            painter.drawPolygon(moved(g.seam));
            painter.setPen(pen(theme::DraftInkCoral, 1.8));
            for (const std::vector<core::Vec2>& mark : g.marks)
                painter.drawPolyline(moved(mark));
            int n = static_cast<int>(std::floor(std::abs(walk_.distance) / 2));
            if (n < 3)
                n = 2;
            QPolygonF stretch;
            for (int j = 0; j <= n; ++j)
                stretch.append(toScreen(a.pointAt(walk_.fixedStart + j * walk_.distance / n)));
            painter.setPen(pen(theme::DraftInkTeal, 3));
            painter.drawPolyline(stretch);
            painter.drawEllipse(toScreen(a.pointAt(walk_.fixedStart + walk_.distance)), 4, 4);
            caption_ = tr("caminhou %1").arg(units::format(std::abs(walk_.distance)));
            return;
        }
    }
    if (step_ <= 1 && mouseInside_) {
        const PiecePick pick = pickPiecePoint(mousePos_);
        if (!pick.piece.isEmpty()) {
            painter.setPen(pen(colour(theme::DraftInk, 200), 2));
            painter.drawEllipse(toScreen(pick.pos), 4.5, 4.5);
        }
        caption_ = step_ == 0 ? tr("1/3 · molde parado") : tr("2/3 · molde que anda");
    }
}
