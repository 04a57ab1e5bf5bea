/*
 * Draws a circle from a centre and a radius, optionally with a piece made from it. The first click
 * stores the centre and moves step_ from 0 to 1; then a click, commit or a typed number settles
 * the radius and goes through createCircle. That method edits through the bound host, so the tool
 * must be bound before it is used. The previews and the pointer-driven endings share radiusTo,
 * which keeps the fixed and free modes consistent.
 */
#include "ui/drafting/tools/circle_tool.h"

#include <QPainter>

#include <numbers>

#include "core/units/units.h"
#include "pattern/ops/piece_edits.h"
#include "ui/drafting/internal/paint_helpers.h"
#include "ui/drafting/model/internal/canvas_tr.h"
#include "ui/drafting/model/typed_measure.h"
#include "ui/drafting/tools/tool_list.h"

namespace drafting {

namespace {

using internal::tr;

} // namespace

// The step and centre are kept, so changing the radius with a centre already placed only redraws
// the preview.
void CircleTool::setOptions(double radius, bool fixed, bool asPiece)
{
    options_ = {radius, fixed, asPiece};
    boundHost().refresh();
}

bool CircleTool::createCircle(core::Vec2 centre, double radius, bool asPiece)
{
    if (radius <= 0.01)
        return false;
    return editShape(boundHost(), asPiece ? "Círculo com molde" : "Círculo", asPiece,
                     [&](pattern::Draft& d, std::optional<double> allowance, std::string* id) {
                         return pattern::pieceops::addCircleShape(d, centre, radius, allowance, id);
                     });
}

void CircleTool::click(ToolHost&, core::Vec2 position, const pattern::SnapHit&)
{
    if (step_ == 0) {
        centre_ = position;
        step_ = 1;
        // The callback runs after the centre and step are stored, so it finds the tool already
        // waiting for the radius.
        if (options_.fixed && onAnchored)
            onAnchored();
        return;
    }
    // The result is not looked at: a second click on the centre in free mode draws nothing and
    // still ends the step. In commit and typed a failure keeps the centre for another try.
    createCircle(centre_, radiusTo(position), options_.asPiece);
    step_ = 0;
}

bool CircleTool::commit(ToolHost& host)
{
    if (step_ != 1)
        return false;
    const bool made = createCircle(centre_, radiusTo(host.mousePos()), options_.asPiece);
    if (made)
        step_ = 0;
    return made;
}

bool CircleTool::typed(ToolHost& host, TypedValue& value, QString* error)
{
    if (step_ != 1)
        return typedPoint(host, value, error);
    // A typed radius wins over the panel's fixed one. The lower limit is tested in millimetres
    // after conversion, so 0.005 mm is refused although it is positive.
    double v = 0;
    // A radius of 0.01 mm or less draws nothing.
    if (!parseNumber(value.text, &v) || v <= 0 || units::toMm(v) <= 0.01) {
        if (error)
            *error = tr("Digite o raio em %1.").arg(units::unitName(units::current()));
        return false;
    }
    // The value counts as taken even when the edit fails, since the edit reports its own message.
    if (createCircle(centre_, units::toMm(v), options_.asPiece))
        step_ = 0;
    return true;
}

void CircleTool::paintPreview(const ToolHost& host, QPainter& painter, QString* caption) const
{
    if (step_ != 1)
        return;
    const double r = radiusTo(host.cursorPos());
    painter.setPen(paint::shapePen());
    // The radius is scaled from millimetres to pixels: 25 mm at 4 px/mm gives 100 px.
    painter.drawEllipse(host.toScreen(centre_), r * host.scale(), r * host.scale());
    *caption = tr("raio %1 · Ø %2%3 · clique ou Enter")
                   .arg(units::format(r), units::format(2 * r),
                        options_.asPiece ? tr(" · com molde") : QString());
}

void CircleTool::paintGuides(const ToolHost& host, QPainter& painter) const
{
    if (step_ == 1)
        paint::drawAnchorMark(painter, host.toScreen(centre_), tr("centro"));
}

QString CircleTool::liveLength(const ToolHost& host) const
{
    if (step_ != 1)
        return {};
    const double r = radiusTo(host.cursorPos());
    return tr("Perímetro do círculo: %1").arg(units::format(2 * std::numbers::pi * r));
}

QString CircleTool::hint(const HintContext& c) const
{
    if (c.step == 0)
        return tr("Círculo: 1) clique o centro (ou digite X;Y).");
    return c.circleFixed ? tr("Círculo: 2) digite o raio no painel e clique ou tecle Enter. "
                              "Esc recomeça.")
                         : tr("Círculo: clique a distância do raio (ou digite o raio).");
}

double CircleTool::radiusTo(core::Vec2 at) const
{
    // In fixed mode `at` has no effect. Otherwise a centre at (10, 10) and a point at (13, 14)
    // give 5 mm.
    const CircleOptions& o = options_;
    return o.fixed ? o.radius : (at - centre_).length();
}

std::unique_ptr<DraftingTool> makeCircleTool()
{
    return std::make_unique<CircleTool>();
}

} // namespace drafting
