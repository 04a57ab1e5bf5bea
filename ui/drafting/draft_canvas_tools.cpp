// The tool set: switching tools, abandoning a step, the click dispatcher that hands a click to
// the current tool, and what the tool objects ask of the canvas (the measure readout, the pickers
// and typed points). The tools' clicks, options and edits are their own files'.
#include "ui/drafting/draft_canvas.h"

#include <QLocale>

#include <cmath>

#include "core/units/units.h"
#include "pattern/curve.h"
#include "pattern/ops/line_construction.h"
#include "pattern/ops/line_editing.h"
#include "ui/drafting/tools/step_points.h"
#include "ui/drafting/tools/tool_list.h"

using drafting::endPointOf;
using drafting::resolvePoint;

void DraftCanvas::setTool(Tool tool)
{
    if (tool != tool_) {
        cancelStep();
        tool_ = tool;
        currentTool_ = toolObject(tool);
        setCursor(toolCursor());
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

drafting::DraftingTool* DraftCanvas::toolObject(Tool tool) const
{
    return tools_[static_cast<size_t>(tool)].get();
}

void DraftCanvas::cancelStep()
{
    currentTool_->cancel();
    refreshPieceBox();
    refreshCoordBox();
    hideTypedInput();
    update();
}

void DraftCanvas::runInPlace(const char* label, const std::function<void(pattern::Draft&)>& edit)
{
    document_->runNamed(label, edit);
}

void DraftCanvas::report(const QString& text)
{
    emit measured(text);
}

void DraftCanvas::refresh()
{
    refreshPieceBox();
    refreshGradingBox();
    refreshCoordBox();
    update();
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
    const qint64 before = document_->revision();
    currentTool_->click(*this, position, hit);
    // A tool whose values are typed in the coordinate box starts each point unlocked.
    if (currentTool_->typesInCoordBox() && document_->revision() != before)
        clearLocks();
    update();
}

void DraftCanvas::finishCurve()
{
    // The curve's Enter makes the curve and ends its step; any other step just ends.
    if (!(tool_ == Tool::Curve && currentTool_->enter(*this)))
        cancelStep();
}

bool DraftCanvas::commitShape()
{
    const bool made = currentTool_->commit(*this);
    setFocus();
    update();
    return made;
}

NotchTarget DraftCanvas::notchTargetAt(core::Vec2 position)
{
    return drafting::notchTargetAt(draft(), document_->geometryCache(), position, pickRadius());
}

void DraftCanvas::setDefaultAllowance(double mm)
{
    boxValues_.newPieceAllowance = mm;
}
