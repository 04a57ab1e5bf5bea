/*
 * Turns a first corner and a size into a rectangle in the draft. The first click stores the anchor
 * and moves to step 1; a second click, commit() or a typed pair then supplies signed sides, and
 * all three end in createRectangle(). The signs carry the direction of growth, so the anchor may
 * end up as any of the four corners. In fixed mode the sides come from the options and fixedSize()
 * takes just their signs from the mouse, which lets the preview and the commit agree. setOptions()
 * and createRectangle() work through boundHost(), so the tool must be bound to a host before
 * either is called.
 */
#include "ui/drafting/tools/rectangle_tool.h"

#include <QPainter>
#include <QPolygonF>

#include <cmath>

#include "core/units/units.h"
#include "pattern/ops/piece_edits.h"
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

} // namespace

void RectangleTool::setOptions(double width, double height, bool fixed, bool asPiece)
{
    options_ = {width, height, fixed, asPiece};
    // The preview, caption and perimeter read these options, so the host is refreshed to show the
    // new values at once.
    boundHost().refresh();
}

bool RectangleTool::createRectangle(core::Vec2 corner, double width, double height, bool asPiece)
{
    // The test uses absolute values because negative sides are valid and grow left or down from
    // the corner. It returns before any edit starts, so nothing is reported and no undo step
    // appears.
    if (std::abs(width) < 1e-9 || std::abs(height) < 1e-9)
        return false;
    return editShape(boundHost(), asPiece ? "Retângulo com molde" : "Retângulo", asPiece,
                     [&](pattern::Draft& d, std::optional<double> allowance, std::string* id) {
                         return pattern::pieceops::addRectangleShape(d, corner, width, height,
                                                                     allowance, id);
                     });
}

void RectangleTool::click(ToolHost& host, core::Vec2 position, const pattern::SnapHit&)
{
    const RectangleOptions& o = options_;
    if (step_ == 0) {
        anchor_ = position;
        step_ = 1;
        // The step is already 1 when the callback runs, so a handler sees the tool as anchored. An
        // empty std::function would throw if called, hence the check.
        if (o.fixed && onAnchored)
            onAnchored();
        return;
    }
    // The second click's position is ignored in fixed mode, because commit() takes the direction
    // from the mouse.
    if (o.fixed) {
        commit(host);
        takeFocus();
        return;
    }
    // A corner level with the anchor in x or y would give a side of zero. The click is dropped
    // with step 1 kept, so after (0, 0) a click on (30, 0) leaves the anchor waiting for another
    // corner.
    if (std::abs(position.x - anchor_.x) <= 1e-9 || std::abs(position.y - anchor_.y) <= 1e-9)
        return;
    createRectangle(anchor_, position.x - anchor_.x, position.y - anchor_.y, o.asPiece);
    step_ = 0;
}

bool RectangleTool::commit(ToolHost& host)
{
    const RectangleOptions& o = options_;
    if (step_ != 1 || !o.fixed)
        return false;
    const core::Vec2 size = fixedSize(host);
    const bool made = createRectangle(anchor_, size.x, size.y, o.asPiece);
    // The anchor is given up only on success, so after a failed edit the size can be changed and
    // committed again.
    if (made)
        step_ = 0;
    return made;
}

bool RectangleTool::typed(ToolHost& host, TypedValue& value, QString* error)
{
    if (step_ != 1)
        return typedPoint(host, value, error);
    double w = 0, h = 0;
    // The sides are checked after conversion with the same 1e-9 mm limit as createRectangle(), so
    // a zero side gets a message here instead of a silent refusal there. From (0, 0), "50;-30" in
    // millimetres passes and grows 30 down, while "50;0" is refused.
    if (!parseNumberPair(value.text, true, &w, &h) || std::abs(units::toMm(w)) < 1e-9 ||
        std::abs(units::toMm(h)) < 1e-9) {
        if (error)
            *error = tr("Digite largura;altura em %1 (ex.: %2;%3). Negativo vai para o outro "
                        "lado.")
                         .arg(unitName(), units::exampleText(kExampleLengthMm),
                              units::exampleText(kExampleShorterMm));
        return false;
    }
    if (createRectangle(anchor_, units::toMm(w), units::toMm(h), options_.asPiece))
        step_ = 0;
    return true;
}

bool RectangleTool::showsCoordBox(const ToolHost&) const
{
    // A fixed size leaves no coordinates to type by the cursor, so the box is offered only for
    // free rectangles.
    return !options_.fixed;
}

std::optional<core::Vec2> RectangleTool::lockReference() const
{
    return step_ >= 1 ? std::optional(anchor_) : std::nullopt;
}

void RectangleTool::paintPreview(const ToolHost& host, QPainter& painter, QString* caption) const
{
    if (step_ != 1)
        return;
    const RectangleOptions& o = options_;
    const QPointF a = host.toScreen(anchor_);
    if (o.fixed) {
        const core::Vec2 size = fixedSize(host);
        // The far corner is computed in model units and then converted. The other two corners mix
        // the screen x and y of this one and the anchor.
        const QPointF far = host.toScreen({anchor_.x + size.x, anchor_.y + size.y});
        painter.setPen(paint::shapePen());
        painter.drawPolygon(QPolygonF({a, QPointF(far.x(), a.y()), far, QPointF(a.x(), far.y())}));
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

void RectangleTool::paintGuides(const ToolHost& host, QPainter& painter) const
{
    if (step_ == 1)
        paint::drawAnchorMark(painter, host.toScreen(anchor_), tr("ponto inicial"));
}

QString RectangleTool::liveLength(const ToolHost& host) const
{
    if (step_ != 1)
        return {};
    const RectangleOptions& o = options_;
    const core::Vec2 c = host.cursorPos();
    // A fixed rectangle reports its perimeter from the options wherever the mouse is: 200 by 100
    // gives 600. A free one follows the cursor, with absolute values so that dragging left or down
    // doesn't reduce the sum.
    const double w = o.fixed ? o.width : std::abs(c.x - anchor_.x);
    const double h = o.fixed ? o.height : std::abs(c.y - anchor_.y);
    return tr("Perímetro: %1").arg(units::format(2 * (w + h)));
}

QString RectangleTool::hint(const HintContext& c) const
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

QString RectangleTool::prompt(int step) const
{
    if (step != 1)
        return DraftingTool::prompt(step);
    return tr("Largura;altura em %1 (ex.: %2;%3)")
        .arg(unitName(), units::exampleText(kExampleLengthMm),
             units::exampleText(kExampleShorterMm));
}

core::Vec2 RectangleTool::fixedSize(const ToolHost& host) const
{
    const RectangleOptions& o = options_;
    const core::Vec2 m = host.mousePos();
    // Each axis picks its sign separately. With the anchor at (0, 0), a 200 by 100 size and the
    // mouse at (-5, -5), the result is (-200, -100). A mouse exactly level with the anchor counts
    // as the positive side.
    return {m.x >= anchor_.x ? o.width : -o.width, m.y >= anchor_.y ? o.height : -o.height};
}

std::unique_ptr<DraftingTool> makeRectangleTool()
{
    return std::make_unique<RectangleTool>();
}

} // namespace drafting
