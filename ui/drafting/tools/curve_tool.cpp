// The Curve tool: a smooth curve through the points clicked or typed, made when Enter, the right
// button or a double click ends it (two points make a straight line) or when a click on its
// first point closes it. Typed values are the measure grammar of typed_measure.h from the last
// point.
#include <QPainter>

#include <vector>

#include "core/units/units.h"
#include "pattern/ops/line_construction.h"
#include "ui/drafting/internal/paint_helpers.h"
#include "ui/drafting/model/internal/canvas_tr.h"
#include "ui/drafting/tools/step_points.h"
#include "ui/drafting/tools/tool_list.h"

namespace drafting {

namespace {

using internal::tr;

// Each accepted click adds one entry to points_ and one to ids_, so the two always have the same
// length and share their indices. The preview and the live length build the curve in a scratch
// draft; finish alone edits the real one.
class CurveTool final : public DraftingTool
{
  public:
    DraftTool id() const override { return DraftTool::Curve; }
    int step() const override { return static_cast<int>(points_.size()); }
    // After a curve ends, the anchor falls back to the last point clicked, because cancel leaves
    // lastAnchor_ as it is.
    core::Vec2 anchor() const override { return points_.empty() ? lastAnchor_ : points_.back(); }
    void cancel() override
    {
        points_.clear();
        ids_.clear();
    }

    void click(ToolHost& host, core::Vec2 position, const pattern::SnapHit& hit) override
    {
        // Drops a repeat of the last point, as when one spot is clicked twice, which would add a
        // stretch of zero length.
        if (!points_.empty() && (position - points_.back()).length() <= 1e-9)
            return;
        // Closing needs three points already placed; with two, the curve would only run out and
        // back. After (0,0), (100,0) and (100,100), a click at (0.004,0) lies within 0.01 of the
        // first point and closes the curve.
        if (points_.size() >= 3 && (position - points_.front()).length() <= 0.01) {
            // The first position and its id are repeated exactly instead of the clicked position,
            // so both ends resolve to the same point.
            points_.push_back(points_.front());
            ids_.push_back(ids_.front());
            finish(host);
            return;
        }
        points_.push_back(position);
        ids_.push_back(endPointOf(hit));
        lastAnchor_ = position;
    }
    bool acceptsTyped(const ToolHost&) const override { return true; }
    bool enter(ToolHost& host) override
    {
        // With fewer than two points this makes nothing and just ends the step.
        finish(host);
        return true;
    }
    bool rightButton(ToolHost& host) override
    {
        // With no curve under way the button is not taken, which leaves it free for other uses.
        if (points_.empty())
            return false;
        finish(host);
        return true;
    }
    bool doubleClick(ToolHost& host) override
    {
        finish(host);
        return true;
    }

    bool snaps() const override { return true; }
    std::optional<core::Vec2> snapReference() const override
    {
        return points_.empty() ? std::nullopt : std::optional(points_.back());
    }
    bool showsCoordBox(const ToolHost&) const override { return true; }
    std::optional<core::Vec2> lockReference() const override { return snapReference(); }

    void paintPreview(const ToolHost& host, QPainter& painter, QString* caption) const override
    {
        if (points_.empty())
            return;
        // A throwaway draft takes the trial points and lines, so painting never changes the real
        // one.
        pattern::Draft scratch;
        paintScratchLines(host, painter, scratch, throughCursor(host, scratch, false));
        painter.setPen(paint::pen(paint::colour(theme::DraftInk, 200), 1.2));
        for (core::Vec2 p : points_)
            painter.drawEllipse(host.toScreen(p), 3.5, 3.5);
        *caption = tr("%1 pontos · Enter termina").arg(points_.size());
    }
    std::optional<CursorTag> cursorTag(const ToolHost& host) const override
    {
        if (points_.size() >= 2)
            return std::nullopt;
        return lengthAngleTag(host);
    }
    // Exactly one point: before it there is no length to show, and after the second the tag is
    // gone.
    bool tagShowsLength() const override { return points_.size() == 1; }
    QString liveLength(const ToolHost& host) const override
    {
        if (points_.empty())
            return {};
        pattern::Draft scratch;
        // Points are merged here, unlike in the painted preview, so near the first point the
        // length is measured on a curve that closes.
        const double total = totalLength(scratch, throughCursor(host, scratch, true));
        return tr("Perímetro da curva: %1").arg(units::format(total));
    }

    QString hint(const HintContext& context) const override
    {
        return tr(context.step == 0
                      ? "Curva: clique os pontos por onde ela passa (ou digite X;Y). Enter, botão "
                        "direito ou duplo clique termina; clicar no 1º ponto fecha."
                      : "Curva: próximo ponto (clique ou comprimento<ângulo). Enter/botão direito "
                        "termina. Depois, arraste as alças com Selecionar.");
    }

  private:
    // The curve as it would be with the cursor as its next point, in `scratch`; `merged` joins
    // points within 0.01 mm as the edit does.
    std::vector<int> throughCursor(const ToolHost& host, pattern::Draft& scratch, bool merged) const
    {
        // Gives the point's id in scratch. When merging, a cursor 0.004 mm from the first point
        // gets that point's id instead of a new one.
        auto add = [&](core::Vec2 p) {
            return merged ? scratch.findOrAddPoint(p, 0.01) : scratch.addPoint(p);
        };
        std::vector<int> ids;
        for (core::Vec2 p : points_)
            ids.push_back(add(p));
        // points_ must not be empty here; both callers check that first. A cursor resting on the
        // last point is left out, as click would drop it.
        if ((host.cursorPos() - points_.back()).length() > 1e-9)
            ids.push_back(add(host.cursorPos()));
        return pattern::addCurveThrough(scratch, ids);
    }

    void finish(ToolHost& host)
    {
        if (points_.size() >= 2) {
            // The edit works on copies, so it does not matter if the members are cleared while
            // runEdit is under way. The lambda captures them by reference and must therefore run
            // before runEdit returns.
            const std::vector<core::Vec2> points = points_;
            const std::vector<int> ids = ids_;
            // The undo label follows the count: (0,100) and (80,100) give "Reta", three points or
            // more "Curva".
            host.runEdit(points.size() == 2 ? "Reta" : "Curva",
                         [&](pattern::Draft& d, std::string&) {
                             std::vector<int> through;
                             // Resolved in click order, since the order of the ids is the course
                             // of the curve.
                             for (size_t i = 0; i < points.size(); ++i)
                                 through.push_back(resolvePoint(d, ids[i], points[i]));
                             // No lines created counts as a failed edit.
                             return !pattern::addCurveThrough(d, through).empty();
                         });
        }
        // Reached with or without an edit, so the next click starts a new curve.
        endStep(host);
    }

    std::vector<core::Vec2> points_;
    // Entry i comes from the snap hit of points_[i]; resolvePoint receives the two together.
    std::vector<int> ids_;
    // The last accepted click; it outlives the step.
    core::Vec2 lastAnchor_;
};

} // namespace

// The class is local to this source, so the tool is made here and used through the DraftingTool
// interface.
std::unique_ptr<DraftingTool> makeCurveTool()
{
    return std::make_unique<CurveTool>();
}

} // namespace drafting
