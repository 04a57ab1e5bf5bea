// The Corner tool: two clicks on two lines, each on the piece that stays, meet them in a sharp
// corner or round it with the panel's radius; a typed radius becomes the panel's value.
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

class CornerTool final : public DraftingTool
{
  public:
    DraftTool id() const override { return DraftTool::Corner; }
    int step() const override { return step_; }
    void cancel() override
    {
        step_ = 0;
        line_ = -1;
    }

    void click(ToolHost& host, core::Vec2, const pattern::SnapHit&) override
    {
        const int hovered = host.hoveredLine();
        if (hovered < 0) {
            host.report(tr("Clique numa reta, no pedaço que fica."));
            return;
        }
        if (step_ == 0) {
            line_ = hovered;
            firstClick_ = host.mousePos();
            step_ = 1;
            return;
        }
        const double radius = host.cornerRadius();
        host.runEdit(radius == 0 ? "Canto" : "Canto redondo",
                     [a = line_, clickA = firstClick_, b = hovered, clickB = host.mousePos(),
                      radius](pattern::Draft& d, std::string& e) {
                         return pattern::filletCorner(d, a, clickA, b, clickB, radius, &e);
                     });
        cancel();
    }
    bool typed(ToolHost& host, const QString& text, QString* error) override
    {
        double v = 0;
        if (!parseNumber(text, &v) || v < 0)
            return refuse(error, tr("Digite o raio do canto em %1 (0 = canto vivo).")
                                     .arg(units::unitName(units::current())));
        const double radius = units::toMm(v);
        host.takeCornerRadius(radius);
        host.report(radius == 0 ? tr("Canto vivo.")
                                : tr("Canto redondo com raio %1.").arg(units::format(radius)));
        return true;
    }
    bool acceptsTyped(const ToolHost&) const override { return true; }
    bool picksLines() const override { return true; }

    void paintPreview(const ToolHost& host, QPainter& painter, QString* caption) const override
    {
        const pattern::DraftLine* line = host.draft().findLine(line_);
        if (step_ != 1 || !line)
            return;
        paintPickedLine(host, painter, *line);
        const double radius = host.cornerRadius();
        *caption = radius > 0 ? tr("segunda reta · raio %1").arg(units::format(radius))
                              : tr("segunda reta · canto vivo");
    }

    QString hint(const HintContext& context) const override
    {
        if (context.step == 0)
            return tr("Canto: clique na primeira reta, no pedaço que fica. Raio no painel (0 = "
                      "canto vivo).");
        return tr("Canto: clique na segunda reta, no pedaço que fica.");
    }
    QString prompt(int) const override
    {
        return tr("Raio do canto em %1 (0 = canto vivo)").arg(units::unitName(units::current()));
    }

  private:
    int step_ = 0;
    int line_ = -1;         // the first line
    core::Vec2 firstClick_; // where it was clicked: the piece that stays
};

} // namespace

std::unique_ptr<DraftingTool> makeCornerTool()
{
    return std::make_unique<CornerTool>();
}

} // namespace drafting
