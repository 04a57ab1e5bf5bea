// What the marking tools ask of the canvas: the dimension under a point and the Enter of the
// piece box's fan and dart rows, which the current tool takes.
#include "ui/drafting/draft_canvas.h"

#include "ui/drafting/internal/floating_boxes.h"
#include "ui/drafting/model/marking_rules.h"

int DraftCanvas::dimensionAt(core::Vec2 p) const
{
    return drafting::dimensionIndexAt(draft(), p, pickRadius());
}

void DraftCanvas::applyFanDartBox()
{
    if (currentTool_->appliesPieceBox() && boxes_)
        boxes_->piece->readFanDartFields();
    currentTool_->applyPieceBox(*this);
    update();
}
