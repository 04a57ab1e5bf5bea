/*
 * Joins two clicked lines in a corner, sharp or rounded. The first click stores a line and the
 * mouse position on it; the second passes both picks and the radius to filletCorner inside
 * host.runEdit, and cancel then readies the tool for the next corner. radius_ is not part of the
 * step, so a value from the panel or the keyboard holds for later corners until it is changed.
 */
#include "ui/drafting/tools/corner_tool.h"

#include <QPainter>

#include "core/units/units.h"
#include "pattern/ops/line_editing.h"
#include "ui/drafting/internal/paint_helpers.h"
#include "ui/drafting/model/internal/canvas_tr.h"
#include "ui/drafting/model/typed_measure.h"
#include "ui/drafting/tools/tool_list.h"

namespace drafting {

namespace {

using internal::tr;

} // namespace

void CornerTool::setRadius(double mm)
{
    // Stored unchecked, in mm; typed() turns negative values away before calling this.
    radius_ = mm;
    boundHost().refresh();
}

void CornerTool::cancel()
{
    step_ = 0;
    line_ = -1;
}

void CornerTool::click(ToolHost& host, core::Vec2, const pattern::SnapHit&)
{
    const int hovered = host.hoveredLine();
    // A miss leaves step_ alone, so a first line already picked stays picked.
    if (hovered < 0) {
        host.report(tr("Clique numa reta, no pedaço que fica."));
        return;
    }
    if (step_ == 0) {
        line_ = hovered;
        // The raw mouse position is kept, since it tells which part of the line stays.
        firstClick_ = host.mousePos();
        step_ = 1;
        return;
    }
    const double radius = radius_;
    // The lambda captures its values by copy, so the edit does not depend on the members that
    // cancel() resets below.
    host.runEdit(radius == 0 ? "Canto" : "Canto redondo",
                 [a = line_, clickA = firstClick_, b = hovered, clickB = host.mousePos(),
                  radius](pattern::Draft& d, std::string& e) {
                     return pattern::filletCorner(d, a, clickA, b, clickB, radius, &e);
                 });
    // Runs whether or not the edit succeeded: after a refusal both lines must be picked again.
    cancel();
}

bool CornerTool::typed(ToolHost& host, TypedValue& value, QString* error)
{
    double v = 0;
    if (!parseNumber(value.text, &v) || v < 0)
        return refuse(error, tr("Digite o raio do canto em %1 (0 = canto vivo).")
                                 .arg(units::unitName(units::current())));
    // The number is read in the current unit, while radius_ and the callback use mm.
    const double radius = units::toMm(v);
    setRadius(radius);
    // Calling an empty std::function throws, hence the test. setRadius does not call it, so a
    // radius set from outside is not echoed back.
    if (onRadiusTyped)
        onRadiusTyped(radius);
    host.report(radius == 0 ? tr("Canto vivo.")
                            : tr("Canto redondo com raio %1.").arg(units::format(radius)));
    return true;
}

void CornerTool::paintPreview(const ToolHost& host, QPainter& painter, QString* caption) const
{
    const pattern::DraftLine* line = host.draft().findLine(line_);
    // The first line can vanish from the draft between the clicks; then no preview is drawn.
    if (step_ != 1 || !line)
        return;
    paintPickedLine(host, painter, *line);
    const double radius = radius_;
    *caption = radius > 0 ? tr("segunda reta · raio %1").arg(units::format(radius))
                          : tr("segunda reta · canto vivo");
}

QString CornerTool::hint(const HintContext& context) const
{
    if (context.step == 0)
        return tr("Canto: clique na primeira reta, no pedaço que fica. Raio no painel (0 = "
                  "canto vivo).");
    return tr("Canto: clique na segunda reta, no pedaço que fica.");
}

QString CornerTool::prompt(int) const
{
    return tr("Raio do canto em %1 (0 = canto vivo)").arg(units::unitName(units::current()));
}

std::unique_ptr<DraftingTool> makeCornerTool()
{
    return std::make_unique<CornerTool>();
}

} // namespace drafting
