// The Line tool: a chain of straight segments, each click or typed point adding one from the
// previous point. The chain ends on Enter, the right button or when it comes back to its first
// point; typed values are the measure grammar of typed_measure.h from the last point.
#include <QPainter>

#include "core/units/units.h"
#include "ui/drafting/internal/paint_helpers.h"
#include "ui/drafting/model/internal/canvas_tr.h"
#include "ui/drafting/model/typed_measure.h"
#include "ui/drafting/tools/step_points.h"
#include "ui/drafting/tools/tool_list.h"

namespace drafting {

namespace {

using internal::tr;

// A chain is going exactly while step_ is 1. The anchor is held both as a position, for previews
// and typed measures, and as a point id, so the next segment shares the point instead of adding
// another.
class LineTool final : public DraftingTool
{
  public:
    DraftTool id() const override { return DraftTool::Line; }
    int step() const override { return step_; }
    core::Vec2 anchor() const override { return anchor_; }
    // Lines already drawn stay, as each was its own edit; only the link to the next segment is
    // dropped.
    void cancel() override { endChain(); }

    void click(ToolHost& host, core::Vec2 position, const pattern::SnapHit& hit) override
    {
        // The first click leaves the draft untouched: a start that is then abandoned leaves no
        // stray point and no undo step.
        if (step_ == 0) {
            anchor_ = position;
            anchorPointId_ = chainStartId_ = endPointOf(hit);
            step_ = 1;
            return;
        }
        // A repeated click, such as the second press of a double click, would give a line without
        // length. The chain goes on from the same anchor.
        if ((position - anchor_).length() <= 1e-9)
            return;
        // The ids are known only once the edit has run, so the lambda hands them out by reference
        // for the chain's bookkeeping below.
        int start = -1, end = -1;
        host.runInPlace("Reta", [&](pattern::Draft& d) {
            start = resolvePoint(d, anchorPointId_, anchor_);
            end = resolvePoint(d, endPointOf(hit), position);
            // Two positions further apart than the check above can still resolve to one point, and
            // a line must not join a point to itself.
            if (start != end)
                d.addLine(start, end);
        });
        // A chain begun on empty ground has no point id until its first line creates one. It is
        // kept from then on so that a return to the start can be recognised.
        if (chainStartId_ == -1)
            chainStartId_ = start;
        // The position is read back from the draft because the resolved point may lie slightly off
        // the click, and the next segment must start at the point itself.
        anchor_ = host.draft().pointPos(end);
        anchorPointId_ = end;
        // Closing is decided by id, not by distance: in a triangle the fourth click resolves to
        // the first point's id, the third line is added and the chain ends.
        if (end == chainStartId_)
            endChain();
    }

    bool acceptsTyped(const ToolHost&) const override { return true; }
    bool enter(ToolHost&) override
    {
        endChain();
        return true;
    }
    // With no chain going the press is not claimed, which the false result tells the caller.
    bool rightButton(ToolHost&) override
    {
        if (step_ == 0)
            return false;
        endChain();
        return true;
    }

    bool snaps() const override { return true; }
    std::optional<core::Vec2> snapReference() const override
    {
        return step_ > 0 ? std::optional(anchor_) : std::nullopt;
    }
    bool showsCoordBox(const ToolHost&) const override { return true; }
    std::optional<core::Vec2> lockReference() const override
    {
        return step_ >= 1 ? std::optional(anchor_) : std::nullopt;
    }

    void paintPreview(const ToolHost& host, QPainter& painter, QString*) const override
    {
        if (step_ != 1)
            return;
        painter.setPen(paint::previewPen());
        painter.drawLine(host.toScreen(anchor_), host.toScreen(host.cursorPos()));
    }
    std::optional<CursorTag> cursorTag(const ToolHost& host) const override
    {
        return lengthAngleTag(host);
    }
    bool tagShowsLength() const override { return step_ == 1; }
    QString liveLength(const ToolHost& host) const override
    {
        if (step_ != 1)
            return {};
        return tr("Comprimento: %1").arg(units::format((host.cursorPos() - anchor_).length()));
    }

    QString hint(const HintContext& context) const override
    {
        if (context.step == 0)
            return tr("Reta: clique o primeiro ponto ou digite X;Y (0;0 = origem, a cruz verde).");
        return tr("Reta: clique o próximo ponto ou digite comprimento<ângulo (ex.: %1<0, %2<90) "
                  "ou @dx;dy. Enter/botão direito termina.")
            .arg(units::exampleText(kExampleLengthMm), units::exampleText(kExampleShorterMm));
    }

  private:
    // anchor_ keeps its old value, which does no harm: the reference methods check step_ and the
    // next first click overwrites it.
    void endChain()
    {
        step_ = 0;
        anchorPointId_ = chainStartId_ = -1;
    }

    int step_ = 0;
    core::Vec2 anchor_;
    // In both ids -1 means that no draft point is known yet.
    int anchorPointId_ = -1;
    int chainStartId_ = -1;
};

} // namespace

std::unique_ptr<DraftingTool> makeLineTool()
{
    return std::make_unique<LineTool>();
}

} // namespace drafting
