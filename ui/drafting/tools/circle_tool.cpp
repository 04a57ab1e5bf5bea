// The Circle tool: the centre, then either the panel's fixed radius (a click, Enter or the
// panel's button) or the radius out to a click or typed. With "com molde" the circle's region
// becomes a piece.
#include <QPainter>

#include <numbers>

#include "core/units/units.h"
#include "ui/drafting/internal/paint_helpers.h"
#include "ui/drafting/model/internal/canvas_tr.h"
#include "ui/drafting/model/typed_measure.h"
#include "ui/drafting/tools/tool_list.h"

namespace drafting {

namespace {

using internal::tr;

class CircleTool final : public DraftingTool
{
  public:
    DraftTool id() const override { return DraftTool::Circle; }
    int step() const override { return step_; }
    core::Vec2 anchor() const override { return centre_; }
    void cancel() override { step_ = 0; }

    void click(ToolHost& host, core::Vec2 position, const pattern::SnapHit&) override
    {
        if (step_ == 0) {
            centre_ = position;
            step_ = 1;
            if (host.circleOptions().fixed)
                host.announceShapeAnchored();
            return;
        }
        host.createCircle(centre_, radiusTo(host, position), host.circleOptions().asPiece);
        step_ = 0;
    }
    bool commit(ToolHost& host) override
    {
        if (step_ != 1)
            return false;
        const bool made = host.createCircle(centre_, radiusTo(host, host.mousePos()),
                                            host.circleOptions().asPiece);
        if (made)
            step_ = 0;
        return made;
    }

    bool acceptsTyped(const ToolHost&) const override { return true; }
    bool typed(ToolHost& host, const QString& text, QString* error) override
    {
        if (step_ != 1)
            return typedPoint(host, text, error);
        double v = 0;
        // A radius of 0.01 mm or less draws nothing.
        if (!parseNumber(text, &v) || v <= 0 || units::toMm(v) <= 0.01) {
            if (error)
                *error = tr("Digite o raio em %1.").arg(units::unitName(units::current()));
            return false;
        }
        if (host.createCircle(centre_, units::toMm(v), host.circleOptions().asPiece))
            step_ = 0;
        return true;
    }

    bool snaps() const override { return true; }

    void paintPreview(const ToolHost& host, QPainter& painter, QString* caption) const override
    {
        if (step_ != 1)
            return;
        const double r = radiusTo(host, host.cursorPos());
        painter.setPen(paint::shapePen());
        painter.drawEllipse(host.toScreen(centre_), r * host.scale(), r * host.scale());
        *caption = tr("raio %1 · Ø %2%3 · clique ou Enter")
                       .arg(units::format(r), units::format(2 * r),
                            host.circleOptions().asPiece ? tr(" · com molde") : QString());
    }
    void paintGuides(const ToolHost& host, QPainter& painter) const override
    {
        if (step_ == 1)
            paint::drawAnchorMark(painter, host.toScreen(centre_), tr("centro"));
    }
    QString liveLength(const ToolHost& host) const override
    {
        if (step_ != 1)
            return {};
        const double r = radiusTo(host, host.cursorPos());
        return tr("Perímetro do círculo: %1").arg(units::format(2 * std::numbers::pi * r));
    }

    QString hint(const HintContext& c) const override
    {
        if (c.step == 0)
            return tr("Círculo: 1) clique o centro (ou digite X;Y).");
        return c.circleFixed ? tr("Círculo: 2) digite o raio no painel e clique ou tecle Enter. "
                                  "Esc recomeça.")
                             : tr("Círculo: clique a distância do raio (ou digite o raio).");
    }

  private:
    // The panel's fixed radius, else the distance from the centre to `at`.
    double radiusTo(const ToolHost& host, core::Vec2 at) const
    {
        const CircleOptions& o = host.circleOptions();
        return o.fixed ? o.radius : (at - centre_).length();
    }

    int step_ = 0;
    core::Vec2 centre_;
};

} // namespace

std::unique_ptr<DraftingTool> makeCircleTool()
{
    return std::make_unique<CircleTool>();
}

} // namespace drafting
