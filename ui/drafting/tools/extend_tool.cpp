// The Extend tool: a click near an end of a straight line stretches it to the next line; a
// typed amount stretches (negative: shortens) the line that was under the mouse when the typed
// box opened, at its end nearer the mouse then.
#include <QPainter>

#include "core/units/units.h"
#include "pattern/ops/line_editing.h"
#include "ui/drafting/internal/paint_helpers.h"
#include "ui/drafting/model/internal/canvas_tr.h"
#include "ui/drafting/model/typed_measure.h"
#include "ui/drafting/tools/tool_list.h"

namespace drafting {

namespace {

using internal::tr;

class ExtendTool final : public DraftingTool
{
  public:
    DraftTool id() const override { return DraftTool::Extend; }
    int step() const override { return 0; }
    void cancel() override {}

    void click(ToolHost& host, core::Vec2, const pattern::SnapHit&) override
    {
        editHoveredLine(host, "Estender", tr("Clique perto da ponta da reta que vai esticar."),
                        pattern::extendToNext);
    }
    bool typed(ToolHost& host, TypedValue& value, QString* error) override
    {
        const LineAtMouse box = value.boxLine;
        const bool fromBox = box.line >= 0;
        const int line = fromBox ? box.line : host.hoveredLine();
        const core::Vec2 mouse = fromBox ? box.mouse : host.mousePos();
        if (!host.draft().findLine(line))
            return refuse(error, tr("Pare o mouse perto da ponta da reta e digite a medida."));
        double v = 0;
        if (!parseNumber(value.text, &v) || v == 0)
            return refuse(error, tr("Digite quanto esticar em %1 (negativo encurta).")
                                     .arg(units::unitName(units::current())));
        // The line under the mouse when the box opened is used once; a refused number keeps
        // it for the next try, wherever the mouse went meanwhile.
        value.boxLine.line = -1;
        host.runEdit("Estender",
                     [line, mouse, mm = units::toMm(v)](pattern::Draft& d, std::string& e) {
                         return pattern::extendLine(d, line, mouse, mm, &e);
                     });
        return true;
    }
    bool acceptsTyped(const ToolHost& host) const override { return host.hoveredLine() >= 0; }
    bool picksLines() const override { return true; }

    void paintPreview(const ToolHost& host, QPainter& painter, QString* caption) const override
    {
        const pattern::Draft& draft = host.draft();
        const pattern::DraftLine* hovered = draft.findLine(host.hoveredLine());
        if (!hovered)
            return;
        const core::Vec2 mouse = host.mousePos();
        const core::Vec2 pa = draft.pointPos(hovered->a);
        const core::Vec2 pb = draft.pointPos(hovered->b);
        const core::Vec2 end = (mouse - pb).length() < (mouse - pa).length() ? pb : pa;
        painter.setPen(paint::pen(theme::DraftMarked, 1.8));
        painter.drawEllipse(host.toScreen(end), 6, 6);
        *caption = hovered->tipo == pattern::LineKind::Curva
                       ? tr("curva: use Ajustar comprimento")
                       : tr("clique: até a próxima linha  ·  digite: quanto esticar");
    }

    QString hint(const HintContext&) const override
    {
        return tr("Estender: clique perto da ponta da reta para esticar até a próxima linha, ou "
                  "pare o mouse ali e digite quanto esticar.");
    }
    QString prompt(int) const override
    {
        return tr("Quanto esticar em %1 (negativo encurta)").arg(units::unitName(units::current()));
    }
};

} // namespace

std::unique_ptr<DraftingTool> makeExtendTool()
{
    return std::make_unique<ExtendTool>();
}

} // namespace drafting
