// The Measure tool: two clicks (or typed points) and the distance, the offsets and the angle
// between them are reported and drawn until the next measure starts.
#include <QPainter>

#include "core/units/units.h"
#include "ui/drafting/internal/paint_helpers.h"
#include "ui/drafting/model/internal/canvas_tr.h"
#include "ui/drafting/tools/tool_list.h"

namespace drafting {

namespace {

using internal::tr;

class MeasureTool final : public DraftingTool
{
  public:
    DraftTool id() const override { return DraftTool::Measure; }
    int step() const override { return step_; }
    core::Vec2 anchor() const override { return first_; }
    void cancel() override { step_ = 0; }

    void click(ToolHost& host, core::Vec2 position, const pattern::SnapHit&) override
    {
        if (step_ == 0) {
            first_ = position;
            step_ = 1;
        } else {
            host.showMeasure(first_, position);
            step_ = 0;
        }
    }
    bool acceptsTyped(const ToolHost&) const override { return true; }
    bool typed(ToolHost& host, const QString& text, QString* error) override
    {
        return typedPoint(host, text, error);
    }

    bool snaps() const override { return true; }
    bool showsCoordBox(const ToolHost&) const override { return true; }
    std::optional<core::Vec2> lockReference() const override
    {
        return step_ >= 1 ? std::optional(first_) : std::nullopt;
    }

    void paintPreview(const ToolHost& host, QPainter& painter, QString*) const override
    {
        if (step_ != 1)
            return;
        painter.setPen(paint::pen(theme::DraftMarked, 1.2, Qt::DashLine));
        painter.drawLine(host.toScreen(first_), host.toScreen(host.cursorPos()));
    }
    std::optional<CursorTag> cursorTag(const ToolHost& host) const override
    {
        if (step_ != 1 || !host.pointerInside())
            return std::nullopt;
        return CursorTag{units::format((host.cursorPos() - first_).length()), theme::DraftMarked};
    }
    bool tagShowsLength() const override { return step_ == 1; }

    QString hint(const HintContext& context) const override
    {
        return context.step == 0 ? tr("Medir: clique o primeiro ponto.")
                                 : tr("Medir: clique o segundo ponto.");
    }

  private:
    int step_ = 0;
    core::Vec2 first_;
};

} // namespace

std::unique_ptr<DraftingTool> makeMeasureTool()
{
    return std::make_unique<MeasureTool>();
}

} // namespace drafting
