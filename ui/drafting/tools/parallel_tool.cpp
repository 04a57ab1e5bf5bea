/*
 * Adds parallels to a base line in two steps. At step 0 a click takes the hovered line; from then
 * on clicks and typed distances both end in place, which alone edits the draft. The preview and
 * place read the same distance and the same unsnapped mouse position. The base is held as an id
 * and looked up again when needed, because edits can remove the line.
 */
#include "ui/drafting/tools/parallel_tool.h"

#include <QPainter>
#include <QPolygonF>

#include "core/units/units.h"
#include "pattern/ops/line_construction.h"
#include "ui/drafting/internal/paint_helpers.h"
#include "ui/drafting/model/internal/canvas_tr.h"
#include "ui/drafting/model/typed_measure.h"
#include "ui/drafting/tools/tool_list.h"

namespace drafting {

namespace {

using internal::tr;

} // namespace

// onDistanceTyped is not called from here, so a panel that sets the value gets no echo of its own
// change.
void ParallelTool::setDistance(double mm)
{
    options_.distance = mm;
    boundHost().refresh();
}

void ParallelTool::setAuxiliary(bool auxiliary)
{
    options_.auxiliary = auxiliary;
    boundHost().refresh();
}

// Only the picked line is forgotten; the distance and the auxiliary choice stay for the next one.
void ParallelTool::cancel()
{
    step_ = 0;
    line_ = -1;
}

void ParallelTool::click(ToolHost& host, core::Vec2, const pattern::SnapHit&)
{
    if (step_ == 1) {
        place(host);
    } else if (host.hoveredLine() < 0) {
        host.report(tr("Clique na linha que vai ganhar a paralela."));
    } else {
        line_ = host.hoveredLine();
        step_ = 1;
    }
}

bool ParallelTool::typed(ToolHost& host, TypedValue& value, QString* error)
{
    if (step_ != 1)
        return typedPoint(host, value, error);
    double v = 0;
    // Zero, negative and unreadable values are refused before anything changes, so the old
    // distance stays in force.
    if (!parseNumber(value.text, &v) || v <= 0)
        return refuse(error,
                      tr("Digite a distância em %1.").arg(units::unitName(units::current())));
    // The number is in the current unit and the options hold millimetres: 2.5 typed in centimetres
    // becomes 25.
    const double mm = units::toMm(v);
    // The distance must be stored before place runs, as place takes it from the options.
    setDistance(mm);
    if (onDistanceTyped)
        onDistanceTyped(mm);
    place(host);
    return true;
}

void ParallelTool::paintPreview(const ToolHost& host, QPainter& painter, QString* caption) const
{
    const pattern::Draft& draft = host.draft();
    const pattern::DraftLine* line = draft.findLine(line_);
    if (step_ != 1 || !line)
        return;
    paintPickedLine(host, painter, *line);
    const core::Vec2 mouse = host.mousePos();
    const double distance = options_.distance;
    core::Vec2 foot;
    const double t = pattern::nearestOnLine(draft, *line, mouse, &foot);
    const core::Vec2 tangent = draft.lineTangent(*line, t);
    // The sign of the cross product tells the mouse's side. With tangent (1, 0) and the mouse at 5
    // in y from the foot it is 5, so sigma is 1 and the normal (0, 1) used below points to the
    // mouse. A mouse exactly on the line counts as this side too.
    const double sigma =
        (mouse.y - foot.y) * tangent.x - (mouse.x - foot.x) * tangent.y >= 0 ? 1 : -1;
    QPolygonF offset;
    // The 65 samples, both ends included, give 64 short segments, so a curved base gets a curved
    // preview. Each sample is moved along its own normal.
    for (int j = 0; j <= 64; ++j) {
        const double u = j / 64.0;
        const core::Vec2 tu = draft.lineTangent(*line, u);
        offset.append(host.toScreen(draft.pointOnLine(*line, u) +
                                    core::Vec2{-tu.y, tu.x} * (sigma * distance)));
    }
    painter.setPen(paint::previewPen());
    painter.drawPolyline(offset);
    *caption = tr("paralela a %1 (digite outra medida)").arg(units::format(distance));
}

QString ParallelTool::hint(const HintContext& context) const
{
    if (context.step == 0)
        return tr("Paralela: clique na linha de base.");
    return tr("Paralela: clique do lado onde ela vai (distância do painel) ou digite a "
              "distância. Esc escolhe outra linha.");
}

QString ParallelTool::prompt(int) const
{
    return tr("Distância da paralela em %1").arg(units::unitName(units::current()));
}

void ParallelTool::place(ToolHost& host)
{
    const ParallelOptions options = options_;
    const bool made = host.runEdit("Paralela", [line = line_, options, side = host.mousePos()](
                                                   pattern::Draft& d, std::string& e) {
        // One call can give several lines, and all are marked auxiliary within the same edit. An
        // empty list makes the edit report failure, with parallelLine given the error text to
        // fill.
        const std::vector<int> lines = pattern::parallelLine(d, line, options.distance, side, &e);
        if (options.auxiliary)
            for (int id : lines)
                d.setAuxiliary(id, true);
        return !lines.empty();
    });
    if (made && !host.draft().findLine(line_))
        line_ = -1;
}

std::unique_ptr<DraftingTool> makeParallelTool()
{
    return std::make_unique<ParallelTool>();
}

} // namespace drafting
