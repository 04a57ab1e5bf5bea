// The PointByCoord tool: a reference point, then points at the offsets typed in the coordinate
// box (or clicked) from it; the reference stays for the next points.
#include "ui/drafting/model/internal/canvas_tr.h"
#include "ui/drafting/tools/tool_list.h"

namespace drafting {

namespace {

using internal::tr;

// The first click sets the reference and step_ then stays at 1, so every later click adds a point
// until cancel. Offsets are not added here: click takes its position as the final place in the
// drawing.
class PointByCoordTool final : public DraftingTool
{
  public:
    DraftTool id() const override { return DraftTool::PointByCoord; }
    int step() const override { return step_; }
    core::Vec2 anchor() const override { return reference_; }
    void cancel() override { step_ = 0; }

    void click(ToolHost& host, core::Vec2 position, const pattern::SnapHit&) override
    {
        if (step_ == 0) {
            reference_ = position;
            step_ = 1;
            return;
        }
        // An existing point within 0.01 is reused, so a position 0.005 away from one adds no
        // second point. The edit returns true in both cases.
        host.runEdit("Ponto", [position](pattern::Draft& d, std::string&) {
            d.findOrAddPoint(position, 0.01);
            return true;
        });
    }

    bool snaps() const override { return true; }
    bool showsCoordBox(const ToolHost&) const override { return true; }
    bool typesInCoordBox() const override { return true; }
    // Before a reference is picked there is nothing to measure from, so no value is given, even
    // though reference_ may still hold an earlier one.
    std::optional<core::Vec2> lockReference() const override
    {
        return step_ >= 1 ? std::optional(reference_) : std::nullopt;
    }

    QString hint(const HintContext& c) const override
    {
        return tr(c.step == 0
                      ? "Ponto por coordenada: 1) clique o ponto de referência (ímã ligado)."
                      : "Ponto por coordenada: 2) digite ΔX, Tab, ΔY e Enter (ou ângulo e "
                        "distância). O alvo laranja mostra onde o ponto cai. A referência "
                        "continua para os próximos pontos; Esc troca a referência.");
    }

  private:
    // 0 waits for the reference, 1 places points from it.
    int step_ = 0;
    core::Vec2 reference_;
};

} // namespace

std::unique_ptr<DraftingTool> makePointByCoordTool()
{
    return std::make_unique<PointByCoordTool>();
}

} // namespace drafting
