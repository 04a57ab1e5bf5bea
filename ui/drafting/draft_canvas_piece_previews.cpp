// The previews of the piece tools: the contour point or side under the mouse, the piece as a
// pleat, fan or dart would leave it, the piece walking along another, the sides of the comparison
// groups, and the outline of an inner dart. Every preview is computed from the current state each
// frame, on copies; the draft is never changed.
#include "ui/drafting/draft_canvas.h"

#include <QLocale>
#include <QPainter>

#include <cmath>
#include <numbers>

#include "core/units/units.h"
#include "pattern/ops/piece_darts.h"
#include "pattern/ops/piece_frame.h"
#include "pattern/ops/piece_spread.h"
#include "pattern/piece_geometry.h"
#include "ui/drafting/internal/paint_helpers.h"
#include "ui/drafting/model/piece_click_rules.h"

using drafting::paint::colour;
using drafting::paint::pen;
using drafting::paint::setFontSize;

namespace {

// The side nearest p on the piece, -1 when it has none.
int nearestSide(const pattern::PatternPiece& piece, core::Vec2 p, double* t = nullptr)
{
    return pattern::pieceops::nearestOnContour(piece, p, t);
}

} // namespace

void DraftCanvas::paintPieceToolPicks(QPainter& painter)
{
    const bool join = tool_ == Tool::JoinPieces;
    if (tool_ != Tool::SplitPiece && !join && tool_ != Tool::Fan && tool_ != Tool::Dart &&
        tool_ != Tool::Pleat)
        return;
    painter.setBrush(Qt::NoBrush);
    const PiecePick pick =
        mouseInside_ ? pickPiecePoint(mousePos_, step_ == 1 && !join ? toolPiece_ : QString())
                     : PiecePick{};
    if (step_ == 1 && !join) {
        painter.setPen(pen(colour(theme::DraftInk, 200), 1.6, Qt::DashLine));
        painter.drawLine(toScreen(toolPiecePoint_),
                         pick.piece.isEmpty() ? toScreen(cursorPos_) : toScreen(pick.pos));
        painter.setPen(pen(theme::DraftPointMark, 2));
        painter.drawEllipse(toScreen(toolPiecePoint_), 4.5, 4.5);
    }
    if (const pattern::PatternPiece* piece = draft_.findPiece(pick.piece.toStdString())) {
        painter.setPen(pen(colour(theme::DraftInk, 200), 2));
        const int side = pick.vertex < 0 ? pick.side : nearestSide(*piece, mousePos_);
        if (join && side >= 0 && static_cast<size_t>(side) < piece->arestas.size())
            painter.drawPolyline(toScreenPolygon(pattern::edgePolyline(*piece, side, 0.05)));
        else
            painter.drawEllipse(toScreen(pick.pos), 4.5, 4.5);
    }
    const bool later = step_ == 1;
    switch (tool_) {
    case Tool::SplitPiece:
        caption_ = later ? tr("até aqui") : tr("dividir: 1º ponto");
        break;
    case Tool::JoinPieces:
        caption_ = later ? tr("lado do outro molde") : tr("lado do 1º molde");
        break;
    case Tool::Fan:
        caption_ = tr("1/2 · ponto fixo");
        break;
    case Tool::Dart:
        caption_ = tr("1/2 · bico ou contorno");
        break;
    default:
        caption_ = tr("prega: 1º ponto");
        break;
    }
    if (later && !join && tool_ != Tool::SplitPiece && mouseInside_) {
        pattern::PatternPiece result;
        QString text;
        if (previewPieceOp(mousePos_, result, text)) {
            painter.setPen(pen(theme::DraftInkOrange, 1.6, Qt::DashLine));
            painter.setBrush(colour(theme::DraftInkOrange, 25));
            painter.drawPolygon(toScreenPolygon(pattern::pieceOutline(result, 0.05)));
            painter.setBrush(Qt::NoBrush);
            caption_ = tr("2/2 · ") + text;
        } else {
            caption_ = tool_ != Tool::Fan && dartMode_ == 2 ? tr("2/2 · bico dentro do molde")
                                                            : tr("2/2 · leve até o contorno");
        }
    }
    if (tool_ == Tool::Dart && step_ != 1) {
        // The darts that can be moved.
        painter.setPen(pen(theme::DraftInkOrange, 2));
        for (const pattern::PatternPiece& piece : draft_.pieces)
            for (size_t v = 0; v < piece.vertices.size(); ++v)
                if (pattern::pieceops::isDartApex(piece, v))
                    painter.drawEllipse(toScreen(piece.vertices[v].pos), 6, 6);
    }
}

bool DraftCanvas::previewPieceOp(core::Vec2 mouse, pattern::PatternPiece& result, QString& caption)
{
    const pattern::PatternPiece* piece = draft_.findPiece(toolPiece_.toStdString());
    if (step_ != 1 || !piece)
        return false;
    const PiecePick pick = pickPiecePoint(mouse, toolPiece_);
    if (tool_ == Tool::Pleat) {
        if (pick.piece.isEmpty() ||
            !pattern::pieceops::addPleat(*piece, toolPiecePoint_, pick.pos, pleatDepth_, pleatBox_,
                                         result, nullptr))
            return false;
        caption = tr("prega %1 · %2")
                      .arg(pleatBox_ ? tr("macho") : tr("faca"), units::format(pleatDepth_));
        return true;
    }
    if (tool_ == Tool::Fan) {
        if (pick.piece.isEmpty())
            return false;
        const double theta = fanAngle(toolPiecePoint_, pick.pos);
        if (!pattern::pieceops::spread(*piece, toolPiecePoint_, pick.pos, theta, result, nullptr))
            return false;
        const double r = (pick.pos - toolPiecePoint_).length();
        caption = tr("abre %1° · %2 no fim")
                      .arg(QLocale().toString(theta * 180 / std::numbers::pi, 'f', 1),
                           units::format(drafting::fanOpeningAt(theta, r)));
        return true;
    }
    if (tool_ != Tool::Dart)
        return false;
    if (dartMode_ == 1) {
        if (pick.piece.isEmpty())
            return false;
        caption = tr("pence sai daqui");
        return pattern::pieceops::moveDart(*piece, static_cast<size_t>(dartVertex_), pick.pos,
                                           result, nullptr);
    }
    if (dartMode_ != 2)
        return false;
    const core::Vec2 apex =
        fanDart_.lengthTyped
            ? drafting::dartApexByLength(*piece, toolPiecePoint_, fanDart_.dartLength)
            : mouse;
    caption = tr("pence %1 × %2")
                  .arg(units::format(fanDart_.dartWidth),
                       units::format((apex - toolPiecePoint_).length()));
    return pattern::pieceops::addDart(*piece, toolPiecePoint_, apex, fanDart_.dartWidth, result,
                                      nullptr);
}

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

void DraftCanvas::paintInnerDartPreview(QPainter& painter)
{
    if (tool_ != Tool::InnerDart || !mouseInside_ || pieceAt(mousePos_).isEmpty())
        return;
    const double theta = innerDart_.angle * std::numbers::pi / 180;
    const core::Vec2 along{std::cos(theta), std::sin(theta)};
    const core::Vec2 across{-std::sin(theta), std::cos(theta)};
    const double h = innerDart_.length / 2, k = innerDart_.width / 2;
    const core::Vec2 m = mousePos_;
    painter.setBrush(Qt::NoBrush);
    painter.setPen(pen(theme::DraftInkOrange, 1.6, Qt::DashLine));
    painter.drawPolygon(
        toScreenPolygon({m + along * h, m + across * k, m - along * h, m - across * k}));
}
