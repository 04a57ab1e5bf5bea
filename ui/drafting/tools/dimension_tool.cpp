// The Dimension tool: two clicks give the measured points (snapped points of the drawing keep
// the dimension on them), a third where the measure line stands; a click on a dimension while
// no step is under way deletes it, and the dimension under the pointer is highlighted before.
#include "ui/drafting/tools/dimension_tool.h"

#include <QFontMetricsF>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <numbers>

#include "core/units/units.h"
#include "ui/drafting/internal/paint_helpers.h"
#include "ui/drafting/model/internal/canvas_tr.h"
#include "ui/drafting/model/marking_rules.h"
#include "ui/drafting/tools/tool_list.h"

namespace drafting {

namespace {

using internal::tr;
using paint::colour;
using paint::pen;
using paint::setFontSize;

// Nothing reaches the draft before the third click, so abandoning a dimension only has to reset
// these fields. The step says which picks are valid: start_ and startId_ from step 1, end_ and
// endId_ from step 2.
class DimensionTool final : public DraftingTool
{
  public:
    DraftTool id() const override { return DraftTool::Dimension; }
    int step() const override { return step_; }
    core::Vec2 anchor() const override { return start_; }
    void cancel() override
    {
        // The points keep their old values, so anchor() is meaningful only from step 1 on.
        step_ = 0;
        startId_ = endId_ = -1;
    }

    void click(ToolHost& host, core::Vec2 position, const pattern::SnapHit& hit) override
    {
        if (step_ == 0) {
            // The test takes the unsnapped mouse, as pickedDimension does, so the highlighted
            // dimension is the one deleted. It comes before the first pick: a click within the
            // pick radius of a dimension never starts a new one.
            if (const int index =
                    dimensionIndexAt(host.draft(), host.mousePos(), host.pickRadius());
                index >= 0) {
                host.runInPlace("Apagar cota", [index](pattern::Draft& d) {
                    d.removeDimension(static_cast<size_t>(index));
                });
                host.report(tr("Cota apagada."));
                return;
            }
            start_ = position;
            startId_ = hit.pointId;
            step_ = 1;
            return;
        }
        if (step_ == 1) {
            // Two points this close give no reliable direction for the measure line. A second
            // click 0.03 mm away is refused, and the step and first point stay for another try.
            if ((position - start_).length() <= 0.05) {
                host.report(tr("Clique outro ponto (diferente do primeiro)."));
                return;
            }
            end_ = position;
            endId_ = hit.pointId;
            step_ = 2;
            return;
        }
        pattern::Dimension dimension;
        dimension.pa = startId_;
        dimension.pb = endId_;
        dimension.a = start_;
        dimension.b = end_;
        // The third click's own position is ignored: the offset comes from the unsnapped mouse, as
        // in the preview, so the dimension lands where it was shown.
        dimension.afastamento = dimensionOffset(start_, end_, host.mousePos());
        host.runInPlace("Cota", [&](pattern::Draft& d) { d.dimensions.push_back(dimension); });
        step_ = 0;
        host.report(tr("Cota de %1. Clique numa cota para apagar.")
                        .arg(units::format((end_ - start_).length())));
    }
    // The last click sets only a distance from the line, which a snap would make jump.
    bool snaps() const override { return step_ == 0 || step_ == 1; }

    int pickedDimension(const ToolHost& host) const override
    {
        return step_ == 0 ? dimensionIndexAt(host.draft(), host.mousePos(), host.pickRadius()) : -1;
    }
    // The dimension under way, over the draft's, while the pointer is over the canvas.
    void paintLayer(const ToolHost& host, QPainter& painter, Layer layer, QString*) const override
    {
        if (layer != Layer::OverDimensions || !host.pointerInside())
            return;
        // With one point picked, the offset is 0 and the measure line runs straight from that
        // point to the snapped cursor.
        if (step_ == 1) {
            paintDimension(painter, host, start_, host.cursorPos(), 0, true);
        } else if (step_ == 2 && (end_ - start_).length() >= 1e-12) {
            paintDimension(painter, host, start_, end_,
                           dimensionOffset(start_, end_, host.mousePos()), true);
        }
    }

    QString hint(const HintContext& context) const override
    {
        if (context.step == 0)
            return tr("Cota: clique o 1º ponto (ou clique numa cota para apagar).");
        if (context.step == 1)
            return tr("Cota: clique o 2º ponto.");
        return tr("Cota: leve o mouse para o lado e clique onde fica a medida. Esc cancela.");
    }

  private:
    int step_ = 0;
    core::Vec2 start_, end_;        // the measured points
    int startId_ = -1, endId_ = -1; // the drawing's points under them, -1 for none
};

} // namespace

// Positions are worked out in model millimetres and then converted, while arrows, text and margins
// are in pixels and keep their size at every zoom.
void paintDimension(QPainter& painter, const ToolHost& view, core::Vec2 a, core::Vec2 b,
                    double offset, bool highlighted)
{
    const double f = (b - a).length();
    if (f < 1e-9)
        return;
    const int entry = highlighted ? theme::DraftInk : theme::DraftInkMint;
    // Unit normal to the left of a → b: for a = (0, 0) and b = (10, 0) it is (0, 1), so an offset
    // of 5 puts the measure line at y = 5.
    const core::Vec2 n{-(b.y - a.y) / f, (b.x - a.x) / f};
    const double s = std::max(1e-9, view.scale());
    // Three pixels expressed in millimetres (1.5 mm at 2 pixels per mm), with the offset's sign so
    // that the extension lines run past the measure line instead of stopping short.
    const double overshoot = offset >= 0 ? 3 / s : -3 / s;
    painter.setBrush(Qt::NoBrush);
    painter.setPen(pen(entry, 1));
    painter.drawLine(view.toScreen(a), view.toScreen(a + n * (offset + overshoot)));
    painter.drawLine(view.toScreen(b), view.toScreen(b + n * (offset + overshoot)));
    const QPointF A = view.toScreen(a + n * offset);
    const QPointF B = view.toScreen(b + n * offset);
    // Taken from the converted points because the widget's y axis points down, unlike the model's.
    const double theta = std::atan2(B.y() - A.y(), B.x() - A.x());
    painter.setPen(pen(entry, 1.3));
    painter.drawLine(A, B);
    auto barb = [&](QPointF tip, double angle) {
        painter.drawLine(tip, tip + 8 * QPointF(std::cos(angle), std::sin(angle)));
    };
    barb(A, theta + 0.35);
    barb(A, theta - 0.35);
    // Half a turn points the barbs at B back towards A; those at A already open towards B.
    barb(B, theta + std::numbers::pi + 0.35);
    barb(B, theta + std::numbers::pi - 0.35);
    double degrees = theta * 180 / std::numbers::pi;
    // Folds the angle into -90 to 90 so the text is never upside down: 135 becomes -45, and 180
    // becomes 0.
    if (degrees > 90)
        degrees -= 180;
    if (degrees < -90)
        degrees += 180;
    painter.save();
    painter.translate((A + B) / 2);
    painter.rotate(degrees);
    setFontSize(painter, 9);
    const QString text = units::format(f);
    // Measured after the font size is set, or the panel would not fit the text.
    const QFontMetricsF metrics(painter.font());
    const double w = metrics.horizontalAdvance(text);
    const double h = metrics.height();
    // The origin is now the middle of the measure line. With w = 30 and h = 12 the panel spans x
    // from -18 to 18 and y from -16 to -2, leaving 2 pixels above the line.
    const QRectF box(-w / 2 - 3, -h - 4, w + 6, h + 2);
    painter.setPen(Qt::NoPen);
    painter.setBrush(colour(theme::OverlayPanel));
    painter.drawRect(box);
    painter.setPen(colour(entry));
    painter.drawText(box, Qt::AlignCenter, text);
    painter.restore();
}

std::unique_ptr<DraftingTool> makeDimensionTool()
{
    return std::make_unique<DimensionTool>();
}

} // namespace drafting
