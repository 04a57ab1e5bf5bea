// The previews of the piece tools: the notch that would be put or taken, the contour point or
// side under the mouse, the piece as a pleat, fan or dart would leave it, the side an allowance,
// hem or text notch would go on, and the outline of an inner dart. Every preview is computed from
// the current state each frame, on copies; the draft is never changed.
#include "ui/drafting/draft_canvas.h"

#include <QLocale>
#include <QPainter>

#include <cmath>
#include <numbers>

#include "core/units/units.h"
#include "pattern/ops/piece_darts.h"
#include "pattern/ops/piece_frame.h"
#include "pattern/ops/piece_spread.h"
#include "pattern/ops/stroke_font.h"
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

// Only reads hoverNotch_, where an empty piece id means there is no target. The notch index
// chooses between two pictures: 0 or more names an existing notch, circled in the cut-away colour
// with the caption for taking it out, while a negative index stands for a new one, captioned with
// its distance along.
void DraftCanvas::paintNotchTarget(QPainter& painter)
{
    if (hoverNotch_.piece.isEmpty() || !mouseInside_)
        return;
    const QPointF p = toScreen(hoverNotch_.point);
    const bool removes = hoverNotch_.notch >= 0;
    painter.setPen(pen(removes ? theme::CutAway : theme::DraftMarked, 2));
    painter.setBrush(Qt::NoBrush);
    painter.drawEllipse(p, 6, 6);
    setFontSize(painter, 8.5);
    painter.drawText(QPointF(p.x() + 9, p.y() - 8),
                     removes ? tr("tirar pique")
                             : tr("pique a %1").arg(units::format(hoverNotch_.along)));
}

// Serves the five tools that pick on a contour and leaves its text in caption_ for paintCursorTag.
// Step 1 means the first pick is made; except when joining, it is then held in toolPiece_ and
// toolPiecePoint_.
void DraftCanvas::paintPieceToolPicks(QPainter& painter)
{
    const bool join = tool_ == Tool::JoinPieces;
    if (tool_ != Tool::SplitPiece && !join && tool_ != Tool::Fan && tool_ != Tool::Dart &&
        tool_ != Tool::Pleat)
        return;
    painter.setBrush(Qt::NoBrush);
    // A second pick has to fall on the piece of the first, so the search is narrowed to
    // toolPiece_. Joining needs a side of another piece and searches without that limit. With the
    // mouse outside, the pick stays empty and no piece is marked below.
    const PiecePick pick =
        mouseInside_ ? pickPiecePoint(mousePos_, step_ == 1 && !join ? toolPiece_ : QString())
                     : PiecePick{};
    if (step_ == 1 && !join) {
        painter.setPen(pen(colour(theme::DraftInk, 200), 1.6, Qt::DashLine));
        // The line ends on the contour point that was picked, not on the mouse, and follows the
        // cursor only while nothing is picked.
        painter.drawLine(toScreen(toolPiecePoint_),
                         pick.piece.isEmpty() ? toScreen(cursorPos_) : toScreen(pick.pos));
        painter.setPen(pen(theme::DraftPointMark, 2));
        painter.drawEllipse(toScreen(toolPiecePoint_), 4.5, 4.5);
    }
    if (const pattern::PatternPiece* piece = draft_.findPiece(pick.piece.toStdString())) {
        painter.setPen(pen(colour(theme::DraftInk, 200), 2));
        // A picked vertex belongs to two sides, so the one nearest the mouse is looked up instead
        // of reading pick.side.
        const int side = pick.vertex < 0 ? pick.side : nearestSide(*piece, mousePos_);
        // The sign is tested before the cast, because -1 as a size_t would become a huge index.
        // Joining lights up the whole side; the other tools mark just the point.
        if (join && side >= 0 && static_cast<size_t>(side) < piece->arestas.size())
            painter.drawPolyline(toScreenPolygon(pattern::edgePolyline(*piece, side, 0.05)));
        else
            painter.drawEllipse(toScreen(pick.pos), 4.5, 4.5);
    }
    const bool later = step_ == 1;
    // For fan, dart and pleat these are the texts of the first step; the block after the switch
    // replaces them once the second step has the mouse inside.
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
        // The text is used only on success: previewPieceOp can write a caption and still return
        // false when the operation refuses the point.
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

// Tries the operation of the current tool as if the second click fell at `mouse`. The piece is
// read through a const pointer and the changed copy goes to `result`, which the caller may draw
// only when this returns true. Returns false before the first pick, when the piece is no longer in
// the draft, and when the operation refuses.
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
        // The angle is in radians here and turned into degrees only for the caption: π/12 is shown
        // as 15,0°. The opening beside it is the one at distance r from the fixed point, so the
        // same angle reads wider the farther the mouse is.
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
    // Mode 1 moves the dart whose apex is vertex dartVertex_ to the picked point; mode 2 opens a
    // new dart at toolPiecePoint_. Other modes have no preview.
    if (dartMode_ == 1) {
        if (pick.piece.isEmpty())
            return false;
        caption = tr("pence sai daqui");
        return pattern::pieceops::moveDart(*piece, static_cast<size_t>(dartVertex_), pick.pos,
                                           result, nullptr);
    }
    if (dartMode_ != 2)
        return false;
    // The apex lies inside the piece, so the raw mouse position is used and not the contour pick.
    // A typed length takes precedence, and then the mouse no longer affects the result.
    const core::Vec2 apex =
        fanDart_.lengthTyped
            ? drafting::dartApexByLength(*piece, toolPiecePoint_, fanDart_.dartLength)
            : mouse;
    // Measured from the apex actually used, so the caption agrees with the drawing whether the
    // length was typed or follows the mouse.
    caption = tr("pence %1 × %2")
                  .arg(units::format(fanDart_.dartWidth),
                       units::format((apex - toolPiecePoint_).length()));
    return pattern::pieceops::addDart(*piece, toolPiecePoint_, apex, fanDart_.dartWidth, result,
                                      nullptr);
}

void DraftCanvas::paintSideHover(QPainter& painter)
{
    if ((tool_ != Tool::SeamAllowance && tool_ != Tool::Hem && tool_ != Tool::TextNotch) ||
        !mouseInside_)
        return;
    const PiecePick pick = pickPiecePoint(mousePos_);
    const pattern::PatternPiece* piece = draft_.findPiece(pick.piece.toStdString());
    if (!piece)
        return;
    double t = 0;
    // The pick only tells which piece is meant. The side is searched again on it because t, the
    // position along that side, is needed for the text below, and because a pick on a vertex has
    // to give one side too.
    const int side = nearestSide(*piece, mousePos_, &t);
    if (side < 0)
        return;
    painter.setBrush(Qt::NoBrush);
    painter.setPen(pen(theme::DraftInkOrange, 3));
    painter.drawPolyline(toScreenPolygon(pattern::edgePolyline(*piece, side, 0.05)));
    if (tool_ == Tool::SeamAllowance) {
        caption_ =
            finish_.fold ? tr("vira dobra") : tr("margem %1").arg(units::format(finish_.margin));
    } else if (tool_ == Tool::Hem) {
        caption_ =
            tr("barra %1 · %2 dobra(s)").arg(units::format(finish_.hemWidth)).arg(finish_.hemFolds);
    } else if (!finish_.text.isEmpty()) {
        const pattern::PieceEdge& e = piece->arestas[static_cast<size_t>(side)];
        const size_t n = piece->vertices.size();
        // Side i runs from vertex i to the next one, and the modulo closes the contour: with 4
        // vertices, side 3 ends at vertex (3 + 1) % 4 = 0. Curved sides are measured along the
        // curve, as the distance between their ends would be too short.
        const double length = e.tipo == pattern::LineKind::Curva
                                  ? pattern::edgeLength(*piece, side)
                                  : (piece->vertices[(static_cast<size_t>(side) + 1) % n].pos -
                                     piece->vertices[static_cast<size_t>(side)].pos)
                                        .length();
        // A temporary text with the options of the box, never added to the piece. Its position is
        // a distance, not a fraction: t = 0.25 on a straight side of 200 mm gives 50.
        pattern::PieceText text;
        text.aresta = e.id;
        text.pos = t * length;
        text.texto = finish_.text.toStdString();
        text.altura = finish_.textHeight;
        text.dentro = finish_.textInset;
        painter.setPen(pen(theme::DraftInkOrange, 1.2));
        for (const std::vector<core::Vec2>& stroke : pattern::textAlongEdge(*piece, text, 0.05))
            painter.drawPolyline(toScreenPolygon(stroke));
    }
}

// Draws a rhombus centred on the mouse, and only while the mouse is over a piece. Its corners are
// not checked against the contour, so near an edge the outline can reach past the piece.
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
    // The corners alternate between the two axes so that the outline goes round without crossing
    // itself. With angle 0, length 100 and width 20 they lie at (50, 0), (0, 10), (-50, 0) and (0,
    // -10) from the mouse.
    painter.drawPolygon(
        toScreenPolygon({m + along * h, m + across * k, m - along * h, m - across * k}));
}
