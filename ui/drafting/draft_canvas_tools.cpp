// The tool set: switching tools, abandoning a step, and the click dispatcher that routes a click
// to the current tool, with the drawing tools' clicks, the shapes, the curve's end, the measure
// readout and the contour pickers. The clicks of the piece tools are their own files'.
#include "ui/drafting/draft_canvas.h"

#include <QLocale>

#include <cmath>

#include "pattern/curve.h"
#include "pattern/ops/line_construction.h"
#include "pattern/ops/line_editing.h"
#include "pattern/piece_from_faces.h"
#include "core/units/units.h"
#include "ui/drafting/tools/step_points.h"
#include "ui/drafting/tools/tool_list.h"

using drafting::endPointOf;
using drafting::resolvePoint;

void DraftCanvas::setTool(Tool tool)
{
    if (tool != tool_) {
        cancelStep();
        tool_ = tool;
        currentTool_ = nullptr;
        for (const auto& t : tools_)
            if (t->id() == tool)
                currentTool_ = t.get();
        setCursor(tool == Tool::Select ? Qt::ArrowCursor : Qt::CrossCursor);
        clearLocks();
        refreshCoordBox();
        placeCoordBox();
        refreshPieceBox();
        placePieceBox();
        refreshGradingBox();
        placeGradingBox();
        emit toolChanged(tool);
    }
    update();
}

void DraftCanvas::cancelStep()
{
    if (currentTool_)
        currentTool_->cancel();
    step_ = 0;
    toolLine_ = -1;
    toolPiece_.clear();
    dartVertex_ = -1;
    dartMode_ = 0;
    resetPieceToolState();
    refreshPieceBox();
    refreshCoordBox();
    hideTypedInput();
    update();
}

void DraftCanvas::runInPlace(const char* label, const std::function<void(pattern::Draft&)>& edit)
{
    runNamed(label, edit);
}

void DraftCanvas::report(const QString& text)
{
    emit measured(text);
}

pattern::SnapHit DraftCanvas::hitAtTyped(core::Vec2 point) const
{
    pattern::SnapHit hit;
    hit.pos = point;
    if (const int id = draft_.nearestPoint(point, 0.01); id >= 0) {
        hit.kind = pattern::SnapKind::End;
        hit.pointId = id;
    }
    return hit;
}

void DraftCanvas::continueTypedDirection(core::Vec2 base, core::Vec2 point)
{
    // The mouse moves on 10 mm past the point, so that a following plain length keeps the
    // direction; the hovered line, region and notch stay with the pointer.
    if (!typedMouse_)
        pointerPos_ = mousePos_;
    typedMouse_ = true;
    mousePos_ = point + core::unit(point - base) * 10.0;
}

void DraftCanvas::placeImpl(core::Vec2 position, const pattern::SnapHit& hit)
{
    if (currentTool_) {
        currentTool_->click(*this, position, hit);
        update();
        return;
    }
    switch (tool_) {
    case Tool::Select:
        break;
    case Tool::Line: // tool objects
    case Tool::Curve:
    case Tool::Measure:
    case Tool::Piece:
        break;
    case Tool::Notch:
        notchClick(mousePos_);
        break;
    case Tool::Rectangle: // tool objects
    case Tool::Circle:
    case Tool::Arc:
    case Tool::PointByCoord:
    case Tool::Trim:
        break;
    case Tool::Parallel:
        if (step_ == 1) {
            placeParallel();
        } else if (hoverLine_ < 0) {
            emit measured(tr("Clique na linha que vai ganhar a paralela."));
        } else {
            toolLine_ = hoverLine_;
            step_ = 1;
        }
        break;
    case Tool::PointOnLine:
        if (step_ == 1) {
            placePointOnLine(position, hit);
        } else if (const pattern::DraftLine* line = draft_.findLine(hoverLine_)) {
            toolLine_ = line->id;
            measureFromEnd_ = (mousePos_ - draft_.pointPos(line->b)).length() <
                              (mousePos_ - draft_.pointPos(line->a)).length();
            step_ = 1;
        } else {
            emit measured(tr("Clique na linha onde vai o ponto (perto da ponta de onde a medida "
                             "começa)."));
        }
        break;
    case Tool::Square:
        placeSquare(position, hit);
        break;
    case Tool::Extend:
        editHoveredLine("Estender", tr("Clique perto da ponta da reta que vai esticar."),
                        pattern::extendToNext);
        break;
    case Tool::Corner:
        placeCorner();
        break;
    case Tool::SplitPiece:
    case Tool::JoinPieces:
    case Tool::Fan:
    case Tool::Dart:
        pieceToolClick(mousePos_);
        break;
    case Tool::WalkPiece: // tool objects
    case Tool::CompareMeasures:
    case Tool::Grade:
        break;
    case Tool::SeamAllowance:
    case Tool::Hem:
    case Tool::TextNotch:
        sideToolClick(mousePos_);
        break;
    case Tool::Pleat:
    case Tool::InnerDart:
    case Tool::Dimension:
        placeMarking(position, hit);
        break;
    }
    update();
}

void DraftCanvas::editHoveredLine(const char* label, const QString& missing, LineClickEdit edit)
{
    if (hoverLine_ < 0) {
        emit measured(missing);
        return;
    }
    runEdit(label, [edit, line = hoverLine_, at = mousePos_](pattern::Draft& d, std::string& e) {
        return edit(d, line, at, &e);
    });
    updateCursor(mousePos_); // the hover follows the new drawing
}

void DraftCanvas::finishCurve()
{
    // The curve's Enter makes the curve and ends its step; any other step just ends.
    if (!(tool_ == Tool::Curve && currentTool_ && currentTool_->enter(*this)))
        cancelStep();
}

void DraftCanvas::placeParallel()
{
    runEdit("Paralela", [line = toolLine_, options = parallel_, side = mousePos_](pattern::Draft& d,
                                                                                  std::string& e) {
        const std::vector<int> made = pattern::parallelLine(d, line, options.distance, side, &e);
        if (options.auxiliary)
            for (int id : made)
                d.setAuxiliary(id, true);
        return !made.empty();
    });
}

void DraftCanvas::placePointOnLine(core::Vec2 position, const pattern::SnapHit& hit)
{
    const pattern::DraftLine* line = draft_.findLine(toolLine_);
    if (!line)
        return;
    core::Vec2 foot;
    pattern::nearestOnLine(draft_, *line, position, &foot);
    if (hit.kind != pattern::SnapKind::None && (hit.pos - foot).length() <= 0.01)
        foot = hit.pos;
    runEdit("Ponto", [foot](pattern::Draft& d, std::string&) {
        d.findOrAddPoint(foot, 0.01);
        return true;
    });
}

void DraftCanvas::placeSquare(core::Vec2 position, const pattern::SnapHit& hit)
{
    if (step_ == 0) {
        int lineId = hit.lineId;
        if (lineId < 0)
            lineId = draft_.lineAt(mousePos_, pickRadius());
        if (lineId < 0 && hit.pointId >= 0) {
            const std::vector<int> at = draft_.linesAt(hit.pointId);
            if (!at.empty())
                lineId = at.front();
        }
        if (lineId < 0)
            lineId = hoverLine_;
        const pattern::DraftLine* line = draft_.findLine(lineId);
        if (!line) {
            emit measured(tr("Clique num ponto da linha de onde o esquadro sai."));
            return;
        }
        const core::Vec2 from = hit.kind != pattern::SnapKind::None ? hit.pos : mousePos_;
        core::Vec2 foot;
        pattern::nearestOnLine(draft_, *line, from, &foot);
        toolLine_ = lineId;
        toolPoint_ = foot;
        step_ = 1;
        return;
    }
    const pattern::DraftLine* line = draft_.findLine(toolLine_);
    if (!line)
        return;
    const double t = pattern::nearestOnLine(draft_, *line, toolPoint_);
    const core::Vec2 tangent = draft_.lineTangent(*line, t);
    const core::Vec2 d = position - toolPoint_;
    const double length = std::abs(d.y * tangent.x - d.x * tangent.y);
    if (length < 1e-6)
        return;
    runEdit("Esquadro", [lineId = toolLine_, foot = toolPoint_, length,
                         position](pattern::Draft& draft, std::string& e) {
        return pattern::perpendicularLine(draft, lineId, foot, length, position, &e) >= 0;
    });
    toolLine_ = -1;
    step_ = 0;
}

void DraftCanvas::placeCorner()
{
    if (hoverLine_ < 0) {
        emit measured(tr("Clique numa reta, no pedaço que fica."));
        return;
    }
    if (step_ == 0) {
        toolLine_ = hoverLine_;
        toolPoint_ = mousePos_;
        step_ = 1;
        return;
    }
    runEdit(cornerRadius_ == 0 ? "Canto" : "Canto redondo",
            [a = toolLine_, clickA = toolPoint_, b = hoverLine_, clickB = mousePos_,
             r = cornerRadius_](pattern::Draft& d, std::string& e) {
                return pattern::filletCorner(d, a, clickA, b, clickB, r, &e);
            });
    toolLine_ = -1;
    step_ = 0;
}

bool DraftCanvas::commitShape()
{
    const bool made = currentTool_ && currentTool_->commit(*this);
    setFocus();
    update();
    return made;
}

pattern::PatternPiece DraftCanvas::regionPiece(const pattern::Face& face, core::Vec2 inside) const
{
    pattern::PatternPiece piece = pattern::pieceFromFace(face, "", "", defaultAllowance_);
    piece.ligado = true;
    piece.pontoInterno = inside;
    return piece;
}

std::string DraftCanvas::addRegionPiece(pattern::Draft& d, core::Vec2 inside) const
{
    const std::vector<pattern::Face> faces = pattern::extractFaces(d, 0.01);
    const int face = pattern::faceAt(faces, inside);
    if (face < 0)
        return {};
    return d.addPiece(regionPiece(faces[static_cast<size_t>(face)], inside));
}

void DraftCanvas::selectNewPiece(const std::string& id)
{
    if (!id.empty() && draft_.findPiece(id))
        selectPiece(QString::fromStdString(id), -1);
}

bool DraftCanvas::createRectangle(core::Vec2 corner, double width, double height, bool asPiece)
{
    if (std::abs(width) < 1e-9 || std::abs(height) < 1e-9)
        return false;
    const core::Vec2 centre = corner + core::Vec2{width / 2, height / 2};
    std::string pieceId;
    const bool made = runEdit(asPiece ? "Retângulo com molde" : "Retângulo",
                              [&](pattern::Draft& d, std::string&) {
                                  if (pattern::addRectangle(d, corner, width, height).empty())
                                      return false;
                                  if (asPiece)
                                      pieceId = addRegionPiece(d, centre);
                                  return true;
                              });
    if (made)
        selectNewPiece(pieceId);
    return made;
}

bool DraftCanvas::createCircle(core::Vec2 centre, double radius, bool asPiece)
{
    if (radius <= 0.01)
        return false;
    std::string pieceId;
    const bool made =
        runEdit(asPiece ? "Círculo com molde" : "Círculo", [&](pattern::Draft& d, std::string&) {
            if (pattern::addCircle(d, centre, radius).empty())
                return false;
            if (asPiece)
                pieceId = addRegionPiece(d, centre);
            return true;
        });
    if (made)
        selectNewPiece(pieceId);
    return made;
}

void DraftCanvas::showMeasure(core::Vec2 a, core::Vec2 b)
{
    measureA_ = a;
    measureB_ = b;
    measureShown_ = true;
    measureText_ =
        tr("Distância %1 · ΔX %2 · ΔY %3 · ângulo %4°")
            .arg(units::format((b - a).length()), units::format(b.x - a.x),
                 units::format(b.y - a.y), QLocale().toString(pattern::angleDegrees(a, b), 'f', 1));
    emit measured(measureText_);
    update();
}

PiecePick DraftCanvas::pickPiecePoint(core::Vec2 position, const QString& piece) const
{
    return drafting::pickPiecePoint(draft_, position, pickRadius(), piece);
}

NotchTarget DraftCanvas::notchTargetAt(core::Vec2 position)
{
    return drafting::notchTargetAt(draft_, geometryCache_, position, pickRadius());
}

void DraftCanvas::setRectangleOptions(double width, double height, bool fixed, bool asPiece)
{
    rect_ = {width, height, fixed, asPiece};
    update();
}

void DraftCanvas::setCircleOptions(double radius, bool fixed, bool asPiece)
{
    circle_ = {radius, fixed, asPiece};
    update();
}

void DraftCanvas::setParallelDistance(double mm)
{
    parallel_.distance = mm;
    update();
}

void DraftCanvas::setParallelAuxiliary(bool auxiliary)
{
    parallel_.auxiliary = auxiliary;
    update();
}

void DraftCanvas::setCornerRadius(double mm)
{
    cornerRadius_ = mm;
    update();
}

void DraftCanvas::setDefaultAllowance(double mm)
{
    defaultAllowance_ = mm;
}
