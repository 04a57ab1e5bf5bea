/*
 * Walks one pattern piece along another's contour as a preview, and turns the result into an edit
 * only on request. Two clicks fill the walk state with each piece's id and start position along
 * its contour; from then on the pointer and the arrow keys change just the signed distance, and
 * the painting, the report, the notches and the final placement are all derived from that state.
 * Pieces are looked up by id in the current draft each time, so a piece that is gone makes the
 * commands do nothing.
 */
#include "ui/drafting/tools/walk_piece_tool.h"

#include <QPainter>

#include <cmath>

#include "core/units/units.h"
#include "pattern/ops/piece_edits.h"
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
    // The same transform that attach applies, so the piece is drawn where Enter would leave it;
    // here it only maps points for the screen and the draft stays as it is.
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
    // About one segment for every 2 mm walked, and at least two: 100 mm gives 50, 5 mm gives 2.
    // The minimum also keeps n above zero at distance 0, which the division in the loop needs. A
    // negative distance runs the samples backwards from the start.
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

} // namespace

// Both pointers are null as soon as one piece is missing, so callers need to test only the first.
std::pair<const pattern::PatternPiece*, const pattern::PatternPiece*> WalkPieceTool::pieces() const
{
    const pattern::Draft& draft = boundHost().draft();
    const pattern::PatternPiece* fixed = draft.findPiece(walk_.fixedPiece.toStdString());
    const pattern::PatternPiece* moving = draft.findPiece(walk_.movingPiece.toStdString());
    if (!walking() || !fixed || !moving)
        return {nullptr, nullptr};
    return {fixed, moving};
}

// Takes any signed length; negative walks backwards along the fixed contour. The refresh here is
// why other commands call it with an unchanged distance just to redraw.
void WalkPieceTool::setDistance(double mm)
{
    walk_.distance = mm;
    boundHost().refresh();
}

void WalkPieceTool::invert()
{
    if (!walking())
        return;
    // The sign is the whole state of the side: -1, which each walk starts with, is the outside and
    // +1 lies over the fixed piece. The message is chosen after the flip, so it tells the new
    // side.
    walk_.direction = -walk_.direction;
    setDistance(walk_.distance);
    boundHost().report(walk_.direction < 0
                           ? tr("O outro molde anda do lado de fora.")
                           : tr("Sentido invertido: o outro molde anda por cima."));
}

bool WalkPieceTool::markNotches()
{
    const auto [fixed, moving] = pieces();
    if (!fixed)
        return false;
    ToolHost& host = boundHost();
    // Each place is an edge and an offset along it. With 250 mm squares, a start at 10 and a
    // distance of -20, the fixed place is 10 mm before the contour's origin, 240 along the last
    // side; the moving piece, with direction -1, gets 20 along its first side.
    const WalkNotchPlace a = walkFixedPlace(pattern::pieceops::contourPath(*fixed), walk_);
    const WalkNotchPlace b = walkMovingPlace(pattern::pieceops::contourPath(*moving), walk_);
    // The style's shape and size; the rest as a new notch record has it.
    const NotchStyle& style = shared().notch;
    pattern::PieceNotch notch;
    notch.tipo = static_cast<pattern::NotchKind>(style.type);
    notch.largura = style.width;
    notch.profundidade = style.depth;
    // The edit finds the pieces by these ids in the draft it is handed, rather than through
    // pointers into the host's draft.
    const std::string fixedId = fixed->id, movingId = moving->id;
    // Both notches go into one edit, so a single undo takes them back together.
    host.runInPlace("Pique nos dois", [&](pattern::Draft& d) {
        pattern::pieceops::addNotchOnEdge(d, fixedId, a.edge, a.offset, notch);
        pattern::pieceops::addNotchOnEdge(d, movingId, b.edge, b.offset, notch);
    });
    host.report(tr("Pique marcado nos dois moldes, a %1 do começo da costura.")
                    .arg(units::format(std::abs(walk_.distance))));
    setDistance(walk_.distance);
    return true;
}

bool WalkPieceTool::attach()
{
    const auto [fixed, moving] = pieces();
    if (!fixed)
        return false;
    ToolHost& host = boundHost();
    // Worked out before the edit, while the walk state and both contours are still the ones on
    // screen.
    const pattern::pieceops::RigidMove m =
        pattern::pieceops::walkTransform(pattern::pieceops::contourPath(*fixed), walk_.fixedStart,
                                         pattern::pieceops::contourPath(*moving), walk_.movingStart,
                                         walk_.distance, walk_.direction);
    const std::string id = moving->id;
    host.runInPlace("Encostar molde",
                    [&](pattern::Draft& d) { pattern::pieceops::placePiece(d, id, m); });
    // Ends the walk only once the piece is placed, as the transform needs the picks and the
    // distance.
    endStep(host);
    host.report(tr("O molde ficou encostado nessa posição."));
    return true;
}

QString WalkPieceTool::report() const
{
    const auto [fixed, moving] = pieces();
    if (!fixed)
        return {};
    return walkReportText(*fixed, pattern::pieceops::contourPath(*fixed), *moving,
                          pattern::pieceops::contourPath(*moving), walk_);
}

void WalkPieceTool::click(ToolHost& host, core::Vec2, const pattern::SnapHit&)
{
    // While walking, a click anywhere ends the walk, so this comes before the pick and needs no
    // contour under the mouse.
    if (step_ == 2) {
        endStep(host);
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
    // The pick becomes a position along the contour, the measure that the walked distance is later
    // added to.
    const double at = pattern::pieceops::contourPath(*piece).project(pick.pos);
    if (step_ == 0) {
        walk_.fixedPiece = pick.piece;
        walk_.fixedStart = at;
        step_ = 1;
    } else {
        // A piece cannot walk along itself. The step stays at 1, so the first pick is kept and the
        // user can click again.
        if (pick.piece == walk_.fixedPiece) {
            host.report(tr("Clique no contorno do OUTRO molde."));
            return;
        }
        walk_.movingPiece = pick.piece;
        walk_.movingStart = at;
        walk_.direction = -1;
        walk_.distance = 0;
        step_ = 2;
    }
    host.refresh();
}

void WalkPieceTool::pointerMoved(ToolHost& host, core::Vec2 pointer)
{
    if (step_ != 2)
        return;
    // The shorter way round is taken: from a start at 10 on a 1000 mm contour, a pointer nearest
    // 990 gives -20, not 980. If the fixed piece is gone, the distance stays as it was.
    if (const pattern::PatternPiece* fixed =
            host.draft().findPiece(walk_.fixedPiece.toStdString()))
        setDistance(
            walkDistanceTo(pattern::pieceops::contourPath(*fixed), walk_.fixedStart, pointer));
}

bool WalkPieceTool::key(ToolHost&, int key, Qt::KeyboardModifiers modifiers)
{
    // Before the walk no key is taken, so Enter, Space and the arrows stay free for others.
    if (step_ != 2)
        return false;
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        // The result is ignored: Enter counts as taken even when a piece is missing and nothing
        // was placed.
        attach();
        return true;
    }
    if (key == Qt::Key_Space) {
        invert();
        return true;
    }
    if (key == Qt::Key_Insert) {
        markNotches();
        return true;
    }
    // Shift wins when both modifiers are held, giving 10 mm.
    const double by = (modifiers & Qt::ShiftModifier)     ? 10.0
                      : (modifiers & Qt::ControlModifier) ? 0.1
                                                          : 1.0;
    if (key == Qt::Key_Up || key == Qt::Key_Right) {
        setDistance(walk_.distance + by);
        return true;
    }
    if (key == Qt::Key_Down || key == Qt::Key_Left) {
        setDistance(walk_.distance - by);
        return true;
    }
    return false;
}

// The start on the fixed piece; while walking, the moving piece where the walk has it and the
// walked stretch of the seam; before, the contour point under the pointer.
void WalkPieceTool::paintLayer(const ToolHost& host, QPainter& painter, Layer layer,
                               QString* caption) const
{
    // Painting in a single layer keeps the marks from being drawn again at every other pass.
    if (layer != Layer::OverPoints)
        return;
    painter.setBrush(Qt::NoBrush);
    const pattern::Draft& draft = host.draft();
    const pattern::PatternPiece* fixed = draft.findPiece(walk_.fixedPiece.toStdString());
    if (step_ > 0 && fixed) {
        const pattern::pieceops::ContourPath a = pattern::pieceops::contourPath(*fixed);
        painter.setPen(pen(theme::DraftInkTeal, 2));
        painter.drawEllipse(host.toScreen(a.pointAt(walk_.fixedStart)), 5, 5);
        const pattern::PatternPiece* moving = draft.findPiece(walk_.movingPiece.toStdString());
        if (step_ == 2 && moving) {
            paintWalked(host, painter, a, *moving, walk_);
            *caption = tr("caminhou %1").arg(units::format(std::abs(walk_.distance)));
            // Leaves here so that the picking prompt below cannot replace the walked distance in
            // the caption.
            return;
        }
    }
    // The ring needs a contour under the pointer, but the prompt is shown wherever the pointer is
    // inside the canvas.
    if (step_ <= 1 && host.pointerInside()) {
        const PiecePick pick = host.pickPiecePoint(host.mousePos(), QString());
        if (!pick.piece.isEmpty()) {
            painter.setPen(pen(colour(theme::DraftInk, 200), 2));
            painter.drawEllipse(host.toScreen(pick.pos), 4.5, 4.5);
        }
        *caption = step_ == 0 ? tr("1/3 · molde parado") : tr("2/3 · molde que anda");
    }
}

std::optional<PieceBoxView> WalkPieceTool::pieceBox(const ToolHost&) const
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
    // Empty until both pieces are picked, so the first two steps show the header alone.
    view.info = report();
    return view;
}

QString WalkPieceTool::hint(const HintContext& c) const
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

std::unique_ptr<DraftingTool> makeWalkPieceTool()
{
    return std::make_unique<WalkPieceTool>();
}

} // namespace drafting
