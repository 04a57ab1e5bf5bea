// The WalkPiece tool: a click on the contour of the piece that stays, where the seam starts, and
// one on the point of the other piece that sews to it; then the other piece walks along the seam
// after the mouse and the arrow keys (1 mm, Shift 1 cm, Ctrl 0.1 mm). Space turns it to the
// other side, Insert marks a notch on both, Enter leaves it where it walked to, a click or Esc
// ends the walk with nothing changed. The walk's picks live with the canvas, whose walk commands
// (the piece box's buttons) work on them; the tool keeps how far its step got.
#include <QPainter>

#include <cmath>

#include "core/units/units.h"
#include "pattern/ops/piece_frame.h"
#include "pattern/ops/piece_spread.h"
#include "ui/drafting/internal/paint_helpers.h"
#include "ui/drafting/model/internal/canvas_tr.h"
#include "ui/drafting/tools/tool_list.h"

namespace drafting {

namespace {

using internal::tr;
using paint::colour;
using paint::pen;

// The moving piece carried by the walk (cutting outline, seam and marks) and the fixed
// contour's walked stretch with its end.
void paintWalked(const ToolHost& host, QPainter& painter, const pattern::pieceops::ContourPath& a,
                 const pattern::PatternPiece& moving, const WalkState& walk)
{
    const pattern::pieceops::RigidMove m =
        pattern::pieceops::walkTransform(a, walk.fixedStart, pattern::pieceops::contourPath(moving),
                                         walk.movingStart, walk.distance, walk.direction);
    const PieceGeometry& g = host.pieceGeometry(moving);
    auto moved = [&](const std::vector<core::Vec2>& points) {
        QPolygonF out;
        out.reserve(static_cast<qsizetype>(points.size()));
        for (core::Vec2 p : points)
            out.append(host.toScreen(m.apply(p)));
        return out;
    };
    painter.setPen(pen(theme::DraftInkCoral, 1.4, Qt::DashLine));
    painter.setBrush(colour(theme::DraftInkCoral, 35));
    painter.drawPolygon(moved(g.cut));
    painter.setBrush(Qt::NoBrush);
    painter.setPen(pen(theme::DraftInkCoral, 1.2));
    painter.drawPolygon(moved(g.seam));
    painter.setPen(pen(theme::DraftInkCoral, 1.8));
    for (const std::vector<core::Vec2>& mark : g.marks)
        painter.drawPolyline(moved(mark));
    int n = static_cast<int>(std::floor(std::abs(walk.distance) / 2));
    if (n < 3)
        n = 2;
    QPolygonF stretch;
    for (int j = 0; j <= n; ++j)
        stretch.append(host.toScreen(a.pointAt(walk.fixedStart + j * walk.distance / n)));
    painter.setPen(pen(theme::DraftInkTeal, 3));
    painter.drawPolyline(stretch);
    painter.drawEllipse(host.toScreen(a.pointAt(walk.fixedStart + walk.distance)), 4, 4);
}

class WalkPieceTool final : public DraftingTool
{
  public:
    DraftTool id() const override { return DraftTool::WalkPiece; }
    // 0: the fixed piece's start, 1: the moving piece's matching point, 2: walking.
    int step() const override { return step_; }
    void cancel() override { step_ = 0; }

    // The contour point is the one under the unsnapped mouse, wherever the click was caught.
    void click(ToolHost& host, core::Vec2, const pattern::SnapHit&) override
    {
        if (step_ == 2) {
            host.cancelStep();
            host.report(tr("Caminhada terminada (o molde não mudou de lugar). Enter deixaria ele "
                           "encostado."));
            return;
        }
        const PiecePick pick = host.pickPiecePoint(host.mousePos(), QString());
        const pattern::PatternPiece* piece = host.draft().findPiece(pick.piece.toStdString());
        if (!piece) {
            host.report(tr("Clique no contorno de um molde."));
            return;
        }
        const double at = pattern::pieceops::contourPath(*piece).project(pick.pos);
        WalkState walk = host.walkState();
        if (step_ == 0) {
            walk.fixedPiece = pick.piece;
            walk.fixedStart = at;
            step_ = 1;
        } else {
            if (pick.piece == walk.fixedPiece) {
                host.report(tr("Clique no contorno do OUTRO molde."));
                return;
            }
            walk.movingPiece = pick.piece;
            walk.movingStart = at;
            walk.direction = -1;
            walk.distance = 0;
            step_ = 2;
        }
        host.setWalk(walk);
        host.refreshPieceBox();
    }
    // A typed point clicks where the mouse is, as the tool takes no typed value of its own.
    bool typed(ToolHost& host, const QString& text, QString* error) override
    {
        return typedPoint(host, text, error);
    }

    // While walking, the walked distance is the fixed contour's point nearest the pointer.
    void pointerMoved(ToolHost& host, core::Vec2 pointer) override
    {
        if (step_ != 2)
            return;
        const WalkState& walk = host.walkState();
        if (const pattern::PatternPiece* fixed =
                host.draft().findPiece(walk.fixedPiece.toStdString()))
            host.setWalkDistance(
                walkDistanceTo(pattern::pieceops::contourPath(*fixed), walk.fixedStart, pointer));
    }

    bool key(ToolHost& host, int key, Qt::KeyboardModifiers modifiers) override
    {
        if (step_ != 2)
            return false;
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            host.attachWalkedPiece();
            return true;
        }
        if (key == Qt::Key_Space) {
            host.invertWalk();
            return true;
        }
        if (key == Qt::Key_Insert) {
            host.markWalkNotches();
            return true;
        }
        const double by = (modifiers & Qt::ShiftModifier)     ? 10.0
                          : (modifiers & Qt::ControlModifier) ? 0.1
                                                              : 1.0;
        const double distance = host.walkState().distance;
        if (key == Qt::Key_Up || key == Qt::Key_Right) {
            host.setWalkDistance(distance + by);
            return true;
        }
        if (key == Qt::Key_Down || key == Qt::Key_Left) {
            host.setWalkDistance(distance - by);
            return true;
        }
        return false;
    }

    // The start on the fixed piece; while walking, the moving piece where the walk has it and
    // the walked stretch of the seam; before, the contour point under the pointer.
    void paintLayer(const ToolHost& host, QPainter& painter, Layer layer,
                    QString* caption) const override
    {
        if (layer != Layer::OverPoints)
            return;
        painter.setBrush(Qt::NoBrush);
        const pattern::Draft& draft = host.draft();
        const WalkState& walk = host.walkState();
        const pattern::PatternPiece* fixed = draft.findPiece(walk.fixedPiece.toStdString());
        if (step_ > 0 && fixed) {
            const pattern::pieceops::ContourPath a = pattern::pieceops::contourPath(*fixed);
            painter.setPen(pen(theme::DraftInkTeal, 2));
            painter.drawEllipse(host.toScreen(a.pointAt(walk.fixedStart)), 5, 5);
            const pattern::PatternPiece* moving = draft.findPiece(walk.movingPiece.toStdString());
            if (step_ == 2 && moving) {
                paintWalked(host, painter, a, *moving, walk);
                *caption = tr("caminhou %1").arg(units::format(std::abs(walk.distance)));
                return;
            }
        }
        if (step_ <= 1 && host.pointerInside()) {
            const PiecePick pick = host.pickPiecePoint(host.mousePos(), QString());
            if (!pick.piece.isEmpty()) {
                painter.setPen(pen(colour(theme::DraftInk, 200), 2));
                painter.drawEllipse(host.toScreen(pick.pos), 4.5, 4.5);
            }
            *caption = step_ == 0 ? tr("1/3 · molde parado") : tr("2/3 · molde que anda");
        }
    }

    std::optional<PieceBoxView> pieceBox(const ToolHost& host) const override
    {
        PieceBoxView view;
        view.show(PieceBoxPart::Info).show(PieceBoxPart::WalkButtons, step_ == 2);
        view.header = step_ == 0 ? tr("<b>Caminhar molde</b> · 1/3<br><span style='color:#7f8a96'>"
                                      "clique no contorno do molde que fica parado, onde a costura "
                                      "começa</span>")
                      : step_ == 1
                          ? tr("<b>Caminhar molde</b> · 2/3<br><span style='color:#7f8a96'>"
                               "clique no contorno do outro molde, no ponto que costura com "
                               "o primeiro</span>")
                          : tr("<b>Caminhar molde</b> · 3/3<br><span style='color:#7f8a96'>"
                               "mova o mouse ao longo da costura (setas: 1 mm; Shift: 1 cm). "
                               "Clique ou Esc termina.</span>");
        view.info = host.walkReport();
        return view;
    }

    QString hint(const HintContext& c) const override
    {
        if (c.step == 0)
            return tr("Caminhar: clique no contorno do molde que fica parado, onde a costura "
                      "começa.");
        if (c.step == 1)
            return tr("Caminhar: clique no contorno do outro molde, no ponto que costura com o "
                      "primeiro.");
        return tr("Caminhar: mova o mouse ao longo da costura. Espaço inverte, Insert marca pique "
                  "nos dois, Enter deixa o molde encostado, clique ou Esc termina.");
    }

  private:
    int step_ = 0;
};

} // namespace

std::unique_ptr<DraftingTool> makeWalkPieceTool()
{
    return std::make_unique<WalkPieceTool>();
}

} // namespace drafting
