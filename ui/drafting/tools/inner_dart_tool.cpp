// The InnerDart tool: a click inside a piece puts there the middle of a diamond dart of the
// panel's width, length and angle, with its drill holes; the outline stays. The diamond
// follows the mouse over a piece before the click.
#include <QPainter>

#include <cmath>
#include <numbers>

#include "core/units/units.h"
#include "pattern/ops/piece_darts.h"
#include "ui/drafting/internal/paint_helpers.h"
#include "ui/drafting/model/internal/canvas_tr.h"
#include "ui/drafting/tools/contour_pick_tool.h"
#include "ui/drafting/tools/tool_list.h"

namespace drafting {

namespace {

using internal::tr;

class InnerDartTool final : public DraftingTool
{
  public:
    DraftTool id() const override { return DraftTool::InnerDart; }
    int step() const override { return 0; }
    void cancel() override {}

    // The dart's middle is the unsnapped mouse, wherever the click was caught.
    void click(ToolHost& host, core::Vec2, const pattern::SnapHit&) override
    {
        const core::Vec2 at = host.mousePos();
        const QString id = host.pieceUnder(at);
        const pattern::PatternPiece* piece = host.draft().findPiece(id.toStdString());
        if (!piece) {
            host.report(tr("Clique dentro de um molde, onde fica o meio da pence."));
            return;
        }
        const InnerDartOptions& dart = host.innerDartOptions();
        pattern::PatternPiece copy = *piece;
        std::string error;
        if (!pattern::pieceops::addInnerDart(copy, at, dart.width, dart.length, dart.angle,
                                             &error)) {
            host.report(QString::fromStdString(error));
            return;
        }
        host.replacePiece("Pence interna", id.toStdString(), std::move(copy));
        host.selectPiece(id, -1);
        host.report(tr("Pence interna de %1 × %2 (com os furos). Ctrl+Z desfaz.")
                        .arg(units::format(dart.width), units::format(dart.length)));
    }
    // A typed point clicks where the mouse is, as the tool takes no typed value of its own.
    bool typed(ToolHost& host, const QString& text, QString* error) override
    {
        return typedPoint(host, text, error);
    }

    // The diamond over the dimensions, while the mouse is over a piece.
    void paintLayer(const ToolHost& host, QPainter& painter, Layer layer, QString*) const override
    {
        const core::Vec2 m = host.mousePos();
        if (layer != Layer::OverDimensions || !host.pointerInside() || host.pieceUnder(m).isEmpty())
            return;
        const InnerDartOptions& dart = host.innerDartOptions();
        const double theta = dart.angle * std::numbers::pi / 180;
        const core::Vec2 along{std::cos(theta), std::sin(theta)};
        const core::Vec2 across{-std::sin(theta), std::cos(theta)};
        const double h = dart.length / 2, k = dart.width / 2;
        painter.setBrush(Qt::NoBrush);
        painter.setPen(paint::pen(theme::DraftInkOrange, 1.6, Qt::DashLine));
        painter.drawPolygon(
            screenPolygon(host, {m + along * h, m + across * k, m - along * h, m - across * k}));
    }

    QString hint(const HintContext&) const override
    {
        return tr("Pence interna: clique dentro do molde, no meio da pence. Largura, comprimento e "
                  "ângulo no painel.");
    }
};

} // namespace

std::unique_ptr<DraftingTool> makeInnerDartTool()
{
    return std::make_unique<InnerDartTool>();
}

} // namespace drafting
