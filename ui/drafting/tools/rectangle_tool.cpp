// The Rectangle tool: a first corner, then either the panel's fixed size towards the side the
// mouse is on (a click, Enter or the panel's button) or the opposite corner (a click or a typed
// width;height). With "com molde" the rectangle's region becomes a piece.
#include <QPainter>
#include <QPolygonF>

#include <cmath>

#include "core/units/units.h"
#include "ui/drafting/internal/paint_helpers.h"
#include "ui/drafting/model/internal/canvas_tr.h"
#include "ui/drafting/model/typed_measure.h"
#include "ui/drafting/tools/tool_list.h"

namespace drafting {

namespace {

using internal::tr;

QString unitName()
{
    return units::unitName(units::current());
}

class RectangleTool final : public DraftingTool
{
  public:
    DraftTool id() const override { return DraftTool::Rectangle; }
    int step() const override { return step_; }
    core::Vec2 anchor() const override { return anchor_; }
    void cancel() override { step_ = 0; }

    void click(ToolHost& host, core::Vec2 position, const pattern::SnapHit&) override
    {
        const RectangleOptions& o = host.rectangleOptions();
        if (step_ == 0) {
            anchor_ = position;
            step_ = 1;
            if (o.fixed)
                host.announceShapeAnchored();
            return;
        }
        if (o.fixed) {
            commit(host);
            host.takeFocus();
            return;
        }
        if (std::abs(position.x - anchor_.x) <= 1e-9 || std::abs(position.y - anchor_.y) <= 1e-9)
            return;
        host.createRectangle(anchor_, position.x - anchor_.x, position.y - anchor_.y, o.asPiece);
        step_ = 0;
    }
    bool commit(ToolHost& host) override
    {
        const RectangleOptions& o = host.rectangleOptions();
        if (step_ != 1 || !o.fixed)
            return false;
        const core::Vec2 size = fixedSize(host);
        const bool made = host.createRectangle(anchor_, size.x, size.y, o.asPiece);
        if (made)
            step_ = 0;
        return made;
    }

    bool acceptsTyped(const ToolHost&) const override { return true; }
    bool typed(ToolHost& host, const QString& text, QString* error) override
    {
        if (step_ != 1)
            return typedPoint(host, text, error);
        double w = 0, h = 0;
        if (!parseNumberPair(text, true, &w, &h) || std::abs(units::toMm(w)) < 1e-9 ||
            std::abs(units::toMm(h)) < 1e-9) {
            if (error)
                *error = tr("Digite largura;altura em %1 (ex.: %2;%3). Negativo vai para o outro "
                            "lado.")
                             .arg(unitName(), units::exampleText(kExampleLengthMm),
                                  units::exampleText(kExampleShorterMm));
            return false;
        }
        if (host.createRectangle(anchor_, units::toMm(w), units::toMm(h),
                                 host.rectangleOptions().asPiece))
            step_ = 0;
        return true;
    }

    bool snaps() const override { return true; }
    bool showsCoordBox(const ToolHost& host) const override
    {
        return !host.rectangleOptions().fixed;
    }
    std::optional<core::Vec2> lockReference() const override
    {
        return step_ >= 1 ? std::optional(anchor_) : std::nullopt;
    }

    void paintPreview(const ToolHost& host, QPainter& painter, QString* caption) const override
    {
        if (step_ != 1)
            return;
        const RectangleOptions& o = host.rectangleOptions();
        const QPointF a = host.toScreen(anchor_);
        if (o.fixed) {
            const core::Vec2 size = fixedSize(host);
            const QPointF far = host.toScreen({anchor_.x + size.x, anchor_.y + size.y});
            painter.setPen(paint::shapePen());
            painter.drawPolygon(
                QPolygonF({a, QPointF(far.x(), a.y()), far, QPointF(a.x(), far.y())}));
            *caption = tr("%1 × %2%3 · mova o mouse para o lado · clique ou Enter")
                           .arg(units::format(o.width), units::format(o.height),
                                o.asPiece ? tr(" · com molde") : QString());
        } else {
            const core::Vec2 cursor = host.cursorPos();
            const QPointF c = host.toScreen(cursor);
            painter.setPen(paint::previewPen());
            painter.drawPolygon(QPolygonF({a, QPointF(c.x(), a.y()), c, QPointF(a.x(), c.y())}));
            *caption = tr("%1 × %2").arg(units::format(std::abs(cursor.x - anchor_.x)),
                                         units::format(std::abs(cursor.y - anchor_.y)));
        }
    }
    void paintGuides(const ToolHost& host, QPainter& painter) const override
    {
        if (step_ == 1)
            paint::drawAnchorMark(painter, host.toScreen(anchor_), tr("ponto inicial"));
    }
    QString liveLength(const ToolHost& host) const override
    {
        if (step_ != 1)
            return {};
        const RectangleOptions& o = host.rectangleOptions();
        const core::Vec2 c = host.cursorPos();
        const double w = o.fixed ? o.width : std::abs(c.x - anchor_.x);
        const double h = o.fixed ? o.height : std::abs(c.y - anchor_.y);
        return tr("Perímetro: %1").arg(units::format(2 * (w + h)));
    }

    QString hint(const HintContext& c) const override
    {
        if (c.rectFixed)
            return tr(c.step == 0 ? "Retângulo: 1) clique o ponto inicial (ou digite X;Y)."
                                  : "Retângulo: 2) digite largura e altura no painel (Tab entre "
                                    "elas); 3) mova o mouse para o lado em que ele cresce e "
                                    "clique, ou tecle Enter. Esc recomeça.");
        if (c.step == 0)
            return tr("Retângulo: clique um canto ou digite X;Y.");
        return tr("Retângulo: clique o canto oposto ou digite largura;altura (ex.: %1;%2).")
            .arg(units::exampleText(kExampleLengthMm), units::exampleText(kExampleShorterMm));
    }
    QString prompt(int step) const override
    {
        if (step != 1)
            return DraftingTool::prompt(step);
        return tr("Largura;altura em %1 (ex.: %2;%3)")
            .arg(unitName(), units::exampleText(kExampleLengthMm),
                 units::exampleText(kExampleShorterMm));
    }

  private:
    // The panel's size, signed towards the side of the mouse.
    core::Vec2 fixedSize(const ToolHost& host) const
    {
        const RectangleOptions& o = host.rectangleOptions();
        const core::Vec2 m = host.mousePos();
        return {m.x >= anchor_.x ? o.width : -o.width, m.y >= anchor_.y ? o.height : -o.height};
    }

    int step_ = 0;
    core::Vec2 anchor_;
};

} // namespace

std::unique_ptr<DraftingTool> makeRectangleTool()
{
    return std::make_unique<RectangleTool>();
}

} // namespace drafting
