// The Select tool: the left button selects and drags what it presses (the canvas's own press,
// drag and band handling), the arrows move the selection and a double click edits it; a typed
// x;y or @dx;dy moves the selected point.
#include "core/units/units.h"
#include "ui/drafting/model/internal/canvas_tr.h"
#include "ui/drafting/model/typed_measure.h"
#include "ui/drafting/tools/tool_list.h"

namespace drafting {

namespace {

using internal::tr;

// The tool has no steps of its own: step() stays at 0, and click() and cancel() are empty because
// the canvas handles presses and drags. What is left here is typed movement of the selected point
// and the hint for the current selection.
class SelectTool final : public DraftingTool
{
  public:
    DraftTool id() const override { return DraftTool::Select; }
    int step() const override { return 0; }
    void cancel() override {}

    void click(ToolHost&, core::Vec2, const pattern::SnapHit&) override {}
    bool typed(ToolHost& host, TypedValue& value, QString* error) override
    {
        // A negative index means that no point is selected. acceptsTyped() makes the same test,
        // and this one also covers a direct call.
        const int point = host.selectedPoint();
        if (point < 0)
            return refuse(error, tr("Selecione um ponto para digitar a posição."));
        const QString t = value.text.trimmed();
        const bool relative = t.startsWith(QLatin1Char('@'));
        double a = 0, b = 0;
        // The "@" is stripped before parsing, since it marks the pair as an offset and is not part
        // of a number.
        if (!parseNumberPair(relative ? t.mid(1) : t, !relative, &a, &b))
            return refuse(error, tr("Use x;y ou @dx;dy."));
        const core::Vec2 typedValue{units::toMm(a), units::toMm(b)};
        // An offset is added to the point's present position, while a plain pair replaces it. With
        // millimetres as the unit and the point at (100, 50), "@10;-5" moves it to (110, 45) and
        // "10;-5" moves it to (10, -5).
        const core::Vec2 target = relative ? host.draft().pointPos(point) + typedValue : typedValue;
        host.runInPlace("Mover ponto", [&](pattern::Draft& d) { d.movePoint(point, target); });
        return true;
    }
    bool acceptsTyped(const ToolHost& host) const override { return host.selectedPoint() >= 0; }
    bool picksLines() const override { return true; }
    bool selects() const override { return true; }

    QString hint(const HintContext& c) const override
    {
        // The order of these tests matters: a selected side also has its piece selected, so it
        // must come before the plain piece case or its hint would never show. Points and lines
        // follow, and the general hint is left for when none of these is selected.
        if (c.pieceSelected && c.side >= 0)
            return tr("Aresta selecionada: margem, canto e dobra no painel. Clique em outra "
                      "aresta do molde ou fora para sair.");
        if (c.pieceSelected)
            return tr("Molde selecionado: arraste por dentro para mudar de lugar (setas também), "
                      "clique numa aresta para margem e canto. Ctrl+clique ou uma caixa "
                      "seleciona vários. Delete apaga.");
        if (c.pointSelected)
            return tr("Ponto: arraste, use as setas (1 mm; Shift = 1 cm) ou digite x;y / @dx;dy. "
                      "Duplo clique abre a posição.");
        if (c.lineSelected)
            return tr("Linha selecionada: arraste as alças da curva, duplo clique insere um "
                      "ponto, Delete apaga. Comprimento e \"linha auxiliar\" no painel.");
        return tr("Selecionar: clique numa linha ou ponto. Roda = zoom no cursor; botão do meio "
                  "= arrastar a vista.");
    }
    QString prompt(int) const override { return tr("Nova posição X;Y  ou  @dx;dy"); }
};

} // namespace

std::unique_ptr<DraftingTool> makeSelectTool()
{
    return std::make_unique<SelectTool>();
}

} // namespace drafting
