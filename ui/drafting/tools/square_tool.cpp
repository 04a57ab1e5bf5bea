// The Square tool: a click on a line (or on a point of one) sets the foot, then a click or a
// typed length draws the perpendicular from it, on the mouse's side, up to the cursor's
// distance from the line or that long.
#include <QPainter>

#include <cmath>

#include "core/units/units.h"
#include "pattern/ops/line_construction.h"
#include "ui/drafting/internal/paint_helpers.h"
#include "ui/drafting/model/internal/canvas_tr.h"
#include "ui/drafting/model/typed_measure.h"
#include "ui/drafting/tools/tool_list.h"

namespace drafting {

namespace {

using internal::tr;

// Step 0 waits for the foot and step 1 for the length. Between the two only the line's id and the
// foot's position are kept, so click and paintPreview look the line up again and work out its
// tangent afresh; a line that has left the draft meanwhile shows up as null.
class SquareTool final : public DraftingTool
{
  public:
    DraftTool id() const override { return DraftTool::Square; }
    int step() const override { return step_; }
    void cancel() override
    {
        // foot_ keeps its old value: it is read only after pickFoot has set it anew on the way to
        // step 1.
        step_ = 0;
        line_ = -1;
    }

    void click(ToolHost& host, core::Vec2 position, const pattern::SnapHit& hit) override
    {
        const pattern::Draft& draft = host.draft();
        if (step_ == 0) {
            pickFoot(host, hit);
            return;
        }
        const pattern::DraftLine* line = draft.findLine(line_);
        if (!line)
            return;
        const double t = pattern::nearestOnLine(draft, *line, foot_);
        const core::Vec2 tangent = draft.lineTangent(*line, t);
        const core::Vec2 d = position - foot_;
        // The cross product with the tangent keeps only the part of d square to the line. With
        // tangent (1, 0) and d (30, 40) it gives 40, and the 30 along the line is dropped. It is a
        // distance only for a tangent of length 1.
        const double length = std::abs(d.y * tangent.x - d.x * tangent.y);
        // A click on the tangent itself gives neither a length nor a side. It is ignored and step
        // 1 stays open for another click.
        if (length < 1e-6)
            return;
        place(host, length, position);
    }
    bool typed(ToolHost& host, TypedValue& value, QString* error) override
    {
        if (step_ != 1)
            return typedPoint(host, value, error);
        double v = 0;
        // Zero and negative numbers are refused, because the side comes from the mouse and not
        // from a sign. The step is left as it was, so the user can type again.
        if (!parseNumber(value.text, &v) || v <= 0)
            return refuse(error, tr("Digite o comprimento do esquadro em %1.")
                                     .arg(units::unitName(units::current())));
        // The number is in the display unit, so 5 typed in centimetres goes on as 50. The mouse
        // position gives only the side here.
        place(host, units::toMm(v), host.mousePos());
        return true;
    }
    bool acceptsTyped(const ToolHost&) const override { return step_ == 1; }
    bool snaps() const override { return true; }
    bool picksLines() const override { return step_ == 0; }

    void paintPreview(const ToolHost& host, QPainter& painter, QString* caption) const override
    {
        const pattern::Draft& draft = host.draft();
        const pattern::DraftLine* line = draft.findLine(line_);
        if (step_ != 1 || !line)
            return;
        const core::Vec2 tangent =
            draft.lineTangent(*line, pattern::nearestOnLine(draft, *line, foot_));
        const core::Vec2 cursor = host.cursorPos();
        // The same cross product as in click, but with its sign kept, so that the normal times d
        // lands on the cursor's side. With tangent (1, 0) and the cursor 40 below the foot, d is
        // -40, the normal is (0, 1) and the end lies 40 below.
        const double d = (cursor.y - foot_.y) * tangent.x - (cursor.x - foot_.x) * tangent.y;
        painter.setPen(paint::previewPen());
        painter.drawLine(host.toScreen(foot_),
                         host.toScreen(foot_ + core::Vec2{-tangent.y, tangent.x} * d));
        painter.setPen(paint::pen(theme::DraftMarked, 1.6));
        painter.drawEllipse(host.toScreen(foot_), 4, 4);
        *caption = tr("esquadro %1").arg(units::format(std::abs(d)));
    }

    QString hint(const HintContext& context) const override
    {
        if (context.step == 0)
            return tr("Esquadro: clique no ponto da linha de onde ele sai (ímã: ponta, meio, "
                      "pontos).");
        return tr("Esquadro: clique até onde vai ou digite o comprimento (o lado é o do mouse).");
    }
    QString prompt(int) const override
    {
        return tr("Comprimento do esquadro em %1").arg(units::unitName(units::current()));
    }

  private:
    // The line is the one the snap caught, else the one under the mouse, else one through the
    // caught point, else the hovered one; the foot is the nearest point of it to the click.
    void pickFoot(ToolHost& host, const pattern::SnapHit& hit)
    {
        const pattern::Draft& draft = host.draft();
        const core::Vec2 mouse = host.mousePos();
        int lineId = hit.lineId;
        if (lineId < 0)
            lineId = draft.lineAt(mouse, host.pickRadius());
        // A point can belong to several lines, in which case the first one that linesAt gives is
        // taken.
        if (lineId < 0 && hit.pointId >= 0) {
            const std::vector<int> at = draft.linesAt(hit.pointId);
            if (!at.empty())
                lineId = at.front();
        }
        if (lineId < 0)
            lineId = host.hoveredLine();
        const pattern::DraftLine* line = draft.findLine(lineId);
        // This covers both an id still at -1 and one the draft no longer has. Nothing has been
        // stored yet, so the tool stays at step 0.
        if (!line) {
            host.report(tr("Clique num ponto da linha de onde o esquadro sai."));
            return;
        }
        // A snapped position goes before the raw mouse, so the foot can sit exactly on an end or a
        // middle. It is still projected onto the line below, since the line may have come from
        // another fallback.
        const core::Vec2 from = hit.kind != pattern::SnapKind::None ? hit.pos : mouse;
        core::Vec2 foot;
        pattern::nearestOnLine(draft, *line, from, &foot);
        line_ = lineId;
        foot_ = foot;
        step_ = 1;
    }
    // The perpendicular of that length towards `side`; the step ends either way.
    void place(ToolHost& host, double length, core::Vec2 side)
    {
        // The line and the foot are copied into the edit, so it doesn't depend on the members that
        // cancel resets. A negative id from perpendicularLine makes the edit return false, with e
        // passed along for the reason.
        host.runEdit("Esquadro",
                     [line = line_, foot = foot_, length, side](pattern::Draft& d, std::string& e) {
                         return pattern::perpendicularLine(d, line, foot, length, side, &e) >= 0;
                     });
        cancel();
    }

    int step_ = 0;
    int line_ = -1;
    core::Vec2 foot_;
};

} // namespace

std::unique_ptr<DraftingTool> makeSquareTool()
{
    return std::make_unique<SquareTool>();
}

} // namespace drafting
