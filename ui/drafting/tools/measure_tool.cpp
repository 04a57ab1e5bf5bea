/*
 * Turns two positions into a text with distance, offsets and angle, reports it through the host
 * and keeps it for drawing; the draft is not changed. The first click stores its position and
 * moves to step 1, the second passes both to showMeasure and returns to step 0. The finished
 * measure lives apart from the point being picked, so starting a new one only hides the old line
 * and cancelling brings it back.
 */
#include "ui/drafting/tools/measure_tool.h"

#include <QLocale>
#include <QPainter>

#include "core/units/units.h"
#include "pattern/curve.h"
#include "ui/drafting/internal/paint_helpers.h"
#include "ui/drafting/model/internal/canvas_tr.h"
#include "ui/drafting/tools/tool_list.h"

namespace drafting {

namespace {

using internal::tr;

} // namespace

// Takes its points from the caller, not from the click state, but needs the tool to be bound to a
// host. From (0, 0) to (30, 40) the distance is 50 mm and the offsets are 30 and 40; the offsets
// are signed, b minus a.
void MeasureTool::showMeasure(core::Vec2 a, core::Vec2 b)
{
    a_ = a;
    b_ = b;
    shown_ = true;
    text_ =
        tr("Distância %1 · ΔX %2 · ΔY %3 · ângulo %4°")
            .arg(units::format((b - a).length()), units::format(b.x - a.x),
                 units::format(b.y - a.y), QLocale().toString(pattern::angleDegrees(a, b), 'f', 1));
    boundHost().report(text_);
    boundHost().refresh();
}

// A measure already begun goes on, since step_ and first_ are left alone. No repaint is asked for
// here.
void MeasureTool::clearMeasure()
{
    text_.clear();
    shown_ = false;
}

// The last measure, while no new one is started.
void MeasureTool::paintGuides(const ToolHost& host, QPainter& painter) const
{
    if (!shown_ || step_ != 0)
        return;
    painter.setPen(paint::pen(theme::DraftMarked, 1.4));
    painter.drawLine(host.toScreen(a_), host.toScreen(b_));
}

void MeasureTool::click(ToolHost&, core::Vec2 position, const pattern::SnapHit&)
{
    if (step_ == 0) {
        first_ = position;
        step_ = 1;
    } else {
        showMeasure(first_, position);
        step_ = 0;
    }
}

std::optional<core::Vec2> MeasureTool::lockReference() const
{
    return step_ >= 1 ? std::optional(first_) : std::nullopt;
}

void MeasureTool::paintPreview(const ToolHost& host, QPainter& painter, QString*) const
{
    if (step_ != 1)
        return;
    painter.setPen(paint::pen(theme::DraftMarked, 1.2, Qt::DashLine));
    painter.drawLine(host.toScreen(first_), host.toScreen(host.cursorPos()));
}

std::optional<CursorTag> MeasureTool::cursorTag(const ToolHost& host) const
{
    if (step_ != 1 || !host.pointerInside())
        return std::nullopt;
    return CursorTag{units::format((host.cursorPos() - first_).length()), theme::DraftMarked};
}

QString MeasureTool::hint(const HintContext& context) const
{
    return context.step == 0 ? tr("Medir: clique o primeiro ponto.")
                             : tr("Medir: clique o segundo ponto.");
}

std::unique_ptr<DraftingTool> makeMeasureTool()
{
    return std::make_unique<MeasureTool>();
}

} // namespace drafting
