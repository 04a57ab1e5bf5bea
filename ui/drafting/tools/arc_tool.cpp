// The Arc tool: its start, its end, then a point it passes through (a click, or a typed radius
// with the arc bulging towards the mouse).
#include <QPainter>

#include <cmath>
#include <vector>

#include "core/units/units.h"
#include "pattern/ops/line_construction.h"
#include "ui/drafting/internal/paint_helpers.h"
#include "ui/drafting/model/internal/canvas_tr.h"
#include "ui/drafting/model/typed_measure.h"
#include "ui/drafting/tools/step_points.h"
#include "ui/drafting/tools/tool_list.h"

namespace drafting {

namespace {

using internal::tr;

// The display unit is read on each call, so the texts follow a change of unit while the tool is in
// use.
QString unitName()
{
    return units::unitName(units::current());
}

// The arc is gathered in members over three steps, and the draft is edited only at the last one. A
// typed radius is turned into a point on the arc and joins the same path as the third click.
class ArcTool final : public DraftingTool
{
  public:
    DraftTool id() const override { return DraftTool::Arc; }
    int step() const override { return step_; }
    core::Vec2 anchor() const override { return start_; }
    // The positions keep their old values, so they mean something only at the steps that follow
    // their clicks.
    void cancel() override
    {
        step_ = 0;
        startId_ = endId_ = -1;
    }

    void click(ToolHost& host, core::Vec2 position, const pattern::SnapHit& hit) override
    {
        if (step_ == 0) {
            start_ = position;
            startId_ = endPointOf(hit);
            step_ = 1;
            return;
        }
        if (step_ == 1) {
            // An end on top of the start gives no chord to bend, so the click is ignored and the
            // tool goes on waiting for an end.
            if ((position - start_).length() <= 1e-9)
                return;
            end_ = position;
            endId_ = endPointOf(hit);
            step_ = 2;
            return;
        }
        // Both ends are resolved inside the edit, so giving up after one or two clicks leaves
        // nothing to undo. An empty result from the construction makes the edit fail, with its
        // reason in e.
        host.runEdit("Arco", [&](pattern::Draft& d, std::string& e) {
            const int start = resolvePoint(d, startId_, start_);
            const int end = resolvePoint(d, endId_, end_);
            return !pattern::addArcThrough(d, start, position, end, &e).empty();
        });
        // The tool starts over whether or not the edit succeeded, so a refused third point means
        // clicking the start again.
        cancel();
    }

    bool acceptsTyped(const ToolHost&) const override { return true; }
    bool typed(ToolHost& host, TypedValue& value, QString* error) override
    {
        if (step_ != 2)
            return typedPoint(host, value, error);
        auto refuse = [error](const QString& message) {
            if (error)
                *error = message;
            return false;
        };
        double v = 0;
        // The number is in the display unit, and zero or a negative radius is refused before the
        // conversion to millimetres.
        if (!parseNumber(value.text, &v) || v <= 0)
            return refuse(tr("Digite o raio em %1.").arg(unitName()));
        core::Vec2 middle;
        // No circle through both ends can have a radius below half their distance: ends 100 mm
        // apart need at least 50 mm. The side comes from the mouse's own position, not from the
        // cursor, which may be held elsewhere.
        if (!arcMiddleForRadius(start_, end_, units::toMm(v), host.mousePos(), &middle))
            return refuse(tr("Raio menor que metade da distância entre as pontas (%1).")
                              .arg(units::format((end_ - start_).length() / 2)));
        // The last step of click reads only the position, so a hit with nothing but its position
        // filled in is enough.
        pattern::SnapHit through;
        through.pos = middle;
        click(host, middle, through);
        return true;
    }

    bool snaps() const override { return true; }
    bool showsCoordBox(const ToolHost&) const override { return true; }
    std::optional<core::Vec2> lockReference() const override
    {
        // The start stays the reference at the last step too, while the point on the arc is being
        // placed.
        return step_ >= 1 ? std::optional(start_) : std::nullopt;
    }

    void paintPreview(const ToolHost& host, QPainter& painter, QString* caption) const override
    {
        const core::Vec2 c = host.cursorPos();
        if (step_ == 1) {
            painter.setPen(paint::previewPen());
            painter.drawLine(host.toScreen(start_), host.toScreen(c));
            return;
        }
        if (step_ != 2)
            return;
        // The trial arc is built in a throwaway draft with the same construction the click uses,
        // so the real draft is untouched by pointer moves.
        pattern::Draft scratch;
        paintScratchLines(host, painter, scratch, throughCursor(host, scratch));
        const double twice = core::cross(end_ - start_, c - start_);
        // With the cursor in line with both ends the cross product is zero and no finite radius
        // exists, so the caption is left as it was. For ends (0, 0) and (6, 0) and the cursor at
        // (3, 3), the product is 18 and the radius 6·√18·√18 / 36 = 3.
        if (std::abs(twice) > 1e-9) {
            // The circumscribed circle's radius: |ab|·|bc|·|ca| / (2·|cross|).
            const double r = (end_ - start_).length() * (c - end_).length() *
                             (start_ - c).length() / (2 * std::abs(twice));
            *caption = tr("raio %1").arg(units::format(r));
        }
    }
    std::optional<CursorTag> cursorTag(const ToolHost& host) const override
    {
        if (step_ != 1 || !host.pointerInside())
            return std::nullopt;
        return CursorTag{tr("corda %1").arg(units::format((host.cursorPos() - start_).length()))};
    }
    QString liveLength(const ToolHost& host) const override
    {
        if (step_ != 2)
            return {};
        pattern::Draft scratch;
        const double total = totalLength(scratch, throughCursor(host, scratch));
        return tr("Perímetro do arco: %1").arg(units::format(total));
    }

    QString hint(const HintContext& c) const override
    {
        if (c.step == 0)
            return tr("Arco: clique o início.");
        if (c.step == 1)
            return tr("Arco: clique o fim.");
        return tr("Arco: clique por onde ele passa ou digite o raio.");
    }
    QString prompt(int step) const override
    {
        if (step != 2)
            return DraftingTool::prompt(step);
        return tr("Raio em %1 (o arco fica do lado do mouse)").arg(unitName());
    }

  private:
    // The arc as it would be through the cursor, in `scratch`.
    std::vector<int> throughCursor(const ToolHost& host, pattern::Draft& scratch) const
    {
        // These ids belong to the scratch draft and have no relation to startId_ and endId_, which
        // refer to the real one.
        const int a = scratch.addPoint(start_);
        const int b = scratch.addPoint(end_);
        return pattern::addArcThrough(scratch, a, host.cursorPos(), b);
    }

    // 0 waits for the start, 1 for the end, 2 for the point or radius that settles the arc.
    int step_ = 0;
    core::Vec2 start_;
    core::Vec2 end_;
    int startId_ = -1;
    int endId_ = -1;
};

} // namespace

std::unique_ptr<DraftingTool> makeArcTool()
{
    return std::make_unique<ArcTool>();
}

} // namespace drafting
