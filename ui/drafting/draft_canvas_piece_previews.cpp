// The previews of the piece tools that are not objects of their own: the piece walking along
// another and the sides of the comparison groups. Every preview is computed from the current
// state each frame, on copies; the draft is never changed.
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
using drafting::paint::setFontSize;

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

void DraftCanvas::paintCompareGroups(QPainter& painter)
{
    if (tool_ != Tool::CompareMeasures)
        return;
    painter.setBrush(Qt::NoBrush);
    setFontSize(painter, 8.5);
    const int entries[] = {theme::DraftInkTeal, theme::DraftInkCoral};
    for (int group = 0; group < 2; ++group) {
        for (const drafting::CompareSide& s : compare_.groups[static_cast<size_t>(group)]) {
            const pattern::PatternPiece* piece = draft_.findPiece(s.piece);
            if (!piece || s.side < 0 || static_cast<size_t>(s.side) >= piece->arestas.size())
                continue;
            const std::vector<core::Vec2> polyline = pattern::edgePolyline(*piece, s.side, 0.05);
            painter.setPen(pen(entries[group], 4));
            painter.drawPolyline(toScreenPolygon(polyline));
            const QPointF middle = toScreen(polyline[polyline.size() / 2]);
            painter.setPen(pen(entries[group], 1));
            painter.drawText(QPointF(middle.x() + 8, middle.y() - 6),
                             units::format(pattern::edgeLength(*piece, s.side)));
        }
    }
    if (!mouseInside_)
        return;
    const PiecePick pick = pickPiecePoint(mousePos_);
    const pattern::PatternPiece* piece = draft_.findPiece(pick.piece.toStdString());
    if (!piece)
        return;
    const int side = pick.vertex < 0 ? pick.side : nearestSide(*piece, mousePos_);
    if (side < 0 || static_cast<size_t>(side) >= piece->arestas.size())
        return;
    painter.setPen(pen(entries[compare_.active], 2, Qt::DashLine));
    painter.drawPolyline(toScreenPolygon(pattern::edgePolyline(*piece, side, 0.05)));
    caption_ = tr("grupo %1 · %2")
                   .arg(compare_.active + 1)
                   .arg(units::format(pattern::edgeLength(*piece, side)));
}
