/*
 * Turns mouse, wheel and key events on the marker canvas into selections and piece moves. Previews
 * and undo are kept apart: applyGroupTransform writes trial states computed from a saved starting
 * set, and when the gesture ends the pieces are put back to that set before setPieceStates records
 * the change. A drag runs through press, move and release, with mode_ choosing the branch. Wheel
 * notches outside a drag form a gesture of their own, which commitWheel closes from a timer, a
 * press, an arrow key, Escape or deactivate, so that whatever follows reads committed states.
 */
#include "ui/marker/select_move_tool.h"

#include <QKeyEvent>
#include <QLocale>
#include <QMouseEvent>
#include <QTimer>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>
#include <numbers>

#include "marker/document.h"
#include "ui/marker/canvas_widget.h"
#include "ui/marker/label_overlay.h"

namespace {

using core::Vec2;

// In C++ % keeps the sign of the dividend, so the addition and second modulo bring negative counts
// into 0..2: -1 becomes 2 and -3 becomes 0. One notch back from normal is therefore the vertical
// mirror.
int reducedSteps(int m)
{
    return ((m % 3) + 3) % 3;
}

QString stepName(int m)
{
    switch (reducedSteps(m)) {
    case 1:
        return QStringLiteral("espelho horizontal");
    case 2:
        return QStringLiteral("espelho vertical");
    default:
        return QStringLiteral("normal");
    }
}

bool isWhole(double v)
{
    return std::abs(v - std::round(v)) < 1e-9;
}

// The box of piece p if it lay in state s.
core::geom::Bounds boundsInState(const MarkerPiece& p, const PieceState& s)
{
    MarkerPiece probe; // only its state is read by mapPoint
    probe.state = s;
    core::geom::Bounds b;
    for (const Vec2& q : p.contour) {
        const Vec2 m = probe.mapPoint(q);
        b = b.united({m.x, m.y, m.x, m.y});
    }
    return b;
}

bool inside(const core::geom::Bounds& inner, const core::geom::Bounds& outer)
{
    return inner.minX >= outer.minX && inner.maxX <= outer.maxX && inner.minY >= outer.minY &&
           inner.maxY <= outer.maxY;
}

// Every entry back to its before-state without undo, so that the undo command starts there.
void restoreBefore(Document& d, const std::vector<StateChange>& changes)
{
    for (const StateChange& c : changes)
        d.applyState(c.index, c.before);
}

} // namespace

// The int's value is not read; only its lifetime matters. It dies with the tool, which expires the
// weak_ptr held by each wheel timer.
SelectMoveTool::SelectMoveTool() : alive_(std::make_shared<int>(0)) {}

SelectMoveTool::~SelectMoveTool() = default;

QString SelectMoveTool::name() const
{
    return QStringLiteral("Selecionar / mover");
}

void SelectMoveTool::activate(CanvasWidget*) {}

void SelectMoveTool::deactivate(CanvasWidget* canvas)
{
    commitWheel(canvas);
    ++generation_;
    canvas->setRubberBand(QRectF(), false);
    mode_ = 0;
}

SelectMoveTool::States SelectMoveTool::selectedStates(const Document& d)
{
    States states;
    for (const int i : d.selection())
        if (const MarkerPiece* p = d.piece(i))
            states[i] = p->state;
    return states;
}

// Each call starts again from base with the total angle, offset and mirror count, so previews
// replace one another and rounding errors do not pile up. Positions turn about the shared centre,
// while mirroring flips each piece where it lies.
void SelectMoveTool::applyGroupTransform(Document& d, const States& base, Vec2 offset, double angle,
                                         int mirrorSteps)
{
    core::geom::Bounds all;
    for (const auto& [i, s] : base)
        if (const MarkerPiece* p = d.piece(i))
            all = all.united(boundsInState(*p, s));
    const double cx = (all.minX + all.maxX) / 2;
    const double cy = (all.minY + all.maxY) / 2;
    const double radians = angle * std::numbers::pi / 180;
    const double c = std::cos(radians);
    const double s = std::sin(radians);
    // k is the nearest count of half turns; the rest stays in the angle. For a piece at 0 turned
    // by 90, lround(0.5) is 1, so rot180 flips and 90 - 180 leaves -90. For 270, k is 2, the flag
    // stays and the angle is again -90.
    const long k = std::lround(angle / 180);
    const int v = reducedSteps(mirrorSteps);
    for (const auto& [i, from] : base) {
        if (!d.piece(i))
            continue;
        PieceState to = from;
        to.x = c * (from.x - cx) - s * (from.y - cy) + cx + offset.x;
        to.y = c * (from.y - cy) + s * (from.x - cx) + cy + offset.y;
        if (k % 2 != 0)
            to.rot180 = !to.rot180;
        to.angle = std::remainder(angle - 180.0 * static_cast<double>(k) + from.angle, 360.0);
        // Clears rounding residue, so a piece brought back to 0 compares equal to its starting
        // state.
        if (std::abs(to.angle) < 1e-9)
            to.angle = 0;
        // The flags are toggled, not set, so the result is relative to the base: a piece that
        // began mirrored comes out unmirrored at step 1. Step 2 adds a half turn to the mirror,
        // which makes it the vertical one.
        if (v == 1 || v == 2)
            to.mirrored = !to.mirrored;
        if (v == 2)
            to.rot180 = !to.rot180;
        d.applyState(i, to);
    }
}

void SelectMoveTool::commitWheel(CanvasWidget* canvas)
{
    // A non-empty gestureStart_ is what marks a wheel gesture as open.
    if (gestureStart_.empty())
        return;
    Document& d = *canvas->document();
    // The after-states are read from the live preview, so they must be collected before
    // restoreBefore undoes it.
    std::vector<StateChange> changes;
    for (const auto& [i, before] : gestureStart_)
        if (const MarkerPiece* p = d.piece(i))
            changes.push_back({p->state, before, i});
    restoreBefore(d, changes);

    // Only the net turn is named: 270 gives 90 and 360 gives 0. When a gesture both turned and
    // mirrored, the text mentions the turn alone.
    const double a = std::abs(std::remainder(gestureAngle_, 360.0));
    QString text;
    if (a > 1e-9) {
        text = QStringLiteral("Girar %1°").arg(QLocale().toString(a, 'f', isWhole(a) ? 0 : 1));
    } else {
        // Counts from base_, not from this gesture, because the text names the state reached: one
        // notch, a commit, then two more make 3, which is normal again.
        switch (reducedSteps(baseMirrorSteps_)) {
        case 1:
            text = QStringLiteral("Espelhar na horizontal");
            break;
        case 2:
            text = QStringLiteral("Espelhar na vertical");
            break;
        default:
            text = QStringLiteral("Voltar ao normal");
        }
    }
    if (gestureMirrorSteps_ == 0 && a < 1e-9)
        text = QStringLiteral("Girar (volta completa)");
    d.setPieceStates(changes, text);

    // Lets the next gesture tell whether the pieces still lie as this one left them; if so, it
    // goes on from base_.
    committed_.clear();
    for (const StateChange& ch : changes)
        committed_[ch.index] = ch.after;
    gestureStart_.clear();
    gestureAngle_ = 0;
    gestureMirrorSteps_ = 0;
    // Makes the pending timer stale when a press or a key caused the commit.
    ++generation_;
}

// --- mouse ------------------------------------------------------------------------------------

void SelectMoveTool::press(CanvasWidget* canvas, QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    // Must precede the rest, so that the wheel gesture keeps its own undo step and dragStart_
    // holds committed states.
    commitWheel(canvas);
    Document& d = *canvas->document();
    const Vec2 p = canvas->toModel(event->position());
    const int g = d.pieceAt(p);
    const Qt::KeyboardModifiers mods = event->modifiers();
    if (g < 0) {
        mode_ = 2;
        boxPress_ = event->position();
        additiveBox_ = (mods & (Qt::ControlModifier | Qt::ShiftModifier)) != 0;
        boxBase_ = additiveBox_ ? d.selection() : std::vector<int>{};
        if (!additiveBox_)
            d.select(-1);
        return;
    }
    if (mods & Qt::ControlModifier) {
        d.toggleSelection(g);
        // With mode_ idle, the moves and the release that follow do nothing, so a Ctrl-click
        // cannot start a drag.
        mode_ = 0;
        return;
    }
    if (mods & Qt::ShiftModifier) {
        std::vector<int> selection = d.selection();
        selection.push_back(g);
        d.setSelection(std::move(selection), g);
    } else if (d.isSelected(g)) {
        // Keeps the whole group for dragging and changes only the current piece.
        d.setSelection(d.selection(), g);
    } else {
        d.select(g);
    }
    mode_ = 1;
    moved_ = false;
    pressedPiece_ = g;
    pressPoint_ = lastPoint_ = p;
    dragDirection_ = {};
    dragAngle_ = 0;
    dragMirrorSteps_ = 0;
    wheelRemainder_ = 0;
    dragStart_ = selectedStates(d);
}

void SelectMoveTool::move(CanvasWidget* canvas, QMouseEvent* event)
{
    if (mode_ == 2) {
        const QPointF at = event->position();
        canvas->setRubberBand(QRectF(boxPress_, at).normalized(), boxPress_.x() > at.x());
        return;
    }
    if (mode_ != 1)
        return;
    const Vec2 p = canvas->toModel(event->position());
    const Vec2 d = p - lastPoint_;
    const double length = d.length();
    // Averages unit vectors, so fast and slow mouse moves weigh the same. From zero, one move
    // gives length 0.4; an immediate reversal leaves |0.6 * 0.4 - 0.4| = 0.16, which releaseDrag
    // takes as no clear direction.
    if (length > 1e-9)
        dragDirection_ = 0.4 * (d / length) + 0.6 * dragDirection_;
    lastPoint_ = p;
    moved_ = true;
    applyGroupTransform(*canvas->document(), dragStart_, p - pressPoint_, dragAngle_,
                        dragMirrorSteps_);
}

void SelectMoveTool::release(CanvasWidget* canvas, QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    if (mode_ == 2)
        releaseBox(canvas, event->position());
    else if (mode_ == 1)
        releaseDrag(canvas, event);
}

void SelectMoveTool::releaseBox(CanvasWidget* canvas, QPointF at)
{
    mode_ = 0;
    canvas->setRubberBand(QRectF(), false);
    const QRectF box = QRectF(boxPress_, at).normalized();
    // Less than 3 pixels both ways counts as a click, and press has already cleared or kept the
    // selection. A box 2 wide and 50 high still selects.
    if (box.width() < 3 && box.height() < 3)
        return;
    const bool crossing = boxPress_.x() > at.x();
    const Vec2 a = canvas->toModel(box.topLeft());
    const Vec2 b = canvas->toModel(box.bottomRight());
    const core::geom::Bounds area{std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x),
                                  std::max(a.y, b.y)};
    Document& d = *canvas->document();
    std::vector<int> selection = boxBase_;
    for (const MarkerPiece& p : d.pieces())
        if (crossing ? core::geom::boxesMeet(p.bounds, area) : inside(p.bounds, area))
            selection.push_back(p.index);
    d.setSelection(std::move(selection), -1);
    const size_t n = d.selection().size();
    if (n > 1)
        emit canvas->statusMessage(
            QStringLiteral("%1 peças selecionadas · arraste para mover, roda gira, Delete "
                           "suprime, Ctrl+clique tira ou põe uma peça")
                .arg(n));
}

void SelectMoveTool::releaseDrag(CanvasWidget* canvas, QMouseEvent* event)
{
    mode_ = 0;
    if (!moved_)
        return;
    Document& d = *canvas->document();
    std::vector<StateChange> changes;
    for (const auto& [i, before] : dragStart_)
        if (const MarkerPiece* p = d.piece(i))
            changes.push_back({p->state, before, i});
    const size_t n = changes.size();
    // Also picks the undo text, so a single piece dropped with the magnet on is named after it
    // even when no slide follows.
    const bool magnetMove = n == 1 && d.magnet() && !(event->modifiers() & Qt::AltModifier);
    // Must run before restoreBefore: the conflict test and the slide need the piece where it was
    // dropped.
    if (magnetMove && dragDirection_.length() > 0.2 && !d.hasConflict(pressedPiece_) &&
        changes[0].index == pressedPiece_) {
        // Forty pixels in model units, but at least 20: scale 1 gives 40, scale 0.5 gives 80,
        // scale 4 gives 20. The inner max prevents a division by zero.
        const double reach = std::max(40 / std::max(canvas->view().scale, 1e-6), 20.0);
        const Vec2 to = d.slideUntilContact(pressedPiece_, dragDirection_, reach);
        changes[0].after.x = to.x;
        changes[0].after.y = to.y;
    }
    restoreBefore(d, changes);
    QString text;
    if (std::abs(dragAngle_) > 1e-9 || reducedSteps(dragMirrorSteps_) != 0)
        text = QStringLiteral("Girar/espelhar e mover");
    else if (magnetMove)
        text = QStringLiteral("Mover com ímã");
    else if (n == 1)
        text = QStringLiteral("Mover");
    else
        text = QStringLiteral("Mover %1 peças").arg(n);
    d.setPieceStates(changes, text);
}

// --- keys and wheel -------------------------------------------------------------------------

bool SelectMoveTool::key(CanvasWidget* canvas, QKeyEvent* event)
{
    Document& d = *canvas->document();
    const Qt::KeyboardModifiers mods = event->modifiers();
    // Tested before the empty-selection check, since it must work with nothing selected.
    if (event->key() == Qt::Key_A && (mods & Qt::ControlModifier)) {
        d.selectAll();
        emit canvas->statusMessage(
            QStringLiteral("%1 peças selecionadas").arg(d.selection().size()));
        return true;
    }
    if (d.selection().empty())
        return false;
    if (event->key() == Qt::Key_Escape) {
        commitWheel(canvas);
        d.select(-1);
        return true;
    }
    Vec2 direction;
    switch (event->key()) {
    case Qt::Key_Left:
        direction = {-1, 0};
        break;
    case Qt::Key_Up:
        direction = {0, -1};
        break;
    case Qt::Key_Right:
        direction = {1, 0};
        break;
    case Qt::Key_Down:
        direction = {0, 1};
        break;
    default:
        // Leaves before commitWheel, so an unhandled key does not close an open wheel gesture.
        return false;
    }
    commitWheel(canvas);
    if ((mods & Qt::ShiftModifier) && d.selection().size() == 1)
        d.pushCurrentPiece(direction);
    else
        d.moveSelection(direction * ((mods & Qt::ControlModifier) ? 10.0 : 1.0));
    return true;
}

bool SelectMoveTool::wheel(CanvasWidget* canvas, QWheelEvent* event)
{
    Document& d = *canvas->document();
    if (mode_ != 1) {
        const int g = d.pieceAt(canvas->toModel(event->position()));
        if (g < 0 || !d.isSelected(g))
            return false;
    }
    const QPoint angleDelta = event->angleDelta();
    const int delta = angleDelta.y() != 0 ? angleDelta.y() : angleDelta.x();
    // A full notch is 120 units and fractions are carried over. trunc rounds towards zero: -180
    // gives -1.5, so one step is taken and -0.5 stays.
    wheelRemainder_ += delta / 120.0;
    const int steps = static_cast<int>(std::trunc(wheelRemainder_));
    wheelRemainder_ -= steps;
    if (steps == 0)
        return true;

    const Qt::KeyboardModifiers mods = event->modifiers();
    const bool turning = (mods & (Qt::ShiftModifier | Qt::ControlModifier)) != 0;
    // Rolling towards the user gives a negative delta, which the minus sign turns into a positive
    // angle or mirror step. Ctrl wins over Shift.
    const double angleStep = turning ? -steps * ((mods & Qt::ControlModifier) ? 90.0 : 1.0) : 0;
    const int mirrorStep = turning ? 0 : -steps;
    int m = 0;
    if (mode_ == 1) {
        dragAngle_ += angleStep;
        dragMirrorSteps_ += mirrorStep;
        moved_ = true;
        applyGroupTransform(d, dragStart_, lastPoint_ - pressPoint_, dragAngle_, dragMirrorSteps_);
        m = dragMirrorSteps_;
    } else {
        if (gestureStart_.empty()) {
            gestureStart_ = selectedStates(d);
            gestureAngle_ = 0;
            gestureMirrorSteps_ = 0;
            // Another selection, a nudge or an undo makes the maps differ and starts a new base.
            // Otherwise the old base must stay: from a fresh one, the next mirror notch would
            // toggle mirrored off instead of reaching the vertical mirror.
            if (committed_ != gestureStart_) {
                base_ = gestureStart_;
                baseAngle_ = 0;
                baseMirrorSteps_ = 0;
            }
        }
        gestureAngle_ += angleStep;
        gestureMirrorSteps_ += mirrorStep;
        baseAngle_ += angleStep;
        baseMirrorSteps_ += mirrorStep;
        applyGroupTransform(d, base_, {0, 0}, baseAngle_, baseMirrorSteps_);
        m = baseMirrorSteps_;
        // Each notch raises the counter, so timers started by earlier notches find a mismatch and
        // do nothing.
        const int generation = ++generation_;
        const std::weak_ptr<int> alive = alive_;
        // With canvas as context, Qt drops the call if the canvas is destroyed. alive is tested
        // first because generation_ belongs to the tool, which may be gone.
        QTimer::singleShot(kWheelCommitMs, canvas, [this, canvas, generation, alive] {
            if (!alive.expired() && generation_ == generation)
                commitWheel(canvas);
        });
    }

    if (turning) {
        const MarkerPiece* current = d.piece(d.currentPiece());
        const QString turn =
            current ? turnText(current->state.angle, current->state.rot180) : QStringLiteral("0");
        const bool onGrain =
            !current || std::abs(std::remainder(current->state.angle, 180.0)) < 1e-9;
        emit canvas->statusMessage(QStringLiteral("Peça a %1°%2 · Ctrl+roda: 90°, Shift+roda: 1°")
                                       .arg(turn, onGrain ? QStringLiteral(" (no fio)")
                                                          : QStringLiteral(" (fora do fio)")));
    } else {
        emit canvas->statusMessage(
            QStringLiteral("Roda: %1 · próximo toque: %2 · Ctrl+roda gira 90°, Shift+roda 1°")
                .arg(stepName(m), stepName(m + 1)));
    }
    return true;
}
