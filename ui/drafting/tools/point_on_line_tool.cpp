// The PointOnLine tool: a click picks the line and, by the end nearer the mouse, the end the
// distance is measured from; then each click adds a point on the line under the cursor, a typed
// distance adds one that far from the marked end, and /N divides the line into N parts.
#include <QPainter>

#include "core/units/units.h"
#include "pattern/ops/line_construction.h"
#include "ui/drafting/internal/paint_helpers.h"
#include "ui/drafting/model/internal/canvas_tr.h"
#include "ui/drafting/model/typed_measure.h"
#include "ui/drafting/tools/tool_list.h"

namespace drafting {

namespace {

using internal::tr;

// Step 0 waits for a line and step 1 works on the one picked. Between calls the tool keeps that
// line's id, not a pointer to it, and looks it up again in the current draft each time, because an
// edit may have removed or replaced the line since.
class PointOnLineTool final : public DraftingTool
{
  public:
    DraftTool id() const override { return DraftTool::PointOnLine; }
    int step() const override { return step_; }
    void cancel() override
    {
        step_ = 0;
        line_ = -1;
    }

    void click(ToolHost& host, core::Vec2 position, const pattern::SnapHit& hit) override
    {
        const pattern::Draft& draft = host.draft();
        if (step_ == 1) {
            const pattern::DraftLine* line = draft.findLine(line_);
            if (!line)
                return;
            core::Vec2 foot;
            pattern::nearestOnLine(draft, *line, position, &foot);
            // A snap target replaces the computed foot only when it lies on the line within 0.01.
            // With the foot at (50.004, 0) and a snap at (50, 0) the gap is 0.004, so the point
            // gets exactly (50, 0). A snap farther off is ignored, which keeps the new point on
            // the line.
            if (hit.kind != pattern::SnapKind::None && (hit.pos - foot).length() <= 0.01)
                foot = hit.pos;
            edit(host, "Ponto", [foot](pattern::Draft& d, std::string&) {
                d.findOrAddPoint(foot, 0.01);
                return true;
            });
        } else if (const pattern::DraftLine* line = draft.findLine(host.hoveredLine())) {
            const core::Vec2 mouse = host.mousePos();
            line_ = line->id;
            // The end nearer the mouse becomes the origin of measurement. For a at (0, 0), b at
            // (100, 0) and the mouse at (80, 5), the distances are about 20.6 to b and 80.2 to a,
            // so this is true. A tie goes to a, since the comparison is strict.
            fromEnd_ = (mouse - draft.pointPos(line->b)).length() <
                       (mouse - draft.pointPos(line->a)).length();
            step_ = 1;
        } else {
            host.report(tr("Clique na linha onde vai o ponto (perto da ponta de onde a medida "
                           "começa)."));
        }
    }
    bool typed(ToolHost& host, TypedValue& value, QString* error) override
    {
        if (step_ != 1)
            return typedPoint(host, value, error);
        // The slash is tested before the number is parsed, so "/4" is read as a division into four
        // parts and not rejected as a bad distance.
        if (value.text.trimmed().startsWith(QLatin1Char('/'))) {
            int parts = 0;
            if (!parseDivision(value.text, &parts))
                return refuse(error, tr("Use /N para dividir em N partes (ex.: /4)."));
            // The id is copied into the closure, since edit() may reset line_ after the body has
            // run. An empty result from divideLine makes the body return false, so the edit counts
            // as failed.
            edit(host, "Dividir", [line = line_, parts](pattern::Draft& d, std::string&) {
                return !pattern::divideLine(d, line, parts).empty();
            });
            return true;
        }
        double v = 0;
        // Zero is accepted and means the marked end itself; a negative distance is refused.
        if (!parseNumber(value.text, &v) || v < 0)
            return refuse(error, tr("Digite a distância da ponta em %1, ou /N para dividir.")
                                     .arg(units::unitName(units::current())));
        // The typed value is in the current unit and is converted here, so the draft is given
        // millimetres.
        edit(host, "Ponto",
             [line = line_, mm = units::toMm(v), fromEnd = fromEnd_](pattern::Draft& d,
                                                                     std::string& e) {
                 return pattern::pointAtDistance(d, line, mm, fromEnd, &e) >= 0;
             });
        // Text that parses counts as taken even when the edit itself fails; false is kept for text
        // the tool can't read.
        return true;
    }
    // These three follow the step: lines can be picked only before one is chosen, while snapping
    // and typed values apply only afterwards.
    bool acceptsTyped(const ToolHost&) const override { return step_ == 1; }
    bool snaps() const override { return step_ == 1; }
    bool picksLines() const override { return step_ == 0; }

    void paintPreview(const ToolHost& host, QPainter& painter, QString* caption) const override
    {
        const pattern::Draft& draft = host.draft();
        const pattern::DraftLine* line = draft.findLine(line_);
        if (step_ != 1 || !line)
            return;
        paintPickedLine(host, painter, *line);
        core::Vec2 foot;
        const double t = pattern::nearestOnLine(draft, *line, host.cursorPos(), &foot);
        const core::Vec2 end = draft.pointPos(fromEnd_ ? line->b : line->a);
        painter.setPen(paint::pen(theme::DraftMarked, 1.6));
        painter.drawEllipse(host.toScreen(end), 5, 5);
        painter.drawEllipse(host.toScreen(foot), 4, 4);
        const double length = draft.lineLength(*line);
        const double d = draft.lengthAt(*line, t);
        *caption = tr("%1 da ponta marcada (de %2)  ·  /N divide")
                       .arg(units::format(fromEnd_ ? length - d : d), units::format(length));
    }

    QString hint(const HintContext& context) const override
    {
        if (context.step == 0)
            return tr("Ponto: clique na linha, perto da ponta de onde a medida começa.");
        return tr("Ponto: clique onde vai o ponto, digite a distância da ponta marcada, ou /N "
                  "para dividir em N partes. Esc troca a linha.");
    }
    QString prompt(int) const override
    {
        return tr("Distância da ponta marcada  ·  /N divide em N partes");
    }

  private:
    // The line stays picked for the next point while it lasts.
    void edit(ToolHost& host, const char* label,
              std::function<bool(pattern::Draft&, std::string&)> body)
    {
        // A failed edit leaves the picked line alone. After a successful one the id is looked up
        // in the edited draft and forgotten if the body removed that line.
        if (host.runEdit(label, std::move(body)) && !host.draft().findLine(line_))
            line_ = -1;
    }

    int step_ = 0;
    int line_ = -1;
    bool fromEnd_ = false; // the distance is measured from the line's end b
};

} // namespace

std::unique_ptr<DraftingTool> makePointOnLineTool()
{
    return std::make_unique<PointOnLineTool>();
}

} // namespace drafting
